#include "sites/weibo.h"

#include "sites/reader_kit.h"
#include "sites/site_hosts.h"
#include "web/text_decode.h"
#include "web/text_misc.h"

namespace kestrel {

namespace {

constexpr int kWeiboPicturesPerPage = 32;

// The request headers for `url`: the user's Weibo login goes only to
// Weibo's own hosts, never to an address that merely mentions Weibo.
QString HeadersFor(const QString &url)
{
    const QString cookies = SiteCookies(url, hosts::kWeiboCookieDomains);
    return cookies.isEmpty() ? QString() : QStringLiteral("cookie: ") + cookies;
}

} // namespace

void GetWeiboAlbumList(const QString &owner, ReaderHost &host)
{
    PageFetcher page(host, HeadersFor(owner), TEXT_INFLATE | TEXT_UTF8);

    // 1. The user's page, for the numeric id and the display name.
    PageText text;
    if (!page.Fetch(owner, text) || text.isEmpty())
        return;
    WriteTextDump(QStringLiteral("1.tmp"), text);

    TextCursor cut(text);
    QString ownerId, ownerName;
    if (FirstMatchPastStart(text, QStringLiteral("['oid'] = '"))) {
        ownerId = cut.Take(QStringLiteral("['oid'] = '"), QStringLiteral("'"));
        ownerName = cut.Take(QStringLiteral("['onick'] = '"), QStringLiteral("'"));
    } else if (FirstMatchPastStart(text, QStringLiteral("['oid']='"))) {
        ownerId = cut.Take(QStringLiteral("['oid']='"), QStringLiteral("'"));
        ownerName = cut.Take(QStringLiteral("['onick']='"), QStringLiteral("'"));
    } else {
        ownerId = cut.Take(QStringLiteral("\"id\":"), QStringLiteral(","));
        ownerName = cut.Take(QStringLiteral("\"name\":\""), kQuote);
    }
    host.SetOwnerId(ownerId);
    SetCleanOwnerName(host, ownerName);
    if (ownerId.isEmpty())
        return;

    // 2. Every album of the user at once.
    const QString listUrl = hosts::kWeiboPhotoService + QStringLiteral("/albums/get_all?uid=") + ownerId
                            + QStringLiteral("&count=65535");
    page.SetHeaders(HeadersFor(listUrl));
    if (!page.Fetch(listUrl, text) || text.isEmpty())
        return;

    for (PagePart item : Items(text, QStringLiteral("\"album_id\":\""))) {
        const QString albumId = TextBefore(item, QStringLiteral("\","));
        if (albumId.isEmpty())
            continue;
        host.SetCurrentAlbum(albumId);
        TextCursor field(item);
        ST_PERLISTRECORD album;
        const QString type = field.Take(QStringLiteral("type\":"), QStringLiteral(","));
        album.listUrl = hosts::kWeiboPhotoService
                        + QStringLiteral("/photos/get_all?uid=%1&album_id=%2&count=32&type=%3&page=")
                              .arg(ownerId, albumId, type);
        album.name = UnescapeUnicode(field.Take(QStringLiteral("\"caption\":\""), kQuote));
        album.cover = Unslash(field.Take(QStringLiteral("cover_pic\":\""), kQuote));
        album.picCount = field.TakeNumber(QStringLiteral("\"photos\":"), QStringLiteral(","));
        if (!AddAlbumAndGoOn(host, album))
            return;
    }
}

void GetWeiboPicList(ReaderHost &host, int albumIndex)
{
    const ST_PERLISTRECORD album = host.Album(albumIndex);
    const QString ownerId = host.OwnerId();
    PageFetcher page(host, TEXT_INFLATE | TEXT_UTF8);
    FetchOptions options;
    options.tries = 3;
    options.retryPauseSec = 4;

    // Pages of 32; the first is asked even when the album says it is empty.
    const int pages = (album.picCount + kWeiboPicturesPerPage - 1) / kWeiboPicturesPerPage;
    PageLoop loop(PageList::Pictures);
    loop.address = [&album](const PageAt &at) { return album.listUrl + QString::number(at.number); };
    loop.options = options;
    loop.endWithoutItems = false; // the album's count says how many pages there are
    ReadPages(page, host, loop, [&](ListPage &listPage) {
        WriteTextDump(QStringLiteral("sinawb.tmp"), listPage.text);
        listPage.more = listPage.number < pages;
        const QList<PagePart> items = Items(listPage.text, QStringLiteral("photo_id\":"));
        for (PagePart item : items) {
            TextCursor cut(item);
            QString title =
                StripTags(UnescapeUnicode(cut.Peek(QStringLiteral("\"caption\":\""), QStringLiteral("\",\""))));
            if (title.isEmpty())
                title = album.name;

            QString address = cut.Take(QStringLiteral("original_pic\":\""), kQuote);
            if (address.isEmpty()) {
                // No full-size address: build it from the picture's parts.
                const QString type = cut.Peek(QStringLiteral("pic_type\":"), QStringLiteral(","));
                const QString name = cut.Peek(QStringLiteral("pic_name\":\""), kQuote);
                const QString picHost = cut.Peek(QStringLiteral("pic_host\":\""), kQuote);
                address = type == u"0" ? picHost + ownerId + QStringLiteral("/180/") + name
                                       : picHost + QStringLiteral("/large/") + name;
            }
            address = Unslash(address);
            if (!AddPictureAndGoOn(host, address, title, QString(), albumIndex))
                return kEndList;
        }
        return int(items.size());
    });
}

} // namespace kestrel
