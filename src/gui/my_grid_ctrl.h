// The album grid (1003): a list view with a header row and one row per
// album, or a thumbnail view with six cover pictures per row, each above its
// caption. Positions are given in grid terms: in the list view the header is
// row 0 and album i sits in row i + 1; in the thumbnail view album i sits in
// row i / 6, column i % 6.
#pragma once

#include "app/dialog_host.h"
#include "gui/cover_fetcher.h"
#include "gui/window_bridge.h"
#include "sites/reader_contract.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPair>
#include <QTableWidget>

#include <atomic>
#include <memory>
#include <mutex>

namespace kestrel {

// The grid's line colour and header colour.
inline const QColor kGridColour(199, 227, 227);

class CMyGridCtrl : public QTableWidget {
    Q_OBJECT
public:
    explicit CMyGridCtrl(QWidget *parent = nullptr);

    // Empties the grid and lays it out for a view.
    void Reset(bool thumbnails);
    bool Thumbnails() const { return thumbnails_; }

    // Fills the row (list view) or the cell (thumbnail view) of an album;
    // `thumb` may be null.
    void AddAlbum(const ST_PERLISTRECORD &album, const QImage &thumb);
    // Puts a cover that arrived later into the album's thumbnail cell.
    void SetThumbnail(int listIndex, const QImage &thumb);

    // Grid rows: the header row counts in the list view.
    int FixedRows() const { return thumbnails_ ? 0 : 1; }
    int GridRows() const { return rowCount() + FixedRows(); }
    QString CellText(int gridRow, int column) const;
    // The album shown at a cell, -1 for none.
    int CellAlbum(int gridRow, int column) const;
    // The focus cell's row; -1 without one.
    int FocusRow() const;

    QList<GridCell> SelectedCells() const;
    void SelectAll(bool select);
    // Makes one grid row the only selection (in the thumbnail view the one
    // cell at `column`), moves the focus there and scrolls it to the top.
    void SelectOnly(int gridRow, int column);

    // While on, a click selects one row (or cell) only.
    void SetSingleRowSelection(bool on);

private:
    int ModelRow(int gridRow) const { return gridRow - FixedRows(); }

    bool thumbnails_ = false;
    QAbstractItemDelegate *listDelegate_;
    QAbstractItemDelegate *thumbDelegate_;
};

// What the engine's threads ask of the grid, carried onto the window's
// thread through `bridge`: resets, albums with their covers (fetched a few
// at once and kept for the next view switch), the selection. A reset makes
// whatever is still on its way for the grid before it go.
class GridFeed {
public:
    GridFeed(CMyGridCtrl &grid, WindowBridge &bridge);
    ~GridFeed();

    void Reset(bool thumbnails);
    // The row or cell of `album`; in the thumbnail view its cover follows
    // once it has arrived (at once when an earlier showing fetched it).
    void Add(const ST_PERLISTRECORD &album, bool thumbnails);
    void Refresh();
    void WaitForCovers();
    void SetCoversAtOnce(int covers);
    QList<GridCell> SelectedCells();
    void SelectAll(bool select);
    // The window closes: the covers on their way end.
    void Stop();

    GridFeed(const GridFeed &) = delete;
    GridFeed &operator=(const GridFeed &) = delete;

private:
    // The album's cover picture when an earlier showing fetched it.
    QImage KnownThumbnail(const ST_PERLISTRECORD &album);
    // A cover fetched for a cell (on a fetching thread): kept for the next
    // view switch and put into its cell unless the grid was reset since.
    void CoverArrived(const CoverFetcher::Job &job, const QImage &thumb);

    CMyGridCtrl &grid_;
    WindowBridge &bridge_;
    std::mutex thumbMutex_;
    QHash<int, QPair<QString, QImage>> thumbs_; // by list index: cover address, picture
    std::atomic<int> generation_{0};            // resets so far
    std::unique_ptr<CoverFetcher> covers_;
};

// The find window's search: the next row from `startRow` (grid terms)
// forward or backward whose cell text equals (whole) or contains the
// keyword; it becomes the selection. An empty keyword shows
// "关键字不能为空" through `host` and counts as found.
bool FindInGrid(int startRow, CMyGridCtrl &grid, const QString &keyword, bool forward, bool ignoreCase, bool wholeText,
                DialogHost &host);

} // namespace kestrel
