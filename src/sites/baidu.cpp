#include "sites/baidu.h"

#include "sites/reader_kit.h"
#include "sites/site_descriptor.h"
#include "sites/site_hosts.h"
#include "web/text_decode.h"

#include <QCoreApplication>

namespace kestrel {

namespace baidu {

namespace {

const int kBaiduTextFlags = TEXT_INFLATE | TEXT_UTF8;
constexpr int kBaiduPicturesPerPage = 100;

} // namespace

} // namespace baidu

OwnerCut CutBaiduOwner(const QString &typed)
{
    // The list reader takes the typed address as it stands.
    OwnerCut cut;
    cut.owner = typed;
    return cut;
}

QString BaiduFullSizeAddress(const QString &display)
{
    // "h/album/s=550/a.jpg" becomes "h/album/pic/item/a.jpg": the part before the first "album",
    // the fixed middle, then the file name with its slash, which is why the middle ends without
    // one.
    const qsizetype album = display.indexOf(QLatin1String("album"));
    const qsizetype slash = display.lastIndexOf(u'/');
    return (album >= 0 ? display.left(album) : display) + QStringLiteral("album/pic/item")
           + (slash >= 0 ? display.mid(slash) : display);
}

void GetBaiduAlbumList(const QString &owner, ReaderHost &host)
{
    PageFetcher page(host, baidu::kBaiduTextFlags);
    FetchOptions home;
    home.endMarker = "id=\"feedback\""; // nothing below the page's feedback box is read
    PageText text;
    if (!page.Fetch(owner, text, home) || text.isEmpty())
        return;

    TextCursor cut(text);
    host.SetOwnerName(cut.Take(QStringLiteral("user_name'>"), QStringLiteral("</")));

    const QString marker = QStringLiteral("class='content-album'");
    AddAlbumItems(host, cut.Rest(), marker, [](QStringView, TextCursor &item, ST_PERLISTRECORD &album) {
        album.listUrl = item.Take(QStringLiteral("sign='"), QStringLiteral("'"));
        if (album.listUrl.isEmpty())
            return false;
        album.cover = item.Take(QStringLiteral("src=\""), QStringLiteral("\""));
        album.picCount = item.TakeNumber(QStringLiteral("<span>"), QStringLiteral("<"));
        item.SkipPast(QStringLiteral("content-album-name yahei"));
        album.name = item.Take(QStringLiteral("'>"), QStringLiteral("</"));
        return true;
    });
}

void GetBaiduPicList(ReaderHost &host, int albumIndex)
{
    const ST_PERLISTRECORD album = host.Album(albumIndex);
    PageFetcher page(host, baidu::kBaiduTextFlags);
    // Pages of kBaiduPicturesPerPage; pn counts the pictures seen so far.
    PageLoop loop(PageList::Pictures);
    loop.address = [&album](const PageAt &at) {
        return hosts::kBaiduAlbumService + QStringLiteral("/picture/album/list/") + album.listUrl
               + QStringLiteral("?format=json&size=%1&pn=%2&width=80&t=%3&resolution=1280")
                     .arg(baidu::kBaiduPicturesPerPage)
                     .arg(at.offset)
                     .arg(CacheBreaker());
    };
    ReadPages(page, host, loop, [&](ListPage &listPage) {
        const QString marker = QStringLiteral("picture_name");
        return AddPictureItems(
            host, albumIndex, listPage.text, marker, [&album](QStringView, TextCursor &cut, PictureItem &picture) {
                picture.title = UnescapeUnicode(cut.Take(QStringLiteral("\":\""), QStringLiteral("\"")));
                if (picture.title.isEmpty())
                    picture.title = album.name;
                picture.url =
                    BaiduFullSizeAddress(Unslash(cut.Take(QStringLiteral("img_src\":\""), QStringLiteral("\""))));
                return true;
            });
    });
}

const SiteDescriptor &BaiduSite()
{
    static const SiteDescriptor site = [] {
        SiteDescriptor site{Baidu,
                            QStringLiteral("baidu"),
                            QString::fromUtf8(QT_TRANSLATE_NOOP("SiteNames", "百度")),
                            {hosts::kBaiduDomain}};
        site.cutter = CutBaiduOwner;
        site.pairs = {
            {SUB_ANY, QString(), GetBaiduAlbumList, GetBaiduPicList, nullptr},
        };
        site.logins = {{QString::fromUtf8(QT_TRANSLATE_NOOP("SiteNames", "百度")), hosts::kLoginBaidu}};
        site.pageFolder = QStringLiteral("baidu");
        site.examples = {
            {QStringLiteral("http://xiangce.baidu.com/u/1"), QString()},
        };
        return site;
    }();
    return site;
}

} // namespace kestrel
