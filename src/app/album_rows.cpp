/*
 * Turns album records into the grid's display texts and turns a grid selection back into list
 * indexes. The functions share no state; what ties them together is the numbering: texts show the
 * list index plus one, while the selection code returns indexes from zero.
 */
#include "app/album_rows.h"

#include <QCoreApplication>

#include <algorithm>

namespace kestrel {

namespace album_rows {

namespace {

// The translation context of the grid's words.
struct GridTexts {
    Q_DECLARE_TR_FUNCTIONS(GridTexts)
};

} // namespace

} // namespace album_rows

QStringList ListHeaderTexts()
{
    return {album_rows::GridTexts::tr("序号"),
            album_rows::GridTexts::tr("名称"),
            album_rows::GridTexts::tr("数量"),
            album_rows::GridTexts::tr("备注"),
            QString(),
            QString()};
}

QList<int> ListColumnWidths() { return {50, 575, 50, 100, 0, 0}; }

QString AccessText(int access)
{
    // Tested before the flags, since a negative value may have flag bits set too. The sign bit is
    // dropped and eight digits are the minimum width: 0x80000005 gives "00000005".
    if (access < 0)
        return QStringLiteral("%1").arg(static_cast<unsigned>(access) & 0x7FFFFFFFu, 8, 10, QLatin1Char('0'));
    if (access & ACCESS_PASSWORD)
        return album_rows::GridTexts::tr("加密相册");
    if (access & ACCESS_PRIVATE)
        return album_rows::GridTexts::tr("私密相册");
    if (access & ACCESS_FRIENDS)
        return album_rows::GridTexts::tr("好友可见");
    return QString();
}

QStringList AlbumRowTexts(const ST_PERLISTRECORD &album)
{
    const QString count = album.picCount == -1 ? album_rows::GridTexts::tr("未知")
                                               : QStringLiteral("%1").arg(static_cast<unsigned>(album.picCount), 4);
    return {QStringLiteral("%1").arg(album.listIndex + 1, 4, 10, QLatin1Char('0')),
            album.name,
            count,
            AccessText(album.access),
            QString(),
            QString()};
}

QString ThumbnailText(const ST_PERLISTRECORD &album)
{
    // The name is put in last, so a "%1" inside it is not taken for a placeholder.
    return QStringLiteral("%1.%2").arg(album.listIndex + 1).arg(album.name);
}

QList<int> ChosenAlbumsFromCells(QList<GridCell> cells, bool thumbnails, int albumCount)
{
    // Sorting brings the cells of one row together, which the duplicate check below relies on: it
    // compares only with the last index chosen.
    std::sort(cells.begin(), cells.end(), [](const GridCell &a, const GridCell &b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    QList<int> chosen;
    for (const GridCell &cell : cells) {
        int index = -1;
        if (thumbnails) {
            // Without the column check, column 6 of row 0 would pass for album 6, which sits in
            // row 1, column 0.
            if (cell.column < 0 || cell.column >= kThumbsPerRow || cell.row < 0)
                continue;
            index = cell.row * kThumbsPerRow + cell.column;
        } else {
            index = cell.row - 1; // row 0 is the header
            if (!chosen.isEmpty() && chosen.last() == index)
                continue;
        }
        // Also drops the header row, whose index comes out as -1.
        if (index >= 0 && index < albumCount)
            chosen.append(index);
    }
    return chosen;
}

} // namespace kestrel
