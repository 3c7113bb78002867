#include "sites/qq_group.h"

#include "sites/reader_kit.h"
#include "sites/site_hosts.h"
#include "web/cookie_jar.h"
#include "web/text_cut.h"
#include "web/text_misc.h"

namespace kestrel {

namespace {

const QString kNotLoggedIn = QStringLiteral("message\":\"对不起，您尚未登录");

constexpr int kQqGroupAlbumsPerPage = 12;
constexpr int kQqGroupPicturesPerPage = 15;

} // namespace

QString CutQqGroupOwner(QString owner)
{
    SkipPast(owner, QStringLiteral("!/"), true);
    for (const char *marker : {"/", "?", "#"})
        CutBefore(owner, QString::fromLatin1(marker));
    return owner;
}

QString QqGroupVisitor(const QString &cookies)
{
    QString visitor = CutBetween(cookies, QStringLiteral("guin=o"), QStringLiteral(";"));
    if (visitor.startsWith(u'0'))
        visitor.remove(0, 1);
    return visitor;
}

void GetQqGroupAlbumList(const QString &owner, ReaderHost &host)
{
    PageFetcher page(host, TEXT_INFLATE | TEXT_UTF8);

    // The visitor's number and token come from the group site's cookies.
    const QString cookies = GetURLCookies(hosts::kQqGroupSite) + u';';
    const QString token = TencentToken(cookies);
    const QString visitor = QqGroupVisitor(cookies);
    host.SetOwnerId(visitor);

    // Pages of twelve until one lists no album.
    PageLoop loop;
    loop.address = [&](const PageAt &at) {
        return hosts::kQqGroupPhotoService
               + QStringLiteral("/cgi-bin/upp/qun_list_album_v2?qunId=%1&uin=%2&hostUin=%2&start=%3"
                                "&num=12&userInfo=1&format=jsonp&platform=qzone&inCharset=utf-8"
                                "&outCharset=utf-8&source=jsapi&g_tk=%4")
                     .arg(owner, visitor, QString::number((at.number - 1) * kQqGroupAlbumsPerPage), token);
    };
    loop.options.sign = JsonSuccess();
    ReadPages(page, host, loop, [&](ListPage &listPage) {
        int code = 0;
        if (JsonCode(listPage.text, code) && code != 0) {
            const QString message = JsonMessage(listPage.text);
            NoteSiteWords(host, listPage.url, message.isEmpty() ? QStringLiteral("code %1").arg(code) : message);
        }
        if (FirstMatchPastStart(listPage.text, kNotLoggedIn))
            return 0;
        const QList<PagePart> items = Items(listPage.text, QStringLiteral("\"coverurl\" : \""));
        for (PagePart item : items) {
            TextCursor cut(item);
            ST_PERLISTRECORD album;
            album.cover = Unslash(TextBefore(item, kQuote));
            const QString albumId = cut.Peek(QStringLiteral("\"id\" : \""), kQuote);
            album.listUrl = QStringLiteral("qunId=%1&albumId=%2&uin=%3&g_tk=%4").arg(owner, albumId, visitor, token);
            album.name = cut.Peek(QStringLiteral("\"title\" : \""), kQuote);
            if (album.name.isEmpty())
                continue;
            album.picCount = cut.TakeNumber(QStringLiteral("\"photocnt\" :"), QStringLiteral(","));
            if (!AddAlbumAndGoOn(host, album))
                return kEndList;
        }
        return int(items.size());
    });
}

void GetQqGroupPicList(ReaderHost &host, int albumIndex)
{
    const ST_PERLISTRECORD album = host.Album(albumIndex);
    PageFetcher page(host, TEXT_INFLATE | TEXT_UTF8);

    PageLoop loop(PageList::Pictures);
    loop.address = [&album](const PageAt &at) {
        return hosts::kQqGroupPhotoService
               + QStringLiteral("/cgi-bin/upp/qun_list_photo_v2?getCommentCnt=5&format=jsonp"
                                "&platform=qzone&inCharset=utf-8&outCharset=utf-8&source=jsapi"
                                "&%1&t=%2&start=%3&num=15")
                     .arg(album.listUrl, CacheBreaker(), QString::number((at.number - 1) * kQqGroupPicturesPerPage));
    };
    loop.options.sign = JsonSuccess();
    ReadPages(page, host, loop, [&](ListPage &listPage) {
        const QList<PagePart> items = Items(listPage.text, QStringLiteral("\"burl\" : \""));
        for (PagePart item : items) {
            TextCursor cut(item);
            // The list shows the 200-pixel form; ask for the 800-pixel one.
            QString address = TextBefore(item, kQuote) + QStringLiteral("/800");
            address = Unslash(address);
            address.replace(QStringLiteral("/200/"), QStringLiteral("/"));
            address.replace(QStringLiteral("/200?"), QStringLiteral("/800?"));
            const QString title = cut.Take(QStringLiteral("\"name\" : \""), kQuote);
            if (!AddPictureAndGoOn(host, address, title, QString(), albumIndex))
                return kEndList;
        }
        return int(items.size());
    });
}

QString TencentToken(const QString &cookies)
{
    return QString::number(HashText33(CutBetween(cookies, QStringLiteral(" skey="), QStringLiteral(";"))));
}

} // namespace kestrel
