// A dialog host that remembers everything the engine did to the window and
// answers message boxes from a script. It words the engine's news as the
// window does, so the control texts read as the window's would.
#pragma once

#include "app/dialog_host.h"
#include "qt_printers.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>

namespace kestrel::test {

class RecordingHost : public DialogHost {
public:
    struct Message {
        QString text;
        QString title;
        int buttons;
    };

    // Answers for YES/NO boxes, used in order; ANSWER_NO once they run out.
    void Answer(QList<int> answers);
    // Called (on the reader's thread) when a modal login browser opens.
    std::function<void(const QString &url)> onLogin;
    // Called whenever a control text changes.
    std::function<void(int id, const QString &text)> onText;

    QString Text(int id) const;
    QStringList History(int id) const; // every text a control showed, in order
    bool Enabled(int id) const;
    bool Visible(int id) const;
    QList<Message> Messages() const;
    QStringList MessageTexts() const;
    QList<ST_PERLISTRECORD> Grid() const;
    QStringList Remembered(int id) const;
    QStringList Logins() const;
    QStringList OpenedFolders() const;
    QList<QPair<int, int>> PoolEnds() const;
    QList<EngineStatus> Statuses() const; // every status the engine told, in order
    QList<ListOutcome> ListOutcomes() const;
    QList<Notice> Notices() const; // the engine's own message boxes, also among Messages()
    void Select(QList<GridCell> cells);

    QString ControlText(int id) override;
    void SetControlText(int id, const QString &text) override;
    void EnableControl(int id, bool enabled) override;
    void ShowControl(int id, bool visible) override;
    bool IsChecked(int id) override;
    void SetChecked(int id, bool checked) override;
    void SetSiteNames(const QStringList &names) override;
    int CurrentSite() override;
    void SetCurrentSite(int kind) override;
    void ClearRemembered(int comboId) override;
    void AddRemembered(int comboId, const QString &entry) override;
    int ShowMessage(const QString &text, const QString &title, int buttons) override;
    int ShowNotice(Notice notice, const QString &detail) override;
    void ResetGrid(bool thumbnails) override;
    void AddGridAlbum(const ST_PERLISTRECORD &album, bool thumbnails) override;
    void RefreshGrid() override {}
    QList<GridCell> SelectedCells() override;
    void SelectAllCells(bool select) override;
    int OpenLogin(const QString &url, bool modal) override;
    void OpenFolder(const QString &path) override;
    void OpenUrl(const QString &url) override;
    QString ClipboardText() override;
    void WorkerPoolEnded(int elapsedSec, int total, int videos) override;
    void StatusChanged(const EngineStatus &status) override;
    void ListFetched(const ListOutcome &outcome) override;
    void DownloadCounted(const DownloadProgress &progress) override;

    QString clipboard;

private:
    mutable std::mutex mutex_;
    QHash<int, QString> texts_;
    QHash<int, QStringList> history_;
    QHash<int, bool> enabled_, visible_, checked_;
    QStringList siteNames_;
    int site_ = 0;
    QHash<int, QStringList> remembered_;
    QList<Message> messages_;
    QList<int> answers_;
    QList<ST_PERLISTRECORD> grid_;
    bool thumbnails_ = false;
    QList<GridCell> selection_;
    QStringList logins_, folders_;
    QList<QPair<int, int>> poolEnds_;
    QList<EngineStatus> statuses_;
    QList<ListOutcome> outcomes_;
    QList<Notice> notices_;
};

} // namespace kestrel::test
