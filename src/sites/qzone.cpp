#include "qzone.h"

#include "cookie_jar.h"
#include "site_hosts.h"
#include "text_toolkit.h"
#include "url_source.h"

namespace kestrel {

namespace {

const QString kRefusal = QStringLiteral("\"msg\" : \"");
const QString kTooOften = QStringLiteral("您的操作过于频繁");
const QString kIdentityQuestion = QStringLiteral("加密或非公开空间，是否进行身份验证?\n(验证成功后请重新获取相册列表)");
const QString kPasswordQuestion = QStringLiteral("加密相册，是否输入密码？");
const QString kRouteFailed = QStringLiteral("QQ空间相册错误1");
const QString kTitle = QStringLiteral("提示");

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

// A cache breaker without its line end, which has no place in an address.
QString CacheBreaker()
{
    return RandomFraction().trimmed();
}

// The decimal number at the start of a text, after blanks; 0 when none.
int LeadingNumber(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype end = 0;
    if (end < t.size() && (t[end] == u'-' || t[end] == u'+'))
        ++end;
    while (end < t.size() && t[end].isDigit() && t[end].unicode() < 128)
        ++end;
    return t.left(end).toInt();
}

bool FetchText(CURLSource &source, URLRequest &request, const QString &url, QString &text)
{
    request.url = url;
    if (!source.Fetch(request, 0))
        return false;
    text = source.GetText(TEXT_INFLATE);
    return true;
}

} // namespace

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
    CURLSource source;
    URLRequest request(QString(), QString(), 20000);
    request.headers = QzoneHeaders(owner);

    // Which hosts serve this owner.
    QString route;
    if (!FetchText(source, request,
                   hosts::kQzoneRouteService + QStringLiteral("/GetRoute?UIN=") + owner
                       + QStringLiteral("&version=2&type=json"),
                   route)) {
        host.ShowMessage(kRouteFailed, QString(), BOX_OK);
        return;
    }
    QStringView rest(route);
    const QString defaultKey = CutBetween(rest, QStringLiteral("default\":\""), QStringLiteral("\""), CUT_ADVANCE);
    SkipPast(rest, defaultKey + QStringLiteral("\":"), true);
    host.SetCurrentAlbum(CutBetween(rest, QStringLiteral("\"nu\":\""), QStringLiteral("\""), CUT_ADVANCE));
    QString listHost = CutBetween(rest, QStringLiteral("\"p\":\""), QStringLiteral("\""), CUT_ADVANCE);
    listHost.replace(QStringLiteral("sznewp"), QStringLiteral("alist"));
    listHost.replace(QStringLiteral("xanewp"), QStringLiteral("xalist"));
    host.SetOwnerId(listHost);

    const QString token = Token(QzoneCookies());
    const QString listUrl = QStringLiteral("http://%1/fcgi-bin/fcg_list_album_v2?hostUin=%2&format=jsonp"
                                           "&plat=qzone&source=qzone&t=%3&g_tk=%4")
                                .arg(host.OwnerId(), owner, CacheBreaker(), token);

    QString photoHost = CutBetween(rest, QStringLiteral("\"s\":\""), QStringLiteral("\""), CUT_ADVANCE);
    photoHost.replace(QStringLiteral("static"), QStringLiteral("plist"));
    host.SetOwnerId(photoHost);

    // The album list.
    QString text;
    if (!FetchText(source, request, listUrl, text) || text.isEmpty())
        return;

    if (text.indexOf(kRefusal) >= 1) {
        const QString message = CutBetween(text, kRefusal, QStringLiteral("\""));
        if (message.indexOf(kTooOften) >= 1) {
            host.ShowMessage(message, QString(), BOX_OK);
            return;
        }
        if (host.ShowMessage(kIdentityQuestion, kTitle, BOX_YESNO) == ANSWER_YES)
            host.SendLogin(HomePage(owner));
        return;
    }

