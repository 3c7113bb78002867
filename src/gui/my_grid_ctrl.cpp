/*
 * Shows the albums in a Qt table, as rows of text or as cells with pictures, and lets the engine's
 * threads fill it. CMyGridCtrl does the table work and belongs to the window's thread; GridFeed is
 * called from other threads and posts its requests through the bridge. Albums and covers carry the
 * generation they were asked for in, and a reset raises that number, so what was queued for the
 * earlier contents is dropped when its turn comes. FindInGrid searches the same grid row by row
 * and selects what it finds.
 */
#include "gui/my_grid_ctrl.h"

#include "app/album_rows.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

namespace kestrel {

namespace my_grid_ctrl {

namespace {

constexpr int kCellMargin = 8;
// Both the starting width and the smallest width of a thumbnail column: six of them need 774
// pixels, and a narrower grid scrolls.
constexpr int kThumbColumnWidth = kThumbWidth + 2 * kCellMargin; // 129
constexpr int kMinListColumnWidth = 40;
constexpr int kNameColumn = 1;
// Holds the album's list index. In the list view only the item in column 0 has it, in the
// thumbnail view the item of each album. Test it with isValid() before reading it: a missing value
// turns into 0, which is also the first album's index.
constexpr int kAlbumRole = Qt::UserRole;
constexpr int kThumbRole = Qt::UserRole + 1;

// Thumbnail cells: the picture at the top, centred, the caption below it
// from the left, cut with an ellipsis when it is too wide.
class ThumbnailDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Lets the style draw the cell's background and selection without any content, then draws
    // picture and caption itself, since the style would place them its own way.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        opt.text.clear();
        opt.icon = QIcon();
        opt.features &= ~QStyleOptionViewItem::HasDecoration;
        QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);

        // With seven albums the second row has one filled cell and five empty ones, which end here
        // with their background alone.
        if (!index.data(kAlbumRole).isValid())
            return; // a cell past the last album
        const QRect cell = option.rect;
        const QImage thumb = index.data(kThumbRole).value<QImage>();
        // In a cell 149 pixels wide the 113-pixel picture starts at 18, in one of 129 pixels at 8.
        const QRect picture(cell.left() + (cell.width() - kThumbWidth) / 2, cell.top() + 2, kThumbWidth, kThumbHeight);
        if (!thumb.isNull())
            painter->drawImage(picture, thumb);
        else
            painter->fillRect(picture, QColor(240, 244, 244));

        const QString caption = index.data(Qt::DisplayRole).toString();
        // Three pixels stay free on either side, so a 129-pixel cell has 123 for the caption, and
        // the ellipsis is worked out for that width.
        const QRect textRect(cell.left() + 3, picture.bottom() + 2, cell.width() - 6,
                             cell.bottom() - picture.bottom() - 2);
        // The view uses the same painter for the cells that follow, so the changed pen must not
        // outlive this one.
        painter->save();
        painter->setPen(
            opt.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignTop,
                          opt.fontMetrics.elidedText(caption, Qt::ElideRight, textRect.width()));
        painter->restore();
    }
};

} // namespace

} // namespace my_grid_ctrl

// Makes both delegates once and keeps them as children of the grid, because setItemDelegate() does
// not take ownership; Reset() only switches between them. The closing Reset(false) gives the grid
// its columns before anyone adds an album.
CMyGridCtrl::CMyGridCtrl(QWidget *parent)
        : QTableWidget(parent), listDelegate_(new QStyledItemDelegate(this)),
          thumbDelegate_(new my_grid_ctrl::ThumbnailDelegate(this))
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the grid for the next control; the arrow keys move inside it.
    setTabKeyNavigation(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setWordWrap(false);
    setShowGrid(true);
    verticalHeader()->hide();
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
    // The frame turns the highlight colour while the grid has the focus;
    // border and padding together keep the same width either way.
    setStyleSheet(QStringLiteral("QTableWidget { gridline-color: %1; background: white;"
                                 " border: 1px solid #a0b4b4; padding: 1px; }"
                                 "QTableWidget:focus { border: 2px solid palette(highlight); padding: 0px; }"
                                 "QHeaderView::section { background: %1; border: 0px;"
                                 " border-right: 1px solid white; padding: 2px 4px; }")
                      .arg(kGridColour.name()));
    Reset(false);
}

