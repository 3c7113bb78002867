// The body most list pages share: cut the page into items, cut each item
// into a fresh record, hand the record over, stop when the user asks.
//
//     ReadPages(page, host, loop, [&](ListPage &listPage) {
//         return AddAlbumItems(host, listPage.text, kAlbumMarker,
//                              [](QStringView, TextCursor &cut, ST_PERLISTRECORD &album) {
//                                  album.name = cut.Take(QStringLiteral("title=\""), kQuote);
//                                  return !album.name.isEmpty();   // false: pass the item over
//                              });
//     });
#pragma once

#include "sites/reader_contract.h"
#include "web/text_cursor.h"

#include <QString>
#include <QStringView>

#include <functional>

namespace kestrel {

// One picture as a list page gives it.
struct PictureItem {
    QString url;
    QString title;
    QString referer; // the page the picture host wants named ("" for none)
};

// Cuts one item (`item`, with `cut` at its start) into `record`; false
// passes the item over. The cursor's cuts are noted with the page's.
using AlbumItemReader = std::function<bool(QStringView item, TextCursor &cut, ST_PERLISTRECORD &album)>;
using PictureItemReader = std::function<bool(QStringView item, TextCursor &cut, PictureItem &picture)>;

// Every item of `text` (a page, or a piece of one) after `marker` as an
// album. Returns what a page reader returns: the number of items on the
// page, or kEndList when the user asked the list read to stop.
int AddAlbumItems(ReaderHost &host, const PagePart &text, const QString &marker, const AlbumItemReader &read);

// Every item of `text` after `marker` as a picture of the album at
// `albumIndex`. Returns the number of items, or kEndList when the download
// was stopped or the album's list has ended.
int AddPictureItems(ReaderHost &host, int albumIndex, const PagePart &text, const QString &marker,
                    const PictureItemReader &read);

} // namespace kestrel
