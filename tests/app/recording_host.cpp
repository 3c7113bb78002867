/*
 * Stands in for the program's window in tests: it stores what the engine does to controls, grid,
 * message boxes and folders, and hands tests copies of it. News of a status, a finished list or a
 * download count is turned into control texts by the app's own word functions and passes through
 * SetControlText, so it lands in the same texts and history as a direct change; notices pass
 * through ShowMessage likewise. One mutex guards the stored state, and it is not recursive: a
 * method releases it before it calls a method that locks or a test's callback.
 */
#include "recording_host.h"

#include "app/album_rows.h"
#include "app/status_texts.h"

namespace kestrel::test {

// Replaces whatever answers were left instead of adding to them.
void RecordingHost::Answer(QList<int> answers)
{
    std::lock_guard lock(mutex_);
    answers_ = std::move(answers);
}

QString RecordingHost::Text(int id) const
{
    std::lock_guard lock(mutex_);
    return texts_.value(id);
}

QStringList RecordingHost::History(int id) const
{
    std::lock_guard lock(mutex_);
    return history_.value(id);
}

// A control the engine never touched counts as enabled; Visible has the same default.
bool RecordingHost::Enabled(int id) const
{
    std::lock_guard lock(mutex_);
    return enabled_.value(id, true);
}

bool RecordingHost::Visible(int id) const
{
    std::lock_guard lock(mutex_);
    return visible_.value(id, true);
}

QList<RecordingHost::Message> RecordingHost::Messages() const
{
    std::lock_guard lock(mutex_);
    return messages_;
}

// Takes no lock itself, since Messages() does and locking twice on one thread could hang.
QStringList RecordingHost::MessageTexts() const
{
    QStringList texts;
    for (const Message &m : Messages())
        texts.append(m.text);
    return texts;
}

QList<ST_PERLISTRECORD> RecordingHost::Grid() const
{
    std::lock_guard lock(mutex_);
    return grid_;
}

QStringList RecordingHost::Remembered(int id) const
{
    std::lock_guard lock(mutex_);
    return remembered_.value(id);
}

QStringList RecordingHost::Logins() const
{
    std::lock_guard lock(mutex_);
    return logins_;
}

QStringList RecordingHost::OpenedFolders() const
{
    std::lock_guard lock(mutex_);
    return folders_;
}

QList<QPair<int, int>> RecordingHost::PoolEnds() const
{
    std::lock_guard lock(mutex_);
    return poolEnds_;
}

void RecordingHost::Select(QList<GridCell> cells)
{
    std::lock_guard lock(mutex_);
    selection_ = std::move(cells);
}

QString RecordingHost::ControlText(int id) { return Text(id); }

void RecordingHost::SetControlText(int id, const QString &text)
{
    {
        std::lock_guard lock(mutex_);
        texts_[id] = text;
        // Setting the same text again adds another entry.
        history_[id].append(text);
    }
    // Called with the mutex free, so the callback may read this host or set a text; setting one
    // calls it again.
    if (onText)
        onText(id, text);
}

void RecordingHost::EnableControl(int id, bool enabled)
{
    std::lock_guard lock(mutex_);
    enabled_[id] = enabled;
}

void RecordingHost::ShowControl(int id, bool visible)
{
    std::lock_guard lock(mutex_);
    visible_[id] = visible;
}

bool RecordingHost::IsChecked(int id)
{
    std::lock_guard lock(mutex_);
    return checked_.value(id);
}

void RecordingHost::SetChecked(int id, bool checked)
{
    std::lock_guard lock(mutex_);
    checked_[id] = checked;
}

void RecordingHost::SetSiteNames(const QStringList &names)
{
    std::lock_guard lock(mutex_);
    siteNames_ = names;
}

int RecordingHost::CurrentSite()
{
    std::lock_guard lock(mutex_);
    return site_;
}

void RecordingHost::SetCurrentSite(int kind)
{
    std::lock_guard lock(mutex_);
    site_ = kind;
}

void RecordingHost::ClearRemembered(int comboId)
{
    std::lock_guard lock(mutex_);
    remembered_[comboId].clear();
}

void RecordingHost::AddRemembered(int comboId, const QString &entry)
{
    std::lock_guard lock(mutex_);
    remembered_[comboId].append(entry);
}

int RecordingHost::ShowMessage(const QString &text, const QString &title, int buttons)
{
    std::lock_guard lock(mutex_);
    messages_.append({text, title, buttons});
    // Only YES/NO boxes use up the script: with one answer scripted, an OK box, a YES/NO box and a
    // second YES/NO box return ANSWER_OK, that answer and ANSWER_NO.
    if (buttons != BOX_YESNO)
        return ANSWER_OK;
    return answers_.isEmpty() ? ANSWER_NO : answers_.takeFirst();
}

void RecordingHost::ResetGrid(bool thumbnails)
{
    std::lock_guard lock(mutex_);
    grid_.clear();
    // Cells of the old grid would point at other albums in the new one.
    selection_.clear();
    thumbnails_ = thumbnails;
}

void RecordingHost::AddGridAlbum(const ST_PERLISTRECORD &album, bool)
{
    std::lock_guard lock(mutex_);
    grid_.append(album);
}

QList<GridCell> RecordingHost::SelectedCells()
{
    std::lock_guard lock(mutex_);
    return selection_;
}

void RecordingHost::SelectAllCells(bool select)
{
    std::lock_guard lock(mutex_);
    selection_.clear();
    if (!select)
        return;
    // Turns album numbers into cells of the layout last given to ResetGrid. Thumbnails fill rows
    // of kThumbsPerRow from row 0, one cell an album; the list starts at row 1 and selects four
    // columns a row, so two albums give eight cells, (1, 0) to (2, 3).
    for (int i = 0; i < grid_.size(); ++i) {
        if (thumbnails_)
            selection_.append({i / kThumbsPerRow, i % kThumbsPerRow});
        else
            for (int column = 0; column < 4; ++column)
                selection_.append({i + 1, column});
    }
}

int RecordingHost::OpenLogin(const QString &url, bool modal)
{
    {
        std::lock_guard lock(mutex_);
        logins_.append(url);
    }
    // Runs unlocked and before the return, so a test can finish the login, by setting cookies say,
    // while the caller waits here. The answer is ANSWER_OK either way.
    if (modal && onLogin)
        onLogin(url);
    return ANSWER_OK;
}

void RecordingHost::OpenFolder(const QString &path)
{
    std::lock_guard lock(mutex_);
    folders_.append(path);
}

void RecordingHost::OpenUrl(const QString &) {}

QString RecordingHost::ClipboardText()
{
    std::lock_guard lock(mutex_);
    return clipboard;
}

void RecordingHost::WorkerPoolEnded(int elapsedSec, int total, int)
{
    std::lock_guard lock(mutex_);
    poolEnds_.append({elapsedSec, total});
}

QList<EngineStatus> RecordingHost::Statuses() const
{
    std::lock_guard lock(mutex_);
    return statuses_;
}

QList<ListOutcome> RecordingHost::ListOutcomes() const
{
    std::lock_guard lock(mutex_);
    return outcomes_;
}

QList<Notice> RecordingHost::Notices() const
{
    std::lock_guard lock(mutex_);
    return notices_;
}

int RecordingHost::ShowNotice(Notice notice, const QString &detail)
{
    {
        std::lock_guard lock(mutex_);
        notices_.append(notice);
    }
    const NoticeWords words = WordsOfNotice(notice, detail);
    // A notice with YES/NO buttons takes its answer from the script like any other box.
    return ShowMessage(words.text, words.title, words.buttons);
}

void RecordingHost::StatusChanged(const EngineStatus &status)
{
    {
        std::lock_guard lock(mutex_);
        statuses_.append(status);
    }
    for (const ControlWords &words : StatusWords(status))
        SetControlText(words.id, words.text);
}

void RecordingHost::ListFetched(const ListOutcome &outcome)
{
    {
        std::lock_guard lock(mutex_);
        outcomes_.append(outcome);
    }
    for (const ControlWords &words : ListFetchedWords(outcome))
        SetControlText(words.id, words.text);
}

// Keeps only the words; unlike a status or a list outcome, the progress itself is not stored.
void RecordingHost::DownloadCounted(const DownloadProgress &progress)
{
    for (const ControlWords &words : DownloadEndWords(progress))
        SetControlText(words.id, words.text);
}

} // namespace kestrel::test
