#include "sites/weibo.h"

#include "sites/reader_kit.h"
#include "sites/site_hosts.h"
#include "web/text_decode.h"
#include "web/text_misc.h"

namespace kestrel {

namespace weibo {

namespace {

// Must equal the count=32 written into each album's list address, because the number of pages is
// worked out from it.
constexpr int kWeiboPicturesPerPage = 32;

// The request headers for `url`: the user's Weibo login goes only to
// Weibo's own hosts, never to an address that merely mentions Weibo.
QString HeadersFor(const QString &url)
{
    const QString cookies = SiteCookies(url, hosts::kWeiboCookieDomains);
    return cookies.isEmpty() ? QString() : QStringLiteral("cookie: ") + cookies;
}

} // namespace

} // namespace weibo

void GetWeiboAlbumList(const QString &owner, ReaderHost &host)
{
    PageFetcher page(host, weibo::HeadersFor(owner), TEXT_INFLATE | TEXT_UTF8);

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
    const QString listUrl =
        hosts::kWeiboPhotoService + QStringLiteral("/albums/get_all?uid=") + ownerId + QStringLiteral("&count=65535");
    page.SetHeaders(weibo::HeadersFor(listUrl));
    if (!page.Fetch(listUrl, text) || text.isEmpty())
        return;

    const QString marker = QStringLiteral("\"album_id\":\"");
    AddAlbumItems(host, text, marker, [&](QStringView item, TextCursor &field, ST_PERLISTRECORD &album) {
        const QString albumId = TextBefore(item, QStringLiteral("\","));
        if (albumId.isEmpty())
            return false;
        host.SetCurrentAlbum(albumId);
        const QString type = field.Take(QStringLiteral("type\":"), QStringLiteral(","));
        album.listUrl = hosts::kWeiboPhotoService
                        + QStringLiteral("/photos/get_all?uid=%1&album_id=%2&count=%3&type=%4&page=")
                              .arg(ownerId, albumId, QString::number(weibo::kWeiboPicturesPerPage), type);
        album.name = UnescapeUnicode(field.Take(QStringLiteral("\"caption\":\""), kQuote));
        album.cover = Unslash(field.Take(QStringLiteral("cover_pic\":\""), kQuote));
        album.picCount = field.TakeNumber(QStringLiteral("\"photos\":"), QStringLiteral(","));
        return true;
    });
}

void GetWeiboPicList(ReaderHost &host, int albumIndex)
{
    const ST_PERLISTRECORD album = host.Album(albumIndex);
    const QString ownerId = host.OwnerId();
    PageFetcher page(host, TEXT_INFLATE | TEXT_UTF8);
    FetchOptions options;
    options.tries = 3;
    options.retryPauseSec = 4;

    // Pages of kWeiboPicturesPerPage; the first is asked even when the album says it is empty.
    const int pages = (album.picCount + weibo::kWeiboPicturesPerPage - 1) / weibo::kWeiboPicturesPerPage;
    PageLoop loop(PageList::Pictures);
    loop.address = [&album](const PageAt &at) { return album.listUrl + QString::number(at.number); };
    loop.options = options;
    loop.endWithoutItems = false; // the album's count says how many pages there are
    ReadPages(page, host, loop, [&](ListPage &listPage) {
        WriteTextDump(QStringLiteral("sinawb.tmp"), listPage.text);
        listPage.more = listPage.number < pages;
        const QString marker = QStringLiteral("photo_id\":");
        return AddPictureItems(
            host, albumIndex, listPage.text, marker, [&](QStringView, TextCursor &cut, PictureItem &picture) {
                picture.title =
                    StripTags(UnescapeUnicode(cut.Peek(QStringLiteral("\"caption\":\""), QStringLiteral("\",\""))));
                if (picture.title.isEmpty())
                    picture.title = album.name;

                QString address = cut.Take(QStringLiteral("original_pic\":\""), kQuote);
                if (address.isEmpty()) {
                    // No full-size address: build it from the picture's parts.
                    const QString type = cut.Peek(QStringLiteral("pic_type\":"), QStringLiteral(","));
                    const QString name = cut.Peek(QStringLiteral("pic_name\":\""), kQuote);
                    const QString picHost = cut.Peek(QStringLiteral("pic_host\":\""), kQuote);
                    address = type == u"0" ? picHost + ownerId + QStringLiteral("/180/") + name
                                           : picHost + QStringLiteral("/large/") + name;
                }
                picture.url = Unslash(address);
                return true;
            });
    });
}

} // namespace kestrel
