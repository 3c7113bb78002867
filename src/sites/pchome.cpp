#include "sites/pchome.h"

#include "sites/reader_kit.h"
#include "sites/site_hosts.h"

namespace kestrel {

namespace {

const QString kHeaders = QStringLiteral("Accept-Encoding: gzip, deflate");
const QString kNextPage = QStringLiteral("\">下一頁>");
const int kTextFlags = TEXT_INFLATE | TEXT_BIG5;

// The owner name as a name, without the folder separator the list driver
// gave it.
QString OwnerOf(const ReaderHost &host)
{
    QString name = host.OwnerName();
    while (name.endsWith(u'/') || name.endsWith(u'\\'))
        name.chop(1);
    return name;
}

} // namespace

OwnerCut CutPchomeOwner(const QString &typed)
{
    QString owner = typed;
    SkipPast(owner, QStringLiteral("com.tw/"), true);
    for (const char *marker : {"/", "&", "*", "?"})
        CutBefore(owner, QString::fromLatin1(marker));
    OwnerCut cut;
    cut.owner = owner;
    cut.ownerName = owner;
    return cut;
}

void GetPchomeAlbumList(const QString &owner, ReaderHost &host)
{
    host.SetOwnerId(owner);
    PageFetcher page(kHeaders, kTextFlags);
    page.ExpectMarker(QStringLiteral("MainListSection"));
    const auto address = [&owner](int n) {
        return hosts::kPchomePhotoHost + QStringLiteral("/%1*%2").arg(owner).arg(n);
    };
    ReadPageByPage(page, address, {kNextPage}, [&host](int, QStringView text) {
        // The albums stand before the page's main list section.
        CutBefore(text, QStringLiteral("MainListSection"));
        for (QStringView item : Items(text, QStringLiteral("class=\"MarkSet\""))) {
            TextCursor cut(item);
            ST_PERLISTRECORD album;
            album.listUrl = cut.Take(QStringLiteral("href=\""), QStringLiteral("\""));
            album.cover = hosts::kPchomePhotoHost + cut.Take(QStringLiteral("Img["), QStringLiteral("]"));
            album.name = cut.Take(QStringLiteral("<span>"), QStringLiteral("</span>"));
            album.picCount = cut.TakeNumber(QStringLiteral("共"), QStringLiteral("張"));
            if (!AddAlbumAndGoOn(host, album))
                return false;
        }
        return true;
    });
}

void GetPchomePicList(ReaderHost &host, int albumIndex)
{
    const QString list = host.Album(albumIndex).listUrl;
    const QString owner = OwnerOf(host);
    PageFetcher page(kHeaders, kTextFlags);
    const auto address = [&list](int n) { return hosts::kPchomePhotoHost + list + u'*' + QString::number(n); };
    ReadPageByPage(page, address, {kNextPage}, [&](int, QStringView text) {
        SkipPast(text, QStringLiteral("PhotoList"), true);
        CutBefore(text, QStringLiteral("PageInfo"));
        const QList<QStringView> items = Items(text, QStringLiteral("Icon:'"));
        if (items.isEmpty())
            return false; // a page without pictures ends the album
        for (QStringView item : items) {
            TextCursor cut(item);
            // Thumbnails end their file name in "s"; the picture itself does not.
            QString picture = hosts::kPchomePhotoHost + u'/' + cut.Take(QStringLiteral("/"), QStringLiteral("',"));
            picture.replace(QStringLiteral("s."), QStringLiteral("."));
            const QString photoPage = hosts::kPchomePhotoHost + QStringLiteral("/%1/%2").arg(
                                          owner, cut.Take(QStringLiteral("PK:"), QStringLiteral(",")));
            const QString title = cut.Take(QStringLiteral("DataSet["), QStringLiteral("]'"));
            if (!AddPictureAndGoOn(host, picture, title, QStringLiteral("Referer: ") + photoPage, albumIndex))
                return false;
        }
        return true;
    });
}

} // namespace kestrel