// Each branch must set again whatever the other one changed (header, hidden columns, resize modes,
// selection behaviour), as these settings outlast the clearing of the cells. The selection mode is
// left alone, so SetSingleRowSelection() holds across a view switch.
void CMyGridCtrl::Reset(bool thumbnails)
{
    thumbnails_ = thumbnails;
    // clear() drops items and header texts but keeps the table's dimensions, so the rows have to
    // go separately.
    clear();
    setRowCount(0);
    setColumnCount(kThumbsPerRow);
    setItemDelegate(thumbnails ? thumbDelegate_ : listDelegate_);
    // The columns share the grid's width: in the list view the name takes
    // what the fixed columns leave, in the thumbnail view the six columns
    // share it evenly; only below their smallest widths does the grid scroll.
    QHeaderView *header = horizontalHeader();
    if (thumbnails) {
        header->hide();
        setSelectionBehavior(QAbstractItemView::SelectItems);
        header->setMinimumSectionSize(my_grid_ctrl::kThumbColumnWidth);
        for (int c = 0; c < kThumbsPerRow; ++c) {
            // The list view may have hidden this column.
            setColumnHidden(c, false);
            setColumnWidth(c, my_grid_ctrl::kThumbColumnWidth);
            header->setSectionResizeMode(c, QHeaderView::Stretch);
        }
    } else {
        header->show();
        setSelectionBehavior(QAbstractItemView::SelectRows);
        setHorizontalHeaderLabels(ListHeaderTexts());
        header->setMinimumSectionSize(my_grid_ctrl::kMinListColumnWidth);
        const QList<int> widths = ListColumnWidths();
        for (int c = 0; c < kThumbsPerRow; ++c) {
            // A width of 0 marks a column the list does not show. The list of widths needs an
            // entry for each of the kThumbsPerRow columns.
            setColumnHidden(c, widths[c] == 0);
            header->setSectionResizeMode(c, c == my_grid_ctrl::kNameColumn ? QHeaderView::Stretch
                                                                           : QHeaderView::Interactive);
            setColumnWidth(c, widths[c]);
        }
    }
}

// The list view appends a row whatever the index, so album i stands in row i + 1 only if albums
// are added in index order from 0. The thumbnail view computes the place from the index: album 8
// goes to row 1, column 2, and adding it again replaces its cell.
void CMyGridCtrl::AddAlbum(const ST_PERLISTRECORD &album, const QImage &thumb)
{
    const int i = album.listIndex;
    if (!thumbnails_) {
        const int row = rowCount();
        insertRow(row);
        const QStringList texts = AlbumRowTexts(album);
        for (int c = 0; c < texts.size(); ++c) {
            auto *item = new QTableWidgetItem(texts[c]);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            if (c == 2)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            setItem(row, c, item);
        }
        item(row, 0)->setData(my_grid_ctrl::kAlbumRole, i);
        return;
    }
    const int row = i / kThumbsPerRow;
    // Adds as many rows as are missing, so an album may come before those of the rows above it.
    while (rowCount() <= row) {
        insertRow(rowCount());
        // Room for the picture, one line of caption and the gaps around them.
        setRowHeight(rowCount() - 1, kThumbHeight + 10 + fontMetrics().height());
    }
    auto *item = new QTableWidgetItem(ThumbnailText(album));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setData(my_grid_ctrl::kAlbumRole, i);
    item->setToolTip(album.name);
    if (!thumb.isNull())
        item->setData(my_grid_ctrl::kThumbRole, thumb);
    setItem(row, i % kThumbsPerRow, item);
}

