#include "sites/page_items.h"

#include "sites/page_loop.h"
#include "sites/reader_steps.h"

namespace kestrel {

int AddAlbumItems(ReaderHost &host, QStringView text, const QString &marker, const AlbumItemReader &read)
{
    const QList<QStringView> items = Items(text, marker);
    for (QStringView item : items) {
        TextCursor cut(item);
        ST_PERLISTRECORD album;
        if (!read(item, cut, album))
            continue;
        if (!AddAlbumAndGoOn(host, album))
            return kEndList;
    }
    return int(items.size());
}

int AddPictureItems(ReaderHost &host, int albumIndex, QStringView text, const QString &marker,
                    const PictureItemReader &read)
{
    const QList<QStringView> items = Items(text, marker);
    for (QStringView item : items) {
        TextCursor cut(item);
        PictureItem picture;
        if (!read(item, cut, picture))
            continue;
        if (!AddPictureAndGoOn(host, picture.url, picture.title, picture.referer, albumIndex))
            return kEndList;
    }
    return int(items.size());
}

} // namespace kestrel
