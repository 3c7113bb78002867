#include "sites/site56.h"

#include "sites/reader_kit.h"
#include "sites/site_descriptor.h"
#include "sites/site_hosts.h"
#include "web/text_decode.h"

namespace kestrel {

namespace site56 {

namespace {

const int kSite56TextFlags = TEXT_INFLATE | TEXT_UTF8;

} // namespace

} // namespace site56

OwnerCut CutSite56Owner(const QString &typed)
{
    // The user name names the owner's folder; the reader gets the address
    // of the user's album index.
    QString name = typed;
    SkipPast(name, QStringLiteral("album/"), true);
    // The cuts run one after another, so the name ends at whichever of the three marks comes
    // first: "bob/?x=1" leaves "bob".
    for (const char *marker : {"&", "/", "?"})
        CutBefore(name, QString::fromLatin1(marker));
    OwnerCut cut;
    cut.ownerName = name;
    cut.owner = hosts::kSite56PhotoHost + QStringLiteral("/album/index.php?user=") + name;
    return cut;
}

void GetSite56AlbumList(const QString &owner, ReaderHost &host)
{
    PageFetcher page(host, site56::kSite56TextFlags);
    PageLoop loop;
    loop.address = [&owner](const PageAt &at) { return owner + QStringLiteral("&page=%1").arg(at.number); };
    loop.nextMarkers = {QStringLiteral("下一页</a>")};
    loop.endWithoutItems = false; // a page of untitled entries still links the next
    ReadPages(page, host, loop, [&](ListPage &listPage) {
        TextCursor list(listPage.text);
        list.SkipPast(QStringLiteral("class=\"album_list"));
        list.CutBefore(QStringLiteral("</ul>"));
        return AddAlbumItems(host, list.Rest(), QStringLiteral("<li"),
                             [](QStringView, TextCursor &cut, ST_PERLISTRECORD &album) {
                                 album.listUrl = cut.Take(QStringLiteral("chackAlbum('"), QStringLiteral("'"));
                                 album.cover = cut.Take(QStringLiteral("src=\""), QStringLiteral("\""));
                                 album.name = cut.Take(QStringLiteral("title=\""), QStringLiteral("\""));
                                 if (album.name.isEmpty())
                                     return false;
                                 album.picCount = cut.TakeNumber(QStringLiteral("("), QStringLiteral(")"));
                                 return true;
                             });
    });
}

void GetSite56PicList(ReaderHost &host, int albumIndex)
{
    const ST_PERLISTRECORD album = host.Album(albumIndex);
    PageFetcher page(host, site56::kSite56TextFlags);
    PageLoop loop(PageList::Pictures);
    loop.address = [&album](const PageAt &at) {
        return hosts::kSite56PhotoHost
               + QStringLiteral("/album/?do=Plist&did=%1&page=%2").arg(album.listUrl, QString::number(at.number));
    };
    loop.nextMarkers = {QStringLiteral("\">下一页</a>")};
    ReadPages(page, host, loop, [&](ListPage &listPage) {
        // The picture host wants to see the list page a picture is on.
        const QString &referer = listPage.url;
        const QString marker = QStringLiteral("class=\"img\"");
        return AddPictureItems(
            host, albumIndex, listPage.text, marker, [&](QStringView, TextCursor &cut, PictureItem &picture) {
                picture.url = cut.Take(QStringLiteral("src='"), QStringLiteral("'"));
                picture.title = StripTags(cut.Peek(QStringLiteral("<label>"), QStringLiteral("</label>"))).trimmed();
                if (picture.title.isEmpty())
                    picture.title = album.name;
                picture.referer = referer;
                return true;
            });
    });
}

const SiteDescriptor &Site56Site()
{
    static const SiteDescriptor site = [] {
        SiteDescriptor site{Site56, QStringLiteral("56"), QStringLiteral("56"), {hosts::kSite56Domain}};
        site.cutter = CutSite56Owner;
        site.pairs = {
            {SUB_ANY, QString(), GetSite56AlbumList, GetSite56PicList, nullptr},
        };
        site.pageFolder = QStringLiteral("site56");
        site.examples = {
            {QStringLiteral("http://photo.56.com/album/zhang/"), QString()},
        };
        return site;
    }();
    return site;
}

} // namespace kestrel
