#include "sites/pchome.h"

#include "sites/reader_kit.h"
#include "sites/site_descriptor.h"
#include "sites/site_hosts.h"

namespace kestrel {

namespace {

const QString kPCHomeNextPage = QStringLiteral("\">下一頁>");
const int kPCHomeTextFlags = TEXT_INFLATE | TEXT_BIG5;

} // namespace

OwnerCut CutPCHomeOwner(const QString &typed)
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

void GetPCHomeAlbumList(const QString &owner, ReaderHost &host)
{
    host.SetOwnerId(owner);
    PageFetcher page(host, kPCHomeTextFlags);
    page.ExpectMarker(QStringLiteral("MainListSection"));
    PageLoop loop;
    loop.address = [&owner](const PageAt &at) {
        return hosts::kPCHomePhotoHost + QStringLiteral("/%1*%2").arg(owner).arg(at.number);
    };
    loop.nextMarkers = {kPCHomeNextPage};
    loop.endWithoutItems = false;
    ReadPages(page, host, loop, [&host](ListPage &listPage) {
        // The albums stand before the page's main list section.
        PagePart text = listPage.text;
        CutBefore(text, QStringLiteral("MainListSection"));
        const QList<PagePart> items = Items(text, QStringLiteral("class=\"MarkSet\""));
        for (PagePart item : items) {
            TextCursor cut(item);
            ST_PERLISTRECORD album;
            album.listUrl = cut.Take(QStringLiteral("href=\""), QStringLiteral("\""));
            album.cover = hosts::kPCHomePhotoHost + cut.Take(QStringLiteral("Img["), QStringLiteral("]"));
            album.name = cut.Take(QStringLiteral("<span>"), QStringLiteral("</span>"));
            album.picCount = cut.TakeNumber(QStringLiteral("共"), QStringLiteral("張"));
            if (!AddAlbumAndGoOn(host, album))
                return kEndList;
        }
        return int(items.size());
    });
}

void GetPCHomePicList(ReaderHost &host, int albumIndex)
{
    const QString list = host.Album(albumIndex).listUrl;
    const QString owner = OwnerNameOf(host);
    PageFetcher page(host, kPCHomeTextFlags);
    PageLoop loop(PageList::Pictures);
    loop.address = [&list](const PageAt &at) { return hosts::kPCHomePhotoHost + list + u'*' + QString::number(at.number); };
    loop.nextMarkers = {kPCHomeNextPage};
    ReadPages(page, host, loop, [&](ListPage &listPage) {
        PagePart text = listPage.text;
        SkipPast(text, QStringLiteral("PhotoList"), true);
        CutBefore(text, QStringLiteral("PageInfo"));
        const QList<PagePart> items = Items(text, QStringLiteral("Icon:'"));
        for (PagePart item : items) {
            TextCursor cut(item);
            // Thumbnails end their file name in "s"; the picture itself does not.
            QString picture = hosts::kPCHomePhotoHost + u'/' + cut.Take(QStringLiteral("/"), QStringLiteral("',"));
            picture.replace(QStringLiteral("s."), QStringLiteral("."));
            const QString photoPage = hosts::kPCHomePhotoHost + QStringLiteral("/%1/%2").arg(
                                          owner, cut.Take(QStringLiteral("PK:"), QStringLiteral(",")));
            const QString title = cut.Take(QStringLiteral("DataSet["), QStringLiteral("]'"));
            if (!AddPictureAndGoOn(host, picture, title, photoPage, albumIndex))
                return kEndList;
        }
        return int(items.size());
    });
}

const SiteDescriptor &PCHomeSite()
{
    static const SiteDescriptor site = [] {
        SiteDescriptor site{PCHome, QStringLiteral("pchome"), QStringLiteral("PCHome"), {hosts::kPCHomeDomain}};
        site.cutter = CutPCHomeOwner;
        site.pairs = {
            {SUB_ANY, QString(), GetPCHomeAlbumList, GetPCHomePicList, nullptr},
        };
        return site;
    }();
    return site;
}

} // namespace kestrel
