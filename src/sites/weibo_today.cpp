#include "sites/weibo_today.h"

#include "sites/json_answer.h"
#include "sites/reader_kit.h"
#include "sites/site_hosts.h"

#include <QJsonArray>
#include <QUrl>

namespace kestrel {

namespace weibo_today {

namespace {

// The profile service answers a page's own script only.
QString AjaxHeaders(const QString &ownerId)
{
    QString headers = QStringLiteral("X-Requested-With: XMLHttpRequest");
    if (!ownerId.isEmpty())
        headers += QStringLiteral("\r\n") + RefererLine(QStringLiteral("https://weibo.com/u/") + ownerId);
    return headers;
}

FetchOptions WeiboJsonOptions()
{
    FetchOptions options;
    options.sign = JsonObjectSign();
    return options;
}

// The owner's profile, as the service answers one: its user with an id,
// or a refusal ("ok" other than 1) in the site's words. A profile that
// says yes but names nobody is a changed page, not an owner without
// albums.
bool HoldsOwner(QStringView page)
{
    QJsonObject answer;
    if (!ReadJsonAnswer(page, answer))
        return false;
    if (JsonNumber(answer.value(QLatin1String("ok")), 0) != 1)
        return true;
    const QJsonObject user = answer.value(QLatin1String("data")).toObject().value(QLatin1String("user")).toObject();
    return !JsonString(user.value(QLatin1String("idstr"))).isEmpty();
}

FetchOptions ProfileOptions()
{
    FetchOptions options;
    options.sign = PageSign(QStringLiteral("data.user.idstr"), HoldsOwner);
    return options;
}

// The answer's object when it is one that succeeded ("ok" 1). A visitor
// sent on to the login services, or an answer that says no, was refused:
// the watch is told so, in the site's words.
bool GoodAnswer(ReaderHost &reader, const PageFetcher &page, const QString &url, const QString &text,
                QJsonObject &answer)
{
    const QString host = QUrl(page.FinalUrl()).host();
    if (hosts::kWeiboLoginHosts.contains(host, Qt::CaseInsensitive)) {
        NoteRefusal(reader, page.FinalUrl(), QString());
        return false;
    }
    if (!ReadJsonAnswer(text, answer))
        return false; // the page's sign tells it was not understood
    if (JsonNumber(answer.value(QLatin1String("ok")), 0) == 1)
        return true;
    NoteRefusal(reader, url, JsonWords(answer));
    return false;
}

bool AllDigits(const QString &text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

} // namespace weibo_today

WeiboOwner CutWeiboOwner(const QString &address)
{
    using namespace weibo_today;
    QString path = address.trimmed();
    const qsizetype domain = path.indexOf(QLatin1String("weibo.com/"), 0, Qt::CaseInsensitive);
    if (domain < 0)
        return {};
    path = path.mid(domain + 10);
    for (QChar end : {u'?', u'#'}) {
        if (const qsizetype at = path.indexOf(end); at >= 0)
            path.truncate(at);
    }
    QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    for (QString &part : parts)
        part = QUrl::fromPercentEncoding(part.toUtf8());
    if (parts.size() >= 2 && parts[0] == u"u" && AllDigits(parts[1]))
        return {WeiboOwner::Id, parts[1]};
    if (parts.size() >= 2 && parts[0] == u"n")
        return {WeiboOwner::ScreenName, parts[1]};
    // An owner's number leads their pages too ("/5001/photos", a post's
    // "/5001/Nx3f").
    if (!parts.isEmpty() && AllDigits(parts[0]))
        return {WeiboOwner::Id, parts[0]};
    if (parts.size() == 1)
        return {WeiboOwner::Custom, parts[0]};
    return {};
}

void GetWeiboTodayAlbumList(const QString &owner, ReaderHost &host)
{
    using namespace weibo_today;
    const WeiboOwner who = CutWeiboOwner(owner);
    if (who.by == WeiboOwner::None)
        return;
    static const char *const keys[] = {"", "uid", "screen_name", "custom"};
    const QString url = hosts::kWeiboProfileService
                        + QStringLiteral("info?%1=%2").arg(QLatin1String(keys[who.by]), QueryValue(who.value));
    PageFetcher page(host, AjaxHeaders(who.by == WeiboOwner::Id ? who.value : QString()), TEXT_INFLATE | TEXT_UTF8);
    PageText text;
    QJsonObject answer;
    if (!page.Fetch(url, text, ProfileOptions()) || !GoodAnswer(host, page, url, text, answer))
        return;
    const QJsonObject user = answer.value(QLatin1String("data")).toObject().value(QLatin1String("user")).toObject();
    const QString ownerId = JsonString(user.value(QLatin1String("idstr")));
    const QString name = JsonString(user.value(QLatin1String("screen_name")));
    if (!AllDigits(ownerId))
        return;
    host.SetOwnerId(ownerId);
    SetCleanOwnerName(host, name.isEmpty() ? ownerId : name);

    ST_PERLISTRECORD album;
    album.name = name.isEmpty() ? ownerId : name;
    album.listUrl = ownerId;
    // The owner's picture, from the host that serves only requests naming
    // Weibo as the referring page.
    album.cover = JsonString(user.value(QLatin1String("avatar_large")));
    album.coverHeaders = RefererLine(hosts::kWeiboHome);
    album.picCount = -1; // the wall does not say how long it is
    AddAlbumAndGoOn(host, album);
}

void GetWeiboTodayPicList(ReaderHost &host, int albumIndex)
{
    using namespace weibo_today;
    const ST_PERLISTRECORD album = host.Album(albumIndex);
    const QString ownerId = album.listUrl;
    PageFetcher page(host, AjaxHeaders(ownerId), TEXT_INFLATE | TEXT_UTF8);
    QString since = QStringLiteral("0");
    PageLoop loop(PageList::Pictures);
    loop.options = WeiboJsonOptions();
    loop.address = [&](const PageAt &) {
        return hosts::kWeiboProfileService
               + QStringLiteral("getImageWall?uid=%1&sinceid=%2").arg(ownerId, QueryValue(since));
    };
    ReadPages(page, host, loop, [&](ListPage &listPage) {
        QJsonObject answer;
        if (!GoodAnswer(host, page, listPage.url, listPage.text, answer))
            return 0;
        const QJsonObject data = answer.value(QLatin1String("data")).toObject();
        const QJsonArray entries = data.value(QLatin1String("list")).toArray();
        for (const QJsonValue &value : entries) {
            const QJsonObject entry = value.toObject();
            const QString pid = JsonString(entry.value(QLatin1String("pid")));
            if (pid.isEmpty())
                continue;
            if (!AddMediaAndGoOn(host, hosts::kWeiboLargePictures + pid + QStringLiteral(".jpg"), pid,
                                 hosts::kWeiboHome, albumIndex, {}))
                return kEndList;
            const QString video = JsonString(entry.value(QLatin1String("video")));
            if (entry.value(QLatin1String("type")).toString() == u"livephoto" && !video.isEmpty()) {
                PictureFacts facts;
                facts.video = true;
                if (!AddMediaAndGoOn(host, video, pid, hosts::kWeiboHome, albumIndex, facts))
                    return kEndList;
            }
        }
        const QString next = JsonString(data.value(QLatin1String("since_id")));
        listPage.more = !next.isEmpty() && next != u"0" && next != since;
        since = next;
        return int(entries.size());
    });
}

} // namespace kestrel