    QStringList pieces;
    if (Split(pieces, text, QStringLiteral("\"id\" : \"")) < 1)
        return;
    ST_PERLISTRECORD album;
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        QStringView piece(pieces[i]);
        const QString albumId = TextBefore(piece, QStringLiteral("\""));
        album.listUrl = QStringLiteral("hostUin=%1&albumid=%2").arg(owner, albumId);
        album.name = CutBetween(piece, QStringLiteral("\"name\" : \""), QStringLiteral("\""), CUT_ADVANCE);
        if (album.name.isEmpty())
            continue;
        album.cover = CutBetween(piece, QStringLiteral("\"pre\" : \""), QStringLiteral("\""), CUT_ADVANCE);
        album.cover.replace(QStringLiteral("\\/"), QStringLiteral("/"));
        album.access =
            QzoneAccessFromPriv(CutBetween(piece, QStringLiteral("\"priv\" :"), QStringLiteral(","), CUT_ADVANCE));
        album.picCount = LeadingNumber(CutBetween(piece, QStringLiteral("\"total\" :"), QStringLiteral(","), CUT_ADVANCE));
        host.AddAlbum(album);
        if (host.ListStopFlag() == LIST_STOP)
            return;
    }
}

void GetQzonePicList(ReaderHost &host, int albumIndex)
{
    const ST_PERLISTRECORD album = host.Album(albumIndex);
    const QString owner = host.InputText().trimmed();
    CURLSource source;
    URLRequest request(QString(), QString(), 20000);
    request.headers = QzoneHeaders(owner);

    for (bool secondTry = false;; secondTry = true) {
        const QString cookies = QzoneCookies();
        const QString token = Token(cookies);
        const QString uin = CutBetween(cookies, QStringLiteral(" uin="), QStringLiteral(";")).remove(u'o');

        const QString query = QStringLiteral("inCharset=gbk&outCharset=gbk&format=jsonp&plat=qzone&source=qzone"
                                             "&%1&t=%2&g_tk=%3&uin=%4")
                                  .arg(album.listUrl, CacheBreaker(), token, uin);
        QString url;
        if (!secondTry && album.access == 0) {
            url = QStringLiteral("http://%1/fcgi-bin/fcg_list_photo_v2?").arg(host.OwnerId()) + query;
        } else {
            url = QStringLiteral("http://%1/cgi-bin/common/cgi_view_album_v2?").arg(host.CurrentAlbum()) + query;
            url.replace(QStringLiteral("albumid="), QStringLiteral("albumId="));
        }

        QString text;
        if (!FetchText(source, request, url, text) || text.isEmpty())
            return;

        if (text.indexOf(QStringLiteral("\"message\":\"对不起")) >= 1 && (album.access & ACCESS_PASSWORD)
            && host.ShowMessage(kPasswordQuestion, kTitle, BOX_YESNO) == ANSWER_YES) {
            QString page = HomePage(album.listUrl);
            page.replace(QStringLiteral("hostUin="), QString());
            page.replace(QStringLiteral("&albumid="), QStringLiteral("/photo/"));
            host.SendLogin(page);
            if (!FetchText(source, request, url, text) || text.isEmpty())
                return;
        }

        QStringList pieces;
        if (Split(pieces, text, QStringLiteral("\"batchId\"")) == 0) {
            if (url.contains(QStringLiteral("/cgi-bin/common")) || secondTry)
                return;
            continue; // an open album without pictures here: ask the album view once
        }
        for (qsizetype i = 1; i < pieces.size(); ++i) {
            QStringView piece(pieces[i]);
            const QString title = CutBetween(piece, QStringLiteral("\"name\" : \""), QStringLiteral("\""), CUT_ADVANCE);
            QString address =
                CutBetween(piece, QStringLiteral("\"origin_url\" : \""), QStringLiteral("\""), CUT_ADVANCE);
            address.replace(QStringLiteral("\\/"), QStringLiteral("/"));
            host.AddPicture(address, title, QString(), albumIndex);
            const int stop = host.DownloadStopFlag();
            if (stop == DOWN_STOP || stop == DOWN_END_ALBUM)
                return;
        }
        return;
    }
}

} // namespace kestrel
