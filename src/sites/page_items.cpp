#include "sites/page_items.h"

#include "sites/page_loop.h"
#include "sites/reader_steps.h"

namespace kestrel {

namespace page_items {

namespace {

// The items of `text` after `marker`, each cut by `read` into a fresh
// record that `hand` then hands over (false: the reader ends).
template <class Record, class Read, class Hand>
int HandItems(const PagePart &text, const QString &marker, const Read &read, const Hand &hand)
{
    const QList<PagePart> items = Items(text, marker);
    for (PagePart item : items) {
        TextCursor cut(item);
        Record record;
        if (read(item, cut, record) && !hand(record))
            return kEndList;
    }
    return int(items.size());
}

} // namespace

} // namespace page_items

int AddAlbumItems(ReaderHost &host, const PagePart &text, const QString &marker, const AlbumItemReader &read)
{
    return page_items::HandItems<ST_PERLISTRECORD>(
        text, marker, read, [&host](const ST_PERLISTRECORD &album) { return AddAlbumAndGoOn(host, album); });
}

int AddPictureItems(ReaderHost &host, int albumIndex, const PagePart &text, const QString &marker,
                    const PictureItemReader &read)
{
    return page_items::HandItems<PictureItem>(text, marker, read, [&host, albumIndex](const PictureItem &picture) {
        return AddPictureAndGoOn(host, picture.url, picture.title, picture.referer, albumIndex);
    });
}

} // namespace kestrel