// Does nothing in the list view, or when the cell does not hold this album.
void CMyGridCtrl::SetThumbnail(int listIndex, const QImage &thumb)
{
    if (!thumbnails_)
        return;
    QTableWidgetItem *cell = item(listIndex / kThumbsPerRow, listIndex % kThumbsPerRow);
    // The isValid() test matters for index 0, which an item without an album would otherwise
    // match.
    if (cell && cell->data(my_grid_ctrl::kAlbumRole).toInt() == listIndex
        && cell->data(my_grid_ctrl::kAlbumRole).isValid())
        cell->setData(my_grid_ctrl::kThumbRole, thumb);
}

QString CMyGridCtrl::CellText(int gridRow, int column) const
{
    if (gridRow < FixedRows()) {
        const QTableWidgetItem *header = horizontalHeaderItem(column);
        return header ? header->text() : QString();
    }
    const QTableWidgetItem *cell = item(ModelRow(gridRow), column);
    return cell ? cell->text() : QString();
}

// In the list view any column of a row answers for its album, because the index is read from
// column 0. The header row becomes model row -1, where there is no item, and so gives -1.
int CMyGridCtrl::CellAlbum(int gridRow, int column) const
{
    const QTableWidgetItem *cell = item(ModelRow(gridRow), thumbnails_ ? column : 0);
    return cell && cell->data(my_grid_ctrl::kAlbumRole).isValid() ? cell->data(my_grid_ctrl::kAlbumRole).toInt() : -1;
}

int CMyGridCtrl::FocusRow() const
{
    const QModelIndex focus = currentIndex();
    return focus.isValid() ? focus.row() + FixedRows() : -1;
}

// A selected row of the list view comes back as several cells with the same row number, one for
// each selected column.
QList<GridCell> CMyGridCtrl::SelectedCells() const
{
    QList<GridCell> cells;
    for (const QModelIndex &index : selectionModel()->selectedIndexes())
        cells.append({index.row() + FixedRows(), index.column()});
    return cells;
}

