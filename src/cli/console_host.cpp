/*
 * Plays the window's part for a console run: what the engine sets is kept in members and read back
 * by id, and what it reports is turned into lines or a progress bar on stderr. The callbacks take
 * mutex_ before touching that state, while PrintLine, DrawProgress and ShowStatus expect it to be
 * held already. Download news comes in two streams that meet here: DownloadCounted stores the rate
 * and the album's counts, StatusChanged draws the bar with that rate, and WorkerPoolEnded prints
 * those counts.
 */
#include "cli/console_host.h"

#include "app/control_ids.h"
#include "app/status_texts.h"
#include "platform/console.h"

#include <QCoreApplication>
#include <algorithm>

#include <cstdio>
#include <iostream>
#include <string>

namespace kestrel {

// stderr is tested, not stdout, because the bar is drawn there; the album list on stdout may be
// piped without losing the bar.
ConsoleHost::ConsoleHost(Answer answer, bool quiet)
        : answer_(answer), quiet_(quiet), terminal_(platform::IsTerminal(stderr))
{}

void ConsoleHost::SelectAlbums(const QList<int> &indexes)
{
    std::lock_guard lock(mutex_);
    selected_ = indexes;
}

// Returns a copy made under the lock, so the caller can walk it while albums are added or cleared.
QList<ST_PERLISTRECORD> ConsoleHost::GridAlbums() const
{
    std::lock_guard lock(mutex_);
    return albums_;
}

// An id that was never set reads as an empty text; IsChecked likewise gives false.
QString ConsoleHost::ControlText(int id)
{
    std::lock_guard lock(mutex_);
    return texts_.value(id);
}

// Does not look at quiet_, so log lines appear even in a quiet run.
void ConsoleHost::LogLine(const QString &line)
{
    std::lock_guard lock(mutex_);
    PrintLine(line);
}

// The caller holds mutex_, which is not recursive. A drawn bar leaves the cursor on its own line,
// so a newline goes out first; without it the text would run on behind the bar.
void ConsoleHost::PrintLine(const QString &text)
{
    if (progressShown_) {
        std::fputs("\n", stderr);
        progressShown_ = false;
    }
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

void ConsoleHost::DrawProgress(int done, int total, int failed)
{
    if (!terminal_) {
        // Without a terminal the calls in between print nothing, and progressShown_ stays false.
        if (done == total)
            PrintLine(PicturesDoneText(done, total, failed));
        return;
    }
    constexpr int kWidth = 40;
    // 5 of 8 gives 5 * 40 / 8 = 25 '#' and 15 '.'. A total of 0 is divided as 1; `done` must stay
    // within 0 and `total`, or one of the two lengths goes negative.
    const int filled = done * kWidth / std::max(1, total);
    const std::string bar = std::string(filled, '#') + std::string(kWidth - filled, '.');
    // The rest of the line is cleared: a shorter rate leaves nothing behind.
    std::fprintf(stderr, "\r  [%s] %d/%d  %s\x1b[K", bar.c_str(), done, total, rate_.toLocal8Bit().constData());
    std::fflush(stderr);
    progressShown_ = true;
    // Kept so that DownloadCounted can redraw the same bar when just the rate has changed.
    shownDone_ = done;
    shownTotal_ = total;
    shownFailed_ = failed;
}

void ConsoleHost::SetControlText(int id, const QString &text)
{
    std::lock_guard lock(mutex_);
    texts_[id] = text;
}

// The text is remembered even when it is not printed, so the same text coming again counts as
// unchanged and stays silent.
void ConsoleHost::ShowStatus(int line, const QString &text, bool print)
{
    QString &shown = status_[line];
    const bool changed = shown != text;
    shown = text;
    if (changed && print && !quiet_ && !text.isEmpty())
        PrintLine(text);
}

void ConsoleHost::StatusChanged(const EngineStatus &status)
{
    std::lock_guard lock(mutex_);
    switch (status.phase) {
    case EnginePhase::FetchStarted:
        ShowStatus(0, FetchingText(), true);
        ShowStatus(1, QString(), false);
        break;
    case EnginePhase::AlbumStarted:
        ShowStatus(0, AlbumStartedText(status.count, status.total), true);
        ShowStatus(1, QString(), false);
        break;
    case EnginePhase::PicturesStarted: ShowStatus(1, PicturesStartedText(), true); break;
    // Stored directly, as ShowStatus would print a new line for each count.
    case EnginePhase::PicturesDone:
        // A bar on a terminal; elsewhere one line once the album is done.
        status_[1] = PicturesDoneText(status.count, status.total, status.failed);
        if (!quiet_)
            DrawProgress(status.count, status.total, status.failed);
        break;
    // Counting pictures while a list is read is too chatty for a console;
    // the buttons are the window's.
    case EnginePhase::PicturesListed:
    case EnginePhase::FetchEnded:
    case EnginePhase::DownloadStarted:
    case EnginePhase::DownloadEnded:
    case EnginePhase::DownloadRefused: break; // its message said why
    }
}

void ConsoleHost::ListFetched(const ListOutcome &outcome)
{
    std::lock_guard lock(mutex_);
    ShowStatus(0, ListEndText(outcome), true);
    ShowStatus(1, ListNotesText(outcome), !logShown_);
}

void ConsoleHost::EnableControl(int, bool) {}

bool ConsoleHost::IsChecked(int id)
{
    std::lock_guard lock(mutex_);
    return checked_.value(id);
}

void ConsoleHost::SetChecked(int id, bool checked)
{
    std::lock_guard lock(mutex_);
    checked_[id] = checked;
}

void ConsoleHost::SetSiteNames(const QStringList &names)
{
    std::lock_guard lock(mutex_);
    siteNames_ = names;
}

int ConsoleHost::CurrentSite()
{
    std::lock_guard lock(mutex_);
    return site_;
}

void ConsoleHost::SetCurrentSite(int kind)
{
    std::lock_guard lock(mutex_);
    site_ = kind;
}

// The lock is held until the answer is read, so no line from another thread cuts into the
// question. Boxes other than yes/no return at once.
int ConsoleHost::ShowMessage(const QString &text, const QString &title, int buttons)
{
    std::lock_guard lock(mutex_);
    PrintLine(title.isEmpty() ? text : title + QStringLiteral(": ") + text);
    if (buttons != BOX_YESNO)
        return ANSWER_OK;
    switch (answer_) {
    case Answer::Yes: PrintLine(QCoreApplication::translate("ConsoleHost", "-> 是")); return ANSWER_YES;
    case Answer::No: PrintLine(QCoreApplication::translate("ConsoleHost", "-> 否")); return ANSWER_NO;
    case Answer::Ask: break;
    }
    // With no one to ask, the answer is no, which keeps a script from waiting.
    if (!platform::IsTerminal(stdin)) {
        PrintLine(QCoreApplication::translate("ConsoleHost", "-> 否"));
        return ANSWER_NO;
    }
    std::fputs("[y/N] ", stderr);
    std::fflush(stderr);
    std::string line;
    std::getline(std::cin, line);
    // Just the first character counts: "yes" is a yes, while an empty line, end of input or " y"
    // is a no.
    return (!line.empty() && (line[0] == 'y' || line[0] == 'Y')) ? ANSWER_YES : ANSWER_NO;
}

// Takes no lock itself: ShowMessage locks mutex_, and locking it twice in one thread would hang.
int ConsoleHost::ShowNotice(Notice notice, const QString &detail)
{
    const NoticeWords words = WordsOfNotice(notice, detail);
    return ShowMessage(words.text, words.title, words.buttons);
}

void ConsoleHost::ResetGrid(bool)
{
    std::lock_guard lock(mutex_);
    // selected_ is left alone, so a choice for the new list has to be set after it is filled, as
    // RunOwner does.
    albums_.clear();
}

void ConsoleHost::AddGridAlbum(const ST_PERLISTRECORD &album, bool)
{
    std::lock_guard lock(mutex_);
    albums_.append(album);
}

QList<GridCell> ConsoleHost::SelectedCells()
{
    std::lock_guard lock(mutex_);
    QList<GridCell> cells;
    // Rows are one above list indexes: a selection of 0 and 2 gives rows 1 and 3, column 0.
    for (int index : selected_)
        cells.append(GridCell{index + 1, 0});
    return cells;
}

void ConsoleHost::SelectAllCells(bool select)
{
    std::lock_guard lock(mutex_);
    selected_.clear();
    if (select) {
        for (const ST_PERLISTRECORD &album : albums_)
            selected_.append(album.listIndex);
    }
}

int ConsoleHost::OpenLogin(const QString &url, bool)
{
    std::lock_guard lock(mutex_);
    PrintLine(QCoreApplication::translate("ConsoleHost",
                                          "需要登录: %1\n"
                                          "请在浏览器中登录后导出 cookies.txt，再用 --cookies 导入后重试。")
                  .arg(url));
    return ANSWER_OK;
}

void ConsoleHost::OpenFolder(const QString &path)
{
    std::lock_guard lock(mutex_);
    PrintLine(QCoreApplication::translate("ConsoleHost", "保存路径: %1").arg(path));
}

void ConsoleHost::OpenUrl(const QString &url)
{
    std::lock_guard lock(mutex_);
    PrintLine(url);
}

void ConsoleHost::WorkerPoolEnded(int elapsedSec, int total, int videos)
{
    std::lock_guard lock(mutex_);
    if (quiet_)
        return;
    QString line =
        videos > 0
            ? QCoreApplication::translate("ConsoleHost", "  %1张图片、%2个视频：保存 %3，跳过 %4，失败 %5，用时 %6 秒")
                  .arg(total - videos)
                  .arg(videos)
            : QCoreApplication::translate("ConsoleHost", "  %n张图片：保存 %1，跳过 %2，失败 %3，用时 %4 秒", nullptr,
                                          total);
    // arg() fills the lowest place marker left. In the video text %1 and %2 are already taken, so
    // these four land in %3 to %6; in the other they land in %1 to %4.
    line = line.arg(albumCounts_.saved).arg(albumCounts_.skipped).arg(albumCounts_.failed).arg(elapsedSec);
    if (albumCounts_.kept > 0)
        line += QCoreApplication::translate("ConsoleHost", "，另有%n张已保存过", nullptr, albumCounts_.kept);
    PrintLine(line);
}

void ConsoleHost::DownloadCounted(const DownloadProgress &progress)
{
    std::lock_guard lock(mutex_);
    albumCounts_ = progress.albumCounts;
    if (!progress.ended) {
        // On a terminal the bar's line carries the bytes, speed and time left.
        const QString rate = TransferRateText(progress);
        // Redrawn only while the bar is the last thing on the screen; after a PrintLine the new
        // rate waits for the next picture count.
        if (rate != rate_) {
            rate_ = rate;
            if (terminal_ && progressShown_ && !quiet_)
                DrawProgress(shownDone_, shownTotal_, shownFailed_);
        }
        return;
    }
    // Otherwise the first bar of the next download would show the old rate.
    rate_.clear();
    ShowStatus(0, DownloadOutcomeText(progress), true);
    ShowStatus(1, DownloadSummaryText(progress), true);
    // Why albums ended incomplete or with nothing; the summary line already
    // holds the first reason unless it was not printed.
    for (qsizetype i = quiet_ ? 0 : 1; i < progress.albumNotes.size(); ++i)
        PrintLine(AlbumNoteText(progress.albumNotes[i]));
    if (!quiet_)
        if (const QString advice = DownloadAdviceText(progress); !advice.isEmpty())
            PrintLine(advice);
}

} // namespace kestrel
