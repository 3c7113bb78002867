// How albums show in the grid, and which albums a grid selection chooses.
#pragma once

#include "app/dialog_host.h"
#include "sites/reader_contract.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kestrel {

constexpr int kThumbsPerRow = 6;
constexpr int kThumbWidth = 113;
constexpr int kThumbHeight = 120;

// Header texts and column widths of the list view.
QStringList ListHeaderTexts();
QList<int> ListColumnWidths();

// The six cell texts of an album's list-view row: "%04d", the name, the
// picture count ("未知" or "%4u"), the access text, and two empty cells.
QStringList AlbumRowTexts(const ST_PERLISTRECORD &album);

// The caption of an album's thumbnail cell: "%d.%s".
QString ThumbnailText(const ST_PERLISTRECORD &album);

// The access text: "加密相册", "私密相册", "好友可见", "" or, for a negative
// value, its low 31 bits as "%08u".
QString AccessText(int access);

// The albums a selection chooses, by list index: in the list view each row
// with a selected cell once, top to bottom; in the thumbnail view each
// selected cell in row-major order, cells past the last album ignored.
QList<int> ChosenAlbumsFromCells(QList<GridCell> cells, bool thumbnails, int albumCount);

} // namespace kestrel
