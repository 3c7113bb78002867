#include "sites/qzone_today.h"

#include "sites/json_answer.h"
#include "sites/qzone.h"
#include "sites/reader_kit.h"
#include "sites/site_hosts.h"
#include "web/cookie_jar.h"

#include <QJsonArray>
#include <QUrl>
#include <QUrlQuery>

#include <limits>

namespace kestrel {

namespace qzone_today {

namespace {

constexpr int kAlbumsPerPage = 100;
constexpr int kPicturesPerPage = 100;
constexpr int kVideoReady = 2; // video_info.status of a video that plays

const QStringList kSpaceTooFastWords = {QStringLiteral("操作过于频繁")};

// What every request of the pair carries: the owner's space as Referer.
QString SpaceHeaders(const QString &owner) { return RefererLine(hosts::kQzoneUserSpaceSecure + QueryValue(owner)); }

// Who asks, as every request of the pair says it: the token of the
// space's cookies (the login's secure ones too) and the visitor's number,
// both ready for an address.
struct Visit {
    QString token;
    QString visitor;
};

Visit SpaceVisit()
{
    const QString cookies = GetURLCookies(hosts::kQzoneUserSpaceSecure);
    return {QzoneToken(cookies), QueryValue(QzoneVisitor(cookies))};
}

FetchOptions SpaceJsonOptions()
{
    FetchOptions options;
    options.sign = JsonObjectSign();
    options.tooFastWords = kSpaceTooFastWords;
    return options;
}

// True when the answer says it failed ("code" other than 0).
bool Refused(const QJsonObject &answer) { return JsonNumber(answer.value(QLatin1String("code")), 0) != 0; }

// The album's own page in the space, where its password is given.
QString AlbumPage(const QString &owner, const QString &albumId)
{
    return hosts::kQzoneUserSpaceSecure + QueryValue(owner) + QStringLiteral("/photo/") + QueryValue(albumId);
}

// True when the answer says it succeeded ("code" 0); otherwise the
// site's words (its message, or its code) are noted for `address`.
bool Succeeded(ReaderHost &host, const QString &address, const QJsonObject &answer)
{
    return NoteCodeFailure(host, address, JsonNumber(answer.value(QLatin1String("code")), 0), JsonWords(answer));
}

// The albums of a list answer in whichever view the owner chose: sorted,
// by category, or plain.
QJsonArray AlbumsOf(const QJsonObject &data)
{
    const QJsonValue sorted = data.value(QLatin1String("albumListModeSort"));
    if (sorted.isArray())
        return sorted.toArray();
    const QJsonValue classes = data.value(QLatin1String("albumListModeClass"));
    if (classes.isArray()) {
        QJsonArray albums;
        for (const QJsonValue &category : classes.toArray())
            for (const QJsonValue &album : category.toObject().value(QLatin1String("albumList")).toArray())
                albums.append(album);
        return albums;
    }
    return data.value(QLatin1String("albumList")).toArray();
}

ST_PERLISTRECORD AlbumRecord(const QString &owner, const QJsonObject &entry)
{
    ST_PERLISTRECORD album;
    album.name = JsonString(entry.value(QLatin1String("name")));
    album.listUrl = QStringLiteral("hostUin=%1&topicId=%2")
                        .arg(QueryValue(owner), QueryValue(JsonString(entry.value(QLatin1String("id")))));
    album.cover = JsonString(entry.value(QLatin1String("pre")));
    // A count beyond any album's is none the site could mean: unknown.
    const QJsonValue given = entry.value(QLatin1String("total"));
    const qint64 total = given.isUndefined() ? 0 : JsonNumber(given, -1);
    album.picCount = total >= 0 && total <= std::numeric_limits<int>::max() ? int(total) : -1;
    album.access = QzoneAccessFromPriv(JsonString(entry.value(QLatin1String("priv"))));
    if (JsonNumber(entry.value(QLatin1String("allowAccess")), 1) == 0)
        album.access |= ACCESS_PASSWORD;
    return album;
}

// When the entry was taken, else uploaded; 0 when the page gives neither.
qint64 TakenSecs(const QJsonObject &entry)
{
    const qint64 shot = JsonMoment(entry.value(QLatin1String("rawshoottime")));
    return shot > 0 ? shot : JsonMoment(entry.value(QLatin1String("uploadtime")));
}

QString PictureAddress(const QJsonObject &entry)
{
    for (const char *key : {"raw", "origin_url", "url"}) {
        const QString address = JsonString(entry.value(QLatin1String(key)));
        if (!address.isEmpty())
            return address;
    }
    return QString();
}

// The address of the video `entry` stands for, from the album's float
// view; "" with `facts.withheld` set when it has none to fetch.
QString VideoAddress(ReaderHost &host, PageFetcher &view, const Visit &visit, const QString &query,
                     const QJsonObject &entry, PictureFacts &facts)
{
    const QUrlQuery album(query);
    const QString url = hosts::kQzonePhotoServiceH5
                        + QStringLiteral("cgi_floatview_photo_list_v2?g_tk=%1&topicId=%2&picKey=%3&hostUin=%4&uin=%5"
                                         "&appid=4&isFirst=1&cmtNum=0&inCharset=utf-8&outCharset=utf-8&format=jsonp")
                              .arg(visit.token, album.queryItemValue(QStringLiteral("topicId"), QUrl::FullyEncoded),
                                   QueryValue(JsonString(entry.value(QLatin1String("sloc")))),
                                   album.queryItemValue(QStringLiteral("hostUin"), QUrl::FullyEncoded), visit.visitor);
    facts.withheld = Withheld::NoVideoAddress;
    PageText text;
    QJsonObject answer;
    if (!view.Fetch(url, text, SpaceJsonOptions()) || !ReadJsonAnswer(text, answer) || !Succeeded(host, url, answer))
        return QString();
    const QJsonObject data = answer.value(QLatin1String("data")).toObject();
    const QJsonArray photos = data.value(QLatin1String("photos")).toArray();
    const qint64 at = JsonNumber(data.value(QLatin1String("picPosInPage")), 0);
    if (at < 0 || at >= photos.size())
        return QString();
    const QJsonObject info = photos.at(at).toObject().value(QLatin1String("video_info")).toObject();
    const QString address = JsonString(info.value(QLatin1String("video_url")));
    if (JsonNumber(info.value(QLatin1String("status")), 0) != kVideoReady)
        facts.withheld = Withheld::VideoNotReady;
    else if (!address.isEmpty())
        facts.withheld = Withheld::None;
    return facts.withheld == Withheld::None ? address : QString();
}

} // namespace

} // namespace qzone_today

QString QzoneVisitor(const QString &cookies)
{
    QString uin = CookieValue(cookies, QStringLiteral("uin"));
    if (uin.startsWith(u'o'))
        uin.remove(0, 1);
    return uin;
}

void GetQzoneTodayAlbumList(const QString &owner, ReaderHost &host)
{
    using namespace qzone_today;
    PageFetcher page(host, SpaceHeaders(owner), TEXT_INFLATE | TEXT_UTF8);
    const Visit visit = SpaceVisit();

    qint64 inUser = -1; // the owner's albums, as the first answer says
    int seen = 0;
    PageLoop loop(PageList::Albums);
    loop.options = SpaceJsonOptions();
    loop.address = [&](const PageAt &at) {
        return hosts::kQzoneAlbumListV3
               + QStringLiteral("?g_tk=%1&hostUin=%2&uin=%3&appid=4&inCharset=utf-8&outCharset=utf-8&format=jsonp"
                                "&mode=2&sortOrder=1&needUserInfo=1&pageStart=%4&pageNum=%5")
                     .arg(visit.token, QueryValue(owner), visit.visitor, QString::number(at.offset),
                          QString::number(kAlbumsPerPage));
    };
    ReadPages(page, host, loop, [&](ListPage &listPage) {
        QJsonObject answer;
        if (!ReadJsonAnswer(listPage.text, answer) || !Succeeded(host, listPage.url, answer))
            return 0;
        const QJsonObject data = answer.value(QLatin1String("data")).toObject();
        inUser = JsonNumber(data.value(QLatin1String("albumsInUser")), inUser);
        int entries = 0;
        for (const QJsonValue &entry : AlbumsOf(data)) {
            if (!entry.isObject())
                continue;
            ++entries;
            const ST_PERLISTRECORD album = AlbumRecord(owner, entry.toObject());
            if (album.name.isEmpty())
                continue;
            if (!AddAlbumAndGoOn(host, album))
                return kEndList;
        }
        seen += entries;
        listPage.more = inUser < 0 || seen < inUser;
        return entries;
    });
}

void GetQzoneTodayPicList(ReaderHost &host, int albumIndex)
{
    using namespace qzone_today;
    const ST_PERLISTRECORD album = host.Album(albumIndex);
    const QUrlQuery query(album.listUrl);
    const QString owner = query.queryItemValue(QStringLiteral("hostUin"), QUrl::FullyDecoded);
    PageFetcher page(host, SpaceHeaders(owner), TEXT_INFLATE | TEXT_UTF8);
    PageFetcher view(host, SpaceHeaders(owner), TEXT_INFLATE | TEXT_UTF8);
    const Visit visit = SpaceVisit();

    qint64 inAlbum = -1;
    int seen = 0;
    PageLoop loop(PageList::Pictures);
    loop.options = SpaceJsonOptions();
    loop.address = [&](const PageAt &at) {
        return hosts::kQzonePhotoServiceH5
               + QStringLiteral("cgi_list_photo?g_tk=%1&hostUin=%2&uin=%3&appid=4&topicId=%4&pageStart=%5&pageNum=%6"
                                "&inCharset=utf-8&outCharset=utf-8&format=jsonp")
                     .arg(visit.token, QueryValue(owner), visit.visitor,
                          query.queryItemValue(QStringLiteral("topicId"), QUrl::FullyEncoded),
                          QString::number(at.offset), QString::number(kPicturesPerPage));
    };
    ReadPages(page, host, loop, [&](ListPage &listPage) {
        QJsonObject answer;
        if (!ReadJsonAnswer(listPage.text, answer))
            return 0;
        // A password album is refused until its password is given on its
        // own page; then it is asked again.
        if (listPage.number == 1 && (album.access & ACCESS_PASSWORD) && Refused(answer)) {
            if (!AskThenLogin(host, kQzonePasswordQuestion,
                              AlbumPage(owner, query.queryItemValue(QStringLiteral("topicId"), QUrl::FullyDecoded))))
                return kEndList;
            if (!page.Fetch(listPage.url, listPage.text, SpaceJsonOptions()) || !ReadJsonAnswer(listPage.text, answer))
                return kEndList;
        }
        if (!Succeeded(host, listPage.url, answer))
            return 0;
        const QJsonObject data = answer.value(QLatin1String("data")).toObject();
        inAlbum = JsonNumber(data.value(QLatin1String("totalInAlbum")), inAlbum);
        int entries = 0;
        for (const QJsonValue &value : data.value(QLatin1String("photoList")).toArray()) {
            if (!value.isObject())
                continue;
            ++entries;
            const QJsonObject entry = value.toObject();
            PictureFacts facts;
            facts.takenSecs = TakenSecs(entry);
            facts.caption = JsonString(entry.value(QLatin1String("desc")));
            facts.video = JsonFlag(entry.value(QLatin1String("is_video")));
            const QString address =
                facts.video ? VideoAddress(host, view, visit, album.listUrl, entry, facts) : PictureAddress(entry);
            if (!AddMediaAndGoOn(host, address, JsonString(entry.value(QLatin1String("name"))), QString(), albumIndex,
                                 facts))
                return kEndList;
        }
        seen += entries;
        listPage.more = inAlbum < 0 || seen < inAlbum;
        return entries;
    });
}

} // namespace kestrel
