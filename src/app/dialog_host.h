// What the engine needs of a window. The Qt front end, the console front end
// and the tests each provide one. The engine calls it from its own threads
// too; a host carries those calls onto its window thread as it needs.
#pragma once

#include "app/engine_status.h"
#include "sites/reader_contract.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kestrel {

// A selected grid cell, in grid terms: in the list view row 0 is the header
// and album i sits in row i + 1; in the thumbnail view album i sits in row
// i / 6, column i % 6.
struct GridCell {
    int row = 0;
    int column = 0;
    bool operator==(const GridCell &) const = default;
};

class DialogHost {
public:
    virtual ~DialogHost() = default;

    // Controls by id.
    virtual QString ControlText(int id) = 0;
    virtual void SetControlText(int id, const QString &text) = 0;
    virtual void EnableControl(int id, bool enabled) = 0;
    virtual void ShowControl(int id, bool visible) = 0;
    virtual bool IsChecked(int id) = 0;
    virtual void SetChecked(int id, bool checked) = 0;

    // The site selector.
    virtual void SetSiteNames(const QStringList &names) = 0;
    virtual int CurrentSite() = 0;
    virtual void SetCurrentSite(int kind) = 0;

    // The remembered entries of the two remembering combo boxes.
    virtual void ClearRemembered(int comboId) = 0;
    virtual void AddRemembered(int comboId, const QString &entry) = 0;

    // A message box; returns ANSWER_OK, ANSWER_YES or ANSWER_NO.
    virtual int ShowMessage(const QString &text, const QString &title, int buttons) = 0;
    // A message box of the engine's own, for the host to word; answers as
    // ShowMessage.
    virtual int ShowNotice(Notice notice, const QString &detail = QString()) = 0;

    // The album grid. AddGridAlbum fills the row (list view) or the cell
    // (thumbnail view) of one album; a thumbnail host fetches its cover.
    virtual void ResetGrid(bool thumbnails) = 0;
    virtual void AddGridAlbum(const ST_PERLISTRECORD &album, bool thumbnails) = 0;
    virtual void RefreshGrid() = 0;
    // Waits until the covers that AddGridAlbum asked for have arrived (or
    // failed); a host that fetches them as it adds the cell returns at once.
    virtual void WaitForCovers() {}
    virtual QList<GridCell> SelectedCells() = 0;
    virtual void SelectAllCells(bool select) = 0;

    // The login browser at `url`: modal ones return when the user closed it.
    virtual int OpenLogin(const QString &url, bool modal) = 0;

    // The shell.
    virtual void OpenFolder(const QString &path) = 0;
    virtual void OpenUrl(const QString &url) = 0;
    virtual QString ClipboardText() = 0;

    // An album's pictures have all ended (the worker-end message), told in
    // album order: the seconds from its first transfer, its rows, and how
    // many of the rows are videos.
    virtual void WorkerPoolEnded(int /*elapsedSec*/, int /*total*/, int /*videos*/) {}

    // What the engine is doing, as data; each host words it for its own
    // status lines and buttons. From the engine's threads and the pool's.
    virtual void StatusChanged(const EngineStatus &status) = 0;
    // A list fetch has ended: the count and why it may be short (before
    // FetchEnded).
    virtual void ListFetched(const ListOutcome &outcome) = 0;
    // Where the download stands: after each picture ends (from a pool
    // thread), after each album (from the download thread), and once when
    // the download has ended (`ended`, after DownloadEnded).
    virtual void DownloadCounted(const DownloadProgress & /*progress*/) {}
};

} // namespace kestrel