void CMyGridCtrl::SelectAll(bool select)
{
    if (select) {
        if (selectionMode() != QAbstractItemView::NoSelection)
            selectAll();
        return;
    }
    // Clearing the selection leaves the focus cell in place; it is removed as well, so FocusRow()
    // gives -1 afterwards.
    clearSelection();
    selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

// The header row and rows past the end have no valid index and leave selection and focus as they
// were.
void CMyGridCtrl::SelectOnly(int gridRow, int column)
{
    const int row = ModelRow(gridRow);
    const QModelIndex index = model()->index(row, thumbnails_ ? column : 0);
    if (!index.isValid())
        return;
    // NoUpdate is 0 and adds nothing to the flags, so the thumbnail view selects the single cell;
    // Rows widens the selection to the whole row.
    const auto flags =
        QItemSelectionModel::ClearAndSelect | (thumbnails_ ? QItemSelectionModel::NoUpdate : QItemSelectionModel::Rows);
    selectionModel()->setCurrentIndex(index, flags | QItemSelectionModel::Current);
    scrollTo(index, QAbstractItemView::PositionAtTop);
}

void CMyGridCtrl::SetSingleRowSelection(bool on)
{
    setSelectionMode(on ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection);
}

// The start row itself is not searched, so repeating the search from the focus row moves on, and
// it does not wrap around at either end. Within a row the leftmost matching column is taken.
bool FindInGrid(int startRow, CMyGridCtrl &grid, const QString &keyword, bool forward, bool ignoreCase, bool wholeText,
                DialogHost &host)
{
    if (keyword.isEmpty()) {
        host.ShowMessage(QCoreApplication::translate("MyGridCtrl", "关键字不能为空"), QString(), BOX_OK);
        return true;
    }
    const QString key = ignoreCase ? keyword.toLower() : keyword;
    const int first = grid.FixedRows();
    const int last = grid.GridRows() - 1;
    const auto matches = [&](int row, int *column) {
        for (int c = 0; c < grid.columnCount(); ++c) {
            QString text = grid.CellText(row, c);
            if (text.isEmpty())
                continue;
            if (ignoreCase)
                text = text.toLower();
            if (wholeText ? text == key : text.contains(key)) {
                *column = c;
                return true;
            }
        }
        return false;
    };
    int column = 0;
    if (forward) {
        // Without a focus row, startRow is -1: the list view then starts at row 1, below the
        // header, and the thumbnail view at row 0. From row 5 the search starts at 6.
        for (int row = std::max(startRow + 1, first); row <= last; ++row) {
            if (matches(row, &column)) {
                grid.SelectOnly(row, column);
                return true;
            }
        }
    } else {
        for (int row = std::min(startRow - 1, last); row >= first; --row) {
            if (matches(row, &column)) {
                grid.SelectOnly(row, column);
                return true;
            }
        }
    }
    return false;
}

// ---------------------------------------------------------------- the engine's calls

GridFeed::GridFeed(CMyGridCtrl &grid, WindowBridge &bridge)
        : grid_(grid), bridge_(bridge),
          covers_(std::make_unique<CoverFetcher>(
              [this](const CoverFetcher::Job &job, const QImage &thumb) { CoverArrived(job, thumb); },
              [this] { return bridge_.Closing(); }))
{}

// The fetching threads call CoverArrived(), which uses the mutex, the kept pictures and the
// bridge, so they must have ended while those still exist.
GridFeed::~GridFeed()
{
    covers_.reset(); // joins the fetching threads before the rest goes
}

void GridFeed::Stop() { covers_->Stop(); }

void GridFeed::Reset(bool thumbnails)
{
    // Counted up on the calling thread, before the grid is emptied, so that albums and covers
    // already queued are out of date from this moment. Of two quick resets only the later one
    // touches the grid.
    const int generation = ++generation_;
    bridge_.Post([this, thumbnails, generation] {
        if (generation != generation_.load())
            return; // a later reset is on its way
        grid_.Reset(thumbnails);
    });
}

// The kept pictures outlast a reset, and another list may have a different album at the same
// index, so the cover address has to match too.
QImage GridFeed::KnownThumbnail(const ST_PERLISTRECORD &album)
{
    std::lock_guard lock(thumbMutex_);
    const auto known = thumbs_.constFind(album.listIndex);
    return known != thumbs_.cend() && known->first == album.cover ? known->second : QImage();
}

void GridFeed::CoverArrived(const CoverFetcher::Job &job, const QImage &thumb)
{
    if (thumb.isNull())
        return; // the cell keeps its caption alone
    {
        // Kept even when the grid was reset meanwhile, since the next view can use it; only
        // putting it into a cell depends on the generation.
        std::lock_guard lock(thumbMutex_);
        thumbs_.insert(job.listIndex, {job.cover, thumb});
    }
    bridge_.Post([this, job, thumb] {
        if (job.generation == generation_.load())
            grid_.SetThumbnail(job.listIndex, thumb);
    });
}

void GridFeed::Add(const ST_PERLISTRECORD &album, bool thumbnails)
{
    // Read once for both the cell and its cover, so that one reset makes both out of date.
    const int generation = generation_.load();
    const QImage thumb = thumbnails ? KnownThumbnail(album) : QImage();
    // The album is captured by value because the closure may run after the caller's record has
    // changed or gone.
    bridge_.Post([this, album, thumb, generation] {
        if (generation != generation_.load())
            return; // the grid was reset since
        grid_.AddAlbum(album, thumb);
    });
    // The cell shows its caption at once and its cover once that arrives;
    // this waits only while the most covers at once are on their way.
    if (thumbnails && thumb.isNull() && !album.cover.isEmpty() && !bridge_.Closing())
        covers_->Add({generation, album.listIndex, album.cover, album.coverHeaders});
}

void GridFeed::WaitForCovers() { covers_->Wait(); }

void GridFeed::SetCoversAtOnce(int covers) { covers_->SetLimit(covers); }

void GridFeed::Refresh()
{
    bridge_.Post([this] { grid_.viewport()->update(); });
}

QList<GridCell> GridFeed::SelectedCells()
{
    // The caller needs the answer, hence Send() where the other requests use Post().
    return bridge_.Send([this] { return grid_.SelectedCells(); });
}

// Carries no generation: it applies to whatever the grid holds when its turn comes.
void GridFeed::SelectAll(bool select)
{
    bridge_.Post([this, select] { grid_.SelectAll(select); });
}

} // namespace kestrel
