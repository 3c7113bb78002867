#include "sites/qzone.h"

#include "sites/reader_kit.h"
#include "sites/site_hosts.h"
#include "web/cookie_jar.h"
#include "web/text_misc.h"

namespace kestrel {

namespace {

const QString kRefusal = QStringLiteral("\"msg\" : \"");
const QString kTooOften = QStringLiteral("您的操作过于频繁");
const QString kIdentityQuestion = QStringLiteral("加密或非公开空间，是否进行身份验证?\n(验证成功后请重新获取相册列表)");
const QString kPasswordQuestion = QStringLiteral("加密相册，是否输入密码？");
const QString kRouteFailed = QStringLiteral("QQ空间相册错误1");
const QString kQuote = QStringLiteral("\"");

QString HomePage(const QString &owner)
{
    return hosts::kQzoneUserSpace + owner;
}

QString QzoneHeaders(const QString &owner)
{
    return QStringLiteral("Accept-Encoding: gzip, deflate\r\nReferer: ") + HomePage(owner);
}

// The space's cookies with a ";" after the last one, so every value is
// closed. Values are found after a blank: one that stands first is missed.
QString QzoneCookies()
{
    return GetURLCookies(hosts::kQzoneUserSpace) + u';';
}

QString Token(const QString &cookies)
{
    return QString::number(HashText33(CutBetween(cookies, QStringLiteral(" skey="), QStringLiteral(";"))));
}

} // namespace

QString CutQzoneOwner(QString typed)
{
    SkipPast(typed, QStringLiteral("com/"), true);
    CutBefore(typed, QStringLiteral("?"));
    CutBefore(typed, QStringLiteral("#"));
    return typed;
}

int QzoneAccessFromPriv(const QString &priv)
{
    if (priv.contains(u'3'))
        return ACCESS_PRIVATE;
    if (priv.contains(u'4') || priv.contains(u'6'))
        return ACCESS_FRIENDS;
    if (priv.contains(u'5'))
        return ACCESS_PASSWORD;
    return 0;
}

void GetQzoneAlbumList(const QString &owner, ReaderHost &host)
{
    PageFetcher page(QzoneHeaders(owner));

    // 1. Which hosts serve this owner.
    QString route;
    if (!page.Fetch(hosts::kQzoneRouteService + QStringLiteral("/GetRoute?UIN=") + owner
                        + QStringLiteral("&version=2&type=json"),
                    route)) {
        host.ShowMessage(kRouteFailed, QString(), BOX_OK);
        return;
    }
    TextCursor hostsOf(route);
    const QString defaultKey = hostsOf.Take(QStringLiteral("default\":\""), kQuote);
    hostsOf.SkipPast(defaultKey + QStringLiteral("\":"));
    host.SetCurrentAlbum(hostsOf.Take(QStringLiteral("\"nu\":\""), kQuote));
    QString listHost = hostsOf.Take(QStringLiteral("\"p\":\""), kQuote);
    listHost.replace(QStringLiteral("sznewp"), QStringLiteral("alist"));
    listHost.replace(QStringLiteral("xanewp"), QStringLiteral("xalist"));
    host.SetOwnerId(listHost);

    // 2. The album-list address, then the photo-list host for later.
    const QString token = Token(QzoneCookies());
    const QString listUrl = QStringLiteral("http://%1/fcgi-bin/fcg_list_album_v2?hostUin=%2&format=jsonp"
                                           "&plat=qzone&source=qzone&t=%3&g_tk=%4")
                                .arg(host.OwnerId(), owner, CacheBreaker(), token);
    QString photoHost = hostsOf.Take(QStringLiteral("\"s\":\""), kQuote);
    photoHost.replace(QStringLiteral("static"), QStringLiteral("plist"));
    host.SetOwnerId(photoHost);

    // 3. The album list.
    page.ExpectMarker(QStringLiteral("_Callback("));
    QString text;
    if (!page.Fetch(listUrl, text) || text.isEmpty())
        return;

    if (HasAfterStart(text, kRefusal)) {
        const QString message = CutBetween(text, kRefusal, kQuote);
        if (HasAfterStart(message, kTooOften))
            host.ShowMessage(message, QString(), BOX_OK);
        else
            AskThenLogin(host, kIdentityQuestion, HomePage(owner));
        return;
    }

    for (QStringView item : Items(text, QStringLiteral("\"id\" : \""))) {
        TextCursor cut(item);
        ST_PERLISTRECORD album;
        album.listUrl = QStringLiteral("hostUin=%1&albumid=%2").arg(owner, TextBefore(item, kQuote));
        album.name = cut.Take(QStringLiteral("\"name\" : \""), kQuote);
        if (album.name.isEmpty())
            continue;
        album.cover = Unslash(cut.Take(QStringLiteral("\"pre\" : \""), kQuote));
        album.access = QzoneAccessFromPriv(cut.Take(QStringLiteral("\"priv\" :"), QStringLiteral(",")));
        album.picCount = cut.TakeNumber(QStringLiteral("\"total\" :"), QStringLiteral(","));
        if (!AddAlbumAndGoOn(host, album))
            return;
    }
}

void GetQzonePicList(ReaderHost &host, int albumIndex)
{
    const ST_PERLISTRECORD album = host.Album(albumIndex);
    const QString owner = host.InputText().trimmed();
    PageFetcher page(QzoneHeaders(owner));

    // An open album is asked from the photo list first and, when that has no
    // pictures, once more from the album view; any other album from the
    // album view only.
    for (bool secondTry = false;; secondTry = true) {
        const QString cookies = QzoneCookies();
        const QString uin = CutBetween(cookies, QStringLiteral(" uin="), QStringLiteral(";")).remove(u'o');
        const QString query = QStringLiteral("inCharset=gbk&outCharset=gbk&format=jsonp&plat=qzone&source=qzone"
                                             "&%1&t=%2&g_tk=%3&uin=%4")
                                  .arg(album.listUrl, CacheBreaker(), Token(cookies), uin);
        QString url;
        if (!secondTry && album.access == 0) {
            url = QStringLiteral("http://%1/fcgi-bin/fcg_list_photo_v2?").arg(host.OwnerId()) + query;
        } else {
            url = QStringLiteral("http://%1/cgi-bin/common/cgi_view_album_v2?").arg(host.CurrentAlbum()) + query;
            url.replace(QStringLiteral("albumid="), QStringLiteral("albumId="));
        }

        QString text;
        if (!page.Fetch(url, text) || text.isEmpty())
            return;

        if (HasAfterStart(text, QStringLiteral("\"message\":\"对不起")) && (album.access & ACCESS_PASSWORD)) {
            QString albumPage = HomePage(album.listUrl);
            albumPage.replace(QStringLiteral("hostUin="), QString());
            albumPage.replace(QStringLiteral("&albumid="), QStringLiteral("/photo/"));
            if (AskThenLogin(host, kPasswordQuestion, albumPage) && (!page.Fetch(url, text) || text.isEmpty()))
                return;
        }

        const QList<QStringView> pictures = Items(text, QStringLiteral("\"batchId\""));
        if (pictures.isEmpty()) {
            if (url.contains(QStringLiteral("/cgi-bin/common")) || secondTry)
                return;
            continue;
        }
        for (QStringView item : pictures) {
            TextCursor cut(item);
            const QString title = cut.Take(QStringLiteral("\"name\" : \""), kQuote);
            const QString address = Unslash(cut.Take(QStringLiteral("\"origin_url\" : \""), kQuote));
            if (!AddPictureAndGoOn(host, address, title, QString(), albumIndex))
                return;
        }
        return;
    }
}

} // namespace kestrel
