// The window of kestrel-cli: controls are remembered texts, messages and
// status lines go to stderr, questions are answered from the command line
// or the terminal, and the grid is the list of albums found.
#pragma once

#include "app/dialog_host.h"

#include <QHash>
#include <QList>
#include <QString>

#include <mutex>

namespace kestrel {

class ConsoleHost : public DialogHost {
public:
    enum class Answer { Ask, Yes, No };

    ConsoleHost(Answer answer, bool quiet);
    // The request log is printed: its note of why a list came short is then
    // the one line that says so.
    void SetLogShown(bool shown) { logShown_ = shown; }

    // The albums the user chose, by list index.
    void SelectAlbums(const QList<int> &indexes);
    QList<ST_PERLISTRECORD> GridAlbums() const;
    // A line of the request log (-v), from any thread.
    void LogLine(const QString &line);

    QString ControlText(int id) override;
    void SetControlText(int id, const QString &text) override;
    void EnableControl(int id, bool enabled) override;
    void ShowControl(int, bool) override {}
    bool IsChecked(int id) override;
    void SetChecked(int id, bool checked) override;
    void SetSiteNames(const QStringList &names) override;
    int CurrentSite() override;
    void SetCurrentSite(int kind) override;
    void ClearRemembered(int) override {}
    void AddRemembered(int, const QString &) override {}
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
    QString ClipboardText() override { return QString(); }
    void WorkerPoolEnded(int elapsedSec, int total, int videos) override;
    void StatusChanged(const EngineStatus &status) override;
    void ListFetched(const ListOutcome &outcome) override;
    void DownloadCounted(const DownloadProgress &progress) override;

private:
    void PrintLine(const QString &text);
    void DrawProgress(int done, int total, int failed);
    // Line 0 or 1 of the window's status now reads `text`: printed when it
    // changed, `print` is set and the console is not quiet.
    void ShowStatus(int line, const QString &text, bool print);

    mutable std::mutex mutex_;
    Answer answer_;
    bool quiet_;
    bool logShown_ = false;
    bool terminal_;
    bool progressShown_ = false;
    int shownDone_ = 0, shownTotal_ = 0, shownFailed_ = 0; // of the bar last drawn
    QString rate_;                                         // the bytes, speed and time left, drawn beside the bar
    QHash<int, QString> texts_;
    QString status_[2]; // what the window's two status lines would read
    QHash<int, bool> checked_;
    int site_ = 0;
    QStringList siteNames_;
    QList<ST_PERLISTRECORD> albums_;
    QList<int> selected_;
    PictureCounts albumCounts_; // the album under way, as last counted
};

} // namespace kestrel
