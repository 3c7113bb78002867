#include "sites/baidu.h"

#include "sites/reader_kit.h"
#include "sites/site_descriptor.h"
#include "sites/site_hosts.h"
#include "web/text_decode.h"

namespace kestrel {

namespace {

const int kBaiduTextFlags = TEXT_INFLATE | TEXT_UTF8;

} // namespace

OwnerCut CutBaiduOwner(const QString &typed)
{
    // The list reader takes the typed address as it stands.
    OwnerCut cut;
    cut.owner = typed;
    return cut;
}

QString BaiduFullSizeAddress(const QString &display)
{
    const qsizetype album = display.indexOf(QLatin1String("album"));
    const qsizetype slash = display.lastIndexOf(u'/');
    return (album >= 0 ? display.left(album) : display) + QStringLiteral("album/pic/item")
           + (slash >= 0 ? display.mid(slash) : display);
}

void GetBaiduAlbumList(const QString &owner, ReaderHost &host)
{
    PageFetcher page(host, kBaiduTextFlags);
    FetchOptions home;
    home.endMarker = "id=\"feedback\""; // nothing below the page's feedback box is read
    PageText text;
    if (!page.Fetch(owner, text, home) || text.isEmpty())
        return;

    TextCursor cut(text);
    host.SetOwnerName(cut.Take(QStringLiteral("user_name'>"), QStringLiteral("</")));

    for (PagePart box : Items(cut.Rest(), QStringLiteral("class='content-album'"))) {
        TextCursor item(box);
        ST_PERLISTRECORD album;
        album.listUrl = item.Take(QStringLiteral("sign='"), QStringLiteral("'"));
        if (album.listUrl.isEmpty())
            continue;
        album.cover = item.Take(QStringLiteral("src=\""), QStringLiteral("\""));
        album.picCount = item.TakeNumber(QStringLiteral("<span>"), QStringLiteral("<"));
        item.SkipPast(QStringLiteral("content-album-name yahei"));
        album.name = item.Take(QStringLiteral("'>"), QStringLiteral("</"));
        if (!AddAlbumAndGoOn(host, album))
            return;
    }
}

void GetBaiduPicList(ReaderHost &host, int albumIndex)
{
    const ST_PERLISTRECORD album = host.Album(albumIndex);
    PageFetcher page(host, kBaiduTextFlags);
    // Pages of 100; pn counts the pictures seen so far.
    PageLoop loop(PageList::Pictures);
    loop.address = [&album](const PageAt &at) {
        return hosts::kBaiduAlbumService + QStringLiteral("/picture/album/list/") + album.listUrl
               + QStringLiteral("?format=json&size=100&pn=%1&width=80&t=%2&resolution=1280")
                     .arg(at.offset)
                     .arg(CacheBreaker());
    };
    ReadPages(page, host, loop, [&](ListPage &listPage) {
        const QList<PagePart> pictures = Items(listPage.text, QStringLiteral("picture_name"));
        for (PagePart entry : pictures) {
            TextCursor cut(entry);
            QString title = UnescapeUnicode(cut.Take(QStringLiteral("\":\""), QStringLiteral("\"")));
            if (title.isEmpty())
                title = album.name;
            const QString display = Unslash(cut.Take(QStringLiteral("img_src\":\""), QStringLiteral("\"")));
            if (!AddPictureAndGoOn(host, BaiduFullSizeAddress(display), title, QString(), albumIndex))
                return kEndList;
        }
        return int(pictures.size());
    });
}

const SiteDescriptor &BaiduSite()
{
    static const SiteDescriptor site = [] {
        SiteDescriptor site{Baidu, QStringLiteral("baidu"), QStringLiteral("百度"), {hosts::kBaiduDomain}};
        site.cutter = CutBaiduOwner;
        site.pairs = {
            {SUB_ANY, QString(), GetBaiduAlbumList, GetBaiduPicList, nullptr},
        };
        site.logins = {{2, QStringLiteral("百度"), hosts::kLoginBaidu}};
        return site;
    }();
    return site;
}

} // namespace kestrel
