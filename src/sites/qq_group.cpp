#include "sites/qq_group.h"

#include "sites/reader_kit.h"
#include "sites/site_hosts.h"
#include "web/cookie_jar.h"
#include "web/text_cut.h"
#include "web/text_misc.h"

namespace kestrel {

namespace qq_group {

namespace {

const QString kNotLoggedIn = QStringLiteral("message\":\"对不起，您尚未登录");

constexpr int kAlbumsPerPage = 12;
constexpr int kPicturesPerPage = 15;

} // namespace

} // namespace qq_group

// From "#!/12345/photo" the first cut leaves "12345/photo" and the slash then leaves "12345". The
// "!/" has to go first, since its own slash would end the text too early. A bare number passes
// unchanged.
QString CutQqGroupOwner(QString owner)
{
    SkipPast(owner, QStringLiteral("!/"), true);
    for (const char *marker : {"/", "?", "#"})
        CutBefore(owner, QString::fromLatin1(marker));
    return owner;
}

// The cookie "guin=o0123456;" gives "0123456" and then "123456". Just one zero is dropped, so
// "o0012" would give "012".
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
    const int perPage = qq_group::kAlbumsPerPage;
    PageLoop loop;
    loop.address = [&](const PageAt &at) {
        return hosts::kQqGroupPhotoService
               + QStringLiteral("/cgi-bin/upp/qun_list_album_v2?qunId=%1&uin=%2&hostUin=%2&start=%3"
                                "&num=%4&userInfo=1&format=jsonp&platform=qzone&inCharset=utf-8"
                                "&outCharset=utf-8&source=jsapi&g_tk=%5")
                     .arg(owner, visitor, QString::number((at.number - 1) * perPage), QString::number(perPage), token);
    };
    loop.options.sign = JsonSuccess();
    ReadPages(page, host, loop, [&](ListPage &listPage) {
        NoteJsonFailure(host, listPage.url, listPage.text);
        if (FirstMatchPastStart(listPage.text, qq_group::kNotLoggedIn))
            return 0;
        return AddAlbumItems(
            host, listPage.text, QStringLiteral("\"coverurl\" : \""),
            [&](QStringView item, TextCursor &cut, ST_PERLISTRECORD &album) {
                album.cover = Unslash(TextBefore(item, kQuote));
                const QString albumId = cut.Peek(QStringLiteral("\"id\" : \""), kQuote);
                album.listUrl =
                    QStringLiteral("qunId=%1&albumId=%2&uin=%3&g_tk=%4").arg(owner, albumId, visitor, token);
                album.name = cut.Peek(QStringLiteral("\"title\" : \""), kQuote);
                if (album.name.isEmpty())
                    return false;
                album.picCount = cut.TakeNumber(QStringLiteral("\"photocnt\" :"), QStringLiteral(","));
                return true;
            });
    });
}

void GetQqGroupPicList(ReaderHost &host, int albumIndex)
{
    const ST_PERLISTRECORD album = host.Album(albumIndex);
    PageFetcher page(host, TEXT_INFLATE | TEXT_UTF8);

    const int perPage = qq_group::kPicturesPerPage;
    PageLoop loop(PageList::Pictures);
    loop.address = [&album](const PageAt &at) {
        return hosts::kQqGroupPhotoService
               + QStringLiteral("/cgi-bin/upp/qun_list_photo_v2?getCommentCnt=5&format=jsonp"
                                "&platform=qzone&inCharset=utf-8&outCharset=utf-8&source=jsapi"
                                "&%1&t=%2&start=%3&num=%4")
                     .arg(album.listUrl, CacheBreaker(), QString::number((at.number - 1) * perPage),
                          QString::number(perPage));
    };
    loop.options.sign = JsonSuccess();
    ReadPages(page, host, loop, [&](ListPage &listPage) {
        return AddPictureItems(host, albumIndex, listPage.text, QStringLiteral("\"burl\" : \""),
                               [](QStringView item, TextCursor &cut, PictureItem &picture) {
                                   // The list shows the 200-pixel form; ask for the 800-pixel one.
                                   picture.url = Unslash(TextBefore(item, kQuote) + QStringLiteral("/800"));
                                   picture.url.replace(QStringLiteral("/200/"), QStringLiteral("/"));
                                   picture.url.replace(QStringLiteral("/200?"), QStringLiteral("/800?"));
                                   picture.title = cut.Take(QStringLiteral("\"name\" : \""), kQuote);
                                   return true;
                               });
    });
}

// The blank before "skey=" keeps longer cookie names with the same ending from matching.
QString TencentToken(const QString &cookies)
{
    return QString::number(HashText33(CutBetween(cookies, QStringLiteral(" skey="), QStringLiteral(";"))));
}

} // namespace kestrel
