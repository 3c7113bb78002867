#include "sites/qzone.h"

#include "sites/qq_group.h"
#include "sites/qzone_today.h"
#include "sites/reader_kit.h"
#include "sites/site_descriptor.h"
#include "sites/site_hosts.h"
#include "web/cookie_jar.h"
#include "web/text_misc.h"

#include <QCoreApplication>

#include <array>

namespace kestrel {

namespace qzone {

namespace {

const QString kRefusal = QStringLiteral("\"msg\" : \"");
const QString kTooOften = QStringLiteral("您的操作过于频繁");
// A refusal for asking too fast, in any of the service's phrasings.
const QStringList kTooFastWords = {QStringLiteral("操作过于频繁")};
const QString kIdentityQuestion = QString::fromUtf8(
    QT_TRANSLATE_NOOP("ReaderTexts", "加密或非公开空间，是否进行身份验证?\n(验证成功后请重新获取相册列表)"));
const QString kRouteFailed = QString::fromUtf8(QT_TRANSLATE_NOOP("ReaderTexts", "QQ空间相册错误1"));

QString HomePage(const QString &owner) { return hosts::kQzoneUserSpace + owner; }

QString QzoneHeaders(const QString &owner) { return RefererLine(HomePage(owner)); }

// The space's cookies with a ";" after the last one, so every value is
// closed. Values are found after a blank: one that stands first is missed.
QString QzoneCookies() { return GetURLCookies(hosts::kQzoneUserSpace) + u';'; }

// The cookies the token is made from: those of the space's secure address,
// where today's login keeps its key.
QString TokenCookies() { return GetURLCookies(hosts::kQzoneUserSpaceSecure) + u';'; }

// The options of the album and photo lists: answers that succeeded say so,
// and "too often" is waited out before it becomes the answer.
FetchOptions ListOptions()
{
    FetchOptions options;
    options.sign = JsonSuccess();
    options.tooFastWords = kTooFastWords;
    return options;
}

} // namespace

} // namespace qzone

const QString kQzonePasswordQuestion = QString::fromUtf8(QT_TRANSLATE_NOOP("ReaderTexts", "加密相册，是否输入密码？"));

QString CookieValue(const QString &cookies, const QString &name)
{
    for (const QString &pair : cookies.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype equals = pair.indexOf(u'=');
        if (equals > 0 && QStringView(pair).left(equals).trimmed() == name)
            return pair.mid(equals + 1).trimmed();
    }
    return QString();
}

QString QzoneToken(const QString &cookies)
{
    const QString login = CookieValue(cookies, QStringLiteral("p_skey"));
    if (!login.isEmpty())
        return QString::number(HashText33(login));
    // The older key is read as the space has always read it: after a blank,
    // up to a ";".
    return TencentToken(cookies.endsWith(u';') ? cookies : cookies + u';');
}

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
    PageFetcher page(host, qzone::QzoneHeaders(owner));

    // 1. Which hosts serve this owner.
    PageText route;
    if (!page.Fetch(hosts::kQzoneRouteService + QStringLiteral("/GetRoute?UIN=") + owner
                        + QStringLiteral("&version=2&type=json"),
                    route)) {
        host.ShowMessage(qzone::kRouteFailed, QString(), BOX_OK);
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
    const QString token = QzoneToken(qzone::TokenCookies());
    const QString listUrl = QStringLiteral("http://%1/fcgi-bin/fcg_list_album_v2?hostUin=%2&format=jsonp"
                                           "&plat=qzone&source=qzone&t=%3&g_tk=%4")
                                .arg(host.OwnerId(), owner, CacheBreaker(), token);
    QString photoHost = hostsOf.Take(QStringLiteral("\"s\":\""), kQuote);
    photoHost.replace(QStringLiteral("static"), QStringLiteral("plist"));
    host.SetOwnerId(photoHost);

    // 3. The album list.
    PageText text;
    if (!page.Fetch(listUrl, text, qzone::ListOptions()) || text.isEmpty())
        return;

    if (FirstMatchPastStart(text, qzone::kRefusal)) {
        const QString message = CutBetween(text, qzone::kRefusal, kQuote);
        NoteSiteWords(host, listUrl, message);
        if (FirstMatchPastStart(message, qzone::kTooOften))
            host.ShowMessage(message, QString(), BOX_OK);
        else
            AskThenLogin(host, qzone::kIdentityQuestion, qzone::HomePage(owner));
        return;
    }
    NoteJsonFailure(host, listUrl, text);

    const QString albumMarker = QStringLiteral("\"id\" : \"");
    AddAlbumItems(host, text, albumMarker, [&](QStringView item, TextCursor &cut, ST_PERLISTRECORD &album) {
        album.listUrl = QStringLiteral("hostUin=%1&albumid=%2").arg(owner, TextBefore(item, kQuote));
        album.name = cut.Take(QStringLiteral("\"name\" : \""), kQuote);
        if (album.name.isEmpty())
            return false;
        album.cover = Unslash(cut.Take(QStringLiteral("\"pre\" : \""), kQuote));
        album.access = QzoneAccessFromPriv(cut.Take(QStringLiteral("\"priv\" :"), QStringLiteral(",")));
        album.picCount = cut.TakeNumber(QStringLiteral("\"total\" :"), QStringLiteral(","));
        return true;
    });
}

void GetQzonePicList(ReaderHost &host, int albumIndex)
{
    const ST_PERLISTRECORD album = host.Album(albumIndex);
    const QString owner = host.InputText().trimmed();
    PageFetcher page(host, qzone::QzoneHeaders(owner));

    // An open album is asked from the photo list first and, when that has no
    // pictures, once more from the album view; any other album from the
    // album view only.
    for (bool secondTry = false;; secondTry = true) {
        const QString cookies = qzone::QzoneCookies();
        const QString uin = CutBetween(cookies, QStringLiteral(" uin="), QStringLiteral(";")).remove(u'o');
        const QString query = QStringLiteral("inCharset=gbk&outCharset=gbk&format=jsonp&plat=qzone&source=qzone"
                                             "&%1&t=%2&g_tk=%3&uin=%4")
                                  .arg(album.listUrl, CacheBreaker(), QzoneToken(qzone::TokenCookies()), uin);
        QString url;
        if (!secondTry && album.access == 0) {
            url = QStringLiteral("http://%1/fcgi-bin/fcg_list_photo_v2?").arg(host.OwnerId()) + query;
        } else {
            url = QStringLiteral("http://%1/cgi-bin/common/cgi_view_album_v2?").arg(host.CurrentAlbum()) + query;
            url.replace(QStringLiteral("albumid="), QStringLiteral("albumId="));
        }

        PageText text;
        if (!page.Fetch(url, text, qzone::ListOptions()) || text.isEmpty())
            return;
        NoteJsonFailure(host, url, text);

        if (FirstMatchPastStart(text, QStringLiteral("\"message\":\"对不起")) && (album.access & ACCESS_PASSWORD)) {
            QString albumPage = qzone::HomePage(album.listUrl);
            albumPage.replace(QStringLiteral("hostUin="), QString());
            albumPage.replace(QStringLiteral("&albumid="), QStringLiteral("/photo/"));
            if (AskThenLogin(host, kQzonePasswordQuestion, albumPage)
                && (!page.Fetch(url, text, qzone::ListOptions()) || text.isEmpty()))
                return;
        }

        const auto read = [](QStringView, TextCursor &cut, PictureItem &picture) {
            picture.title = cut.Take(QStringLiteral("\"name\" : \""), kQuote);
            picture.url = Unslash(cut.Take(QStringLiteral("\"origin_url\" : \""), kQuote));
            return true;
        };
        const int pictures = AddPictureItems(host, albumIndex, text, QStringLiteral("\"batchId\""), read);
        if (pictures == 0 && !url.contains(QStringLiteral("/cgi-bin/common")) && !secondTry)
            continue;
        return;
    }
}

namespace qzone {

namespace {

// Shown through translation (SiteHintText) by the front ends.
const QString kQqHint = QString::fromUtf8(QT_TRANSLATE_NOOP(
    "SiteHints", "1、没有获取到相册，可能是因为空间不是公开的，可以先在登录菜单里登录你有访问权限的QQ号后重试\n\n"
                 "2、下载QQ空间相册请直接输入QQ号进行下载\n\n3、下载群相册请输入群空间网址或者群相册网址进行下载"));

// A personal space, then a group: a bare number that names no open
// personal space is tried as a group. The space is read through both its
// services, today's first when the login holds today's key.
bool ReadQqLists(const QString &typed, ListSteps &steps)
{
    bool read = false;
    QString owner = typed;
    if (!owner.contains(QLatin1String("http://")) || FirstMatchPastStart(owner, hosts::kQzonePersonalHost)) {
        owner = CutQzoneOwner(owner);
        const bool todayFirst =
            !CookieValue(GetURLCookies(hosts::kQzoneUserSpaceSecure), QStringLiteral("p_skey")).isEmpty();
        for (int subKind :
             todayFirst ? std::array{SUB_QZONE_TODAY, SUB_QZONE} : std::array{SUB_QZONE, SUB_QZONE_TODAY}) {
            if (steps.AlbumCount() > 0 || !steps.HasReader(subKind))
                continue;
            read = steps.Read(subKind, owner) || read;
            steps.SetOwnerName(owner);
            steps.SetSubKind(subKind);
        }
    }
    const bool groupAddress = FirstMatchPastStart(owner, hosts::kQzoneGroupHost);
    if (steps.AlbumCount() == 0 || groupAddress) {
        owner = CutQqGroupOwner(owner);
        steps.SetOwnerName(owner);
        // Without a group reader the quiet fallback after an empty personal
        // space is skipped; a group address says so.
        if (steps.HasReader(SUB_QQ_GROUP) || groupAddress)
            read = steps.Read(SUB_QQ_GROUP, owner);
        steps.SetSubKind(SUB_QQ_GROUP);
    }
    return read;
}

} // namespace

} // namespace qzone

const SiteDescriptor &QqSite()
{
    static const SiteDescriptor site = [] {
        SiteDescriptor site{QQ,
                            QStringLiteral("qq"),
                            QString::fromUtf8(QT_TRANSLATE_NOOP("SiteNames", "QQ空间/群")),
                            {hosts::kQqDomain}};
        site.pairs = {
            {SUB_QZONE, QStringLiteral("qzone"), GetQzoneAlbumList, GetQzonePicList, nullptr},
            {SUB_QQ_GROUP, QStringLiteral("group"), GetQqGroupAlbumList, GetQqGroupPicList, nullptr},
            {SUB_QZONE_TODAY, QStringLiteral("today"), GetQzoneTodayAlbumList, GetQzoneTodayPicList, nullptr},
        };
        site.pairPageFolders = {{SUB_QZONE, QStringLiteral("qzone")},
                                {SUB_QQ_GROUP, QStringLiteral("qq_group")},
                                {SUB_QZONE_TODAY, QStringLiteral("qzone_today")}};
        site.listPlan = qzone::ReadQqLists;
        site.stepNames = {{SUB_QZONE, QT_TRANSLATE_NOOP("StatusTexts", "QQ空间")},
                          {SUB_QQ_GROUP, QT_TRANSLATE_NOOP("StatusTexts", "QQ群相册")},
                          {SUB_QZONE_TODAY, QT_TRANSLATE_NOOP("StatusTexts", "QQ空间（新版接口）")}};
        site.takesBareOwner = true;
        site.emptyListHint = qzone::kQqHint;
        site.logins = {{QStringLiteral("QQ"), hosts::kQzoneUserSpace, true}};
        return site;
    }();
    return site;
}

} // namespace kestrel
