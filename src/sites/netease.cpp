#include "sites/netease.h"

#include "sites/reader_kit.h"
#include "sites/site_descriptor.h"
#include "sites/site_hosts.h"
#include "web/text_misc.h"

#include <QCoreApplication>

namespace kestrel {

namespace netease {

namespace {

const QString kNoOwner =
    QString::fromUtf8(QT_TRANSLATE_NOOP("ReaderTexts", "输入网址有误，应该输入相册网址或首页网址"));
const QString kNoListAddress = QString::fromUtf8(
    QT_TRANSLATE_NOOP("ReaderTexts", "该相册为非公开,如果该相册为私密相册,登录帐号后重新获取相册列表可下载"));
const QString kVerifyQuestion =
    QString::fromUtf8(QT_TRANSLATE_NOOP("ReaderTexts", "为非公开相册,是否进行验证？\n\n验证成功后请手动关闭验证框"));

// Default covers on the resource host.
const QString kCoverEmpty = QStringLiteral("/image/default/none160.gif");
const QString kCoverFriends = QStringLiteral("/image/default/fwxhy.gif");
const QString kCoverQuestion = QStringLiteral("/image/default/fwxqa.gif");
const QString kCoverPassword = QStringLiteral("/photo/image/default/fwxmm.gif");

// The service's remote call "AlbumBean.getAlbumData", as the album pages'
// own script sends it: its path, the script session it names, the fourth
// parameter's fixed value and the batch number.
const QString kAlbumDataCall = QStringLiteral("/dwr/call/plaincall/AlbumBean.getAlbumData.dwr");
const QString kCallSession = QStringLiteral("%24%7BscriptSessionId%7D187"); // "${scriptSessionId}187"
const QString kCallFourthValue = QStringLiteral("24881696");
const QString kCallBatch = QStringLiteral("530377");

// The three forms of the call: how they give the album id, the third
// parameter and the type of the fourth.
enum class AlbumDataCall { ListReader, AfterLogin, ShortAnswer };

QString AlbumDataAddress(const QString &ownerName, const QString &albumId, AlbumDataCall form)
{
    const bool idAsText = form == AlbumDataCall::ShortAnswer;
    const bool fromBlog = form == AlbumDataCall::AfterLogin;
    const QString query =
        QStringLiteral("?callCount=1&scriptSessionId=") + kCallSession
        + QStringLiteral("&c0-scriptName=AlbumBean&c0-methodName=getAlbumData&c0-id=0&c0-param0=")
        + (idAsText ? QStringLiteral("string%3A") : QStringLiteral("number%3A")) + albumId
        + QStringLiteral("&c0-param1=string%3A&c0-param2=string%3A")
        + (fromBlog ? QStringLiteral("fromblog&c0-param3=string%3A") : QStringLiteral("&c0-param3=number%3A"))
        + kCallFourthValue + QStringLiteral("&c0-param4=boolean%3Afalse&batchId=") + kCallBatch;
    return hosts::kNetEaseAlbumSite + QStringLiteral("/photo/") + ownerName + kAlbumDataCall + query;
}

// The data address that a remote call's answer names, with its scheme; ""
// when the answer names no script.
QString ScriptAddressFrom(const PageText &answer)
{
    TextCursor cut(answer);
    const QString address = QStringLiteral("http://") + cut.Take(QStringLiteral(",\""), QStringLiteral("\""));
    return address.contains(QStringLiteral(".js")) ? address : QString();
}

} // namespace

} // namespace netease

// The text is passed on as typed, because both list readers fetch it as an address; just the sub
// kind is worked out here.
OwnerCut CutNetEaseOwner(const QString &typed)
{
    OwnerCut cut;
    cut.owner = typed;
    if (FirstMatchPastStart(typed, hosts::kNetEasePpSuffix))
        cut.subKind = SUB_NETEASE_PP;
    return cut;
}

QString NetEasePictureAddress(const QString &path)
{
    // GetNetEaseAlbumList relies on this: an empty cover tells it to put in a default one, which a
    // bare host address would prevent.
    if (path.isEmpty())
        return QString();
    const qsizetype slash = path.indexOf(u'/');
    // "3/photo/a.jpg" splits into "3" and "/photo/a.jpg" and lands on host img3 of the photo
    // store. "/a.jpg" has its slash at 0, so the prefix is empty, the host is plain img and the
    // path stays whole.
    const QString prefix = slash >= 1 ? path.left(slash) : QString();
    const QString rest = slash >= 1 ? path.mid(slash) : path;
    const QString &store =
        path.contains(QStringLiteral("/photo/")) ? hosts::kNetEasePhotoStore : hosts::kNetEasePictureStore;
    return QStringLiteral("http://img") + prefix + u'.' + store + rest;
}

void GetNetEaseAlbumList(const QString &owner, ReaderHost &host)
{
    PageFetcher page(host);
    PageText text;
    if (!page.Fetch(owner, text) || text.isEmpty())
        return;

    // The owner's name, in either of the two shapes the pages give it.
    TextCursor cut(text);
    QString ownerName = cut.Peek(QStringLiteral("photo163HostName:'"), kApostrophe);
    if (ownerName.isEmpty())
        ownerName = cut.Peek(QStringLiteral("hostName : '"), kApostrophe);
    host.SetOwnerName(ownerName);
    if (ownerName.isEmpty()) {
        host.ShowMessage(netease::kNoOwner, QString(), BOX_OK);
        return;
    }

    // The album data; a page without its address sends us to the owner's
    // home, which has it.
    QString dataUrl = cut.Take(QStringLiteral("albumUrl : '"), kApostrophe);
    if (dataUrl.isEmpty()) {
        const bool pp = owner.indexOf(hosts::kNetEasePpSuffix.left(4)) >= 2;
        const QString home =
            pp ? QStringLiteral("http://") + ownerName + u'.' + hosts::kNetEasePpSuffix + QStringLiteral("/album/")
               : hosts::kNetEaseAlbumSite + u'/' + ownerName;
        PageText homeText;
        if (!page.Fetch(home, homeText) || homeText.isEmpty())
            return;
        TextCursor homeCut(homeText);
        dataUrl = homeCut.Take(QStringLiteral("albumUrl : '"), kApostrophe);
    }
    PageText data;
    FetchOptions script;
    script.sign = ScriptArray();
    if (!page.Fetch(dataUrl, data, script) || data.isEmpty())
        return;

    for (PagePart item : Items(data, QStringLiteral("{id:"))) {
        TextCursor entry(item);
        ST_PERLISTRECORD album;
        const qsizetype comma = item.indexOf(u',');
        album.extra1 = (comma >= 0 ? item.left(comma) : item).toString();
        album.name = entry.Take(QStringLiteral("name:'"), kApostrophe);
        album.extra2 = entry.Take(QStringLiteral("desc:'"), kApostrophe);
        album.extra2.remove(u'\r');
        album.extra2.replace(u'\n', QStringLiteral("\r\n"));
        const QString au = entry.Take(QStringLiteral("au:"), QStringLiteral(",")).trimmed();
        album.picCount = entry.TakeNumber(QStringLiteral("count:"), QStringLiteral(","));
        const QString coverPath = entry.Take(QStringLiteral("curl:'"), kApostrophe);
        album.listUrl = entry.Take(QStringLiteral("purl:'"), kApostrophe);
        album.cover = NetEasePictureAddress(coverPath);
        if (album.picCount == 0)
            album.cover = hosts::kNetEaseResourceHost + netease::kCoverEmpty;

        // An album without a data address of its own is not open: its
        // access kind says which default cover it shows, and the service's
        // remote call names its data.
        if (album.listUrl.isEmpty()) {
            if (au == u"2") {
                album.access = ACCESS_PRIVATE;
            } else if (au == u"4") {
                album.access = ACCESS_FRIENDS;
                if (album.cover.isEmpty())
                    album.cover = hosts::kNetEaseResourceHost + netease::kCoverFriends;
            } else if (au == u"8") {
                album.access = ACCESS_PASSWORD;
                if (album.cover.isEmpty())
                    album.cover = hosts::kNetEaseResourceHost + netease::kCoverQuestion;
            } else if (au != u"0") {
                album.access = ACCESS_PASSWORD;
                album.cover = hosts::kNetEaseResourceHost + netease::kCoverPassword;
            }

            if (au == u"8") {
                album.listUrl = album.extra1;
            } else {
                PageText answer;
                FetchOptions utf8;
                utf8.textFlags = TEXT_INFLATE | TEXT_UTF8;
                if (!page.Fetch(netease::AlbumDataAddress(ownerName, album.extra1, netease::AlbumDataCall::ListReader),
                                answer, utf8)
                    || answer.isEmpty())
                    continue;
                TextCursor answerCut(answer);
                album.listUrl = answerCut.Take(QStringLiteral("',\""), QStringLiteral("\");"));
                if (album.listUrl.isEmpty())
                    album.listUrl = album.extra1;
            }
        }
        if (!AddAlbumAndGoOn(host, album))
            return;
    }
}

void GetNetEasePicList(ReaderHost &host, int albumIndex)
{
    const ST_PERLISTRECORD album = host.Album(albumIndex);
    if (album.listUrl.isEmpty()) {
        host.ShowMessage(netease::kNoListAddress, QString(), BOX_OK);
        return;
    }
    const QString ownerName = OwnerNameOf(host);
    PageFetcher page(host);

    // A list address this short is an album id: the album is not open, and
    // only the service's remote call, after a login, names its data.
    QString dataUrl;
    if (album.listUrl.size() < 20) {
        const QString albumPage = hosts::kNetEaseAlbumSite + u'/' + ownerName + QStringLiteral("/list/#aid=")
                                  + album.listUrl + QStringLiteral("&m=1&p=1");
        if (!AskThenLogin(host, netease::kVerifyQuestion, albumPage))
            return;
        PageText answer;
        if (!page.Fetch(netease::AlbumDataAddress(ownerName, album.listUrl, netease::AlbumDataCall::AfterLogin), answer)
            || answer.isEmpty())
            return;
        dataUrl = netease::ScriptAddressFrom(answer);
        if (dataUrl.isEmpty())
            return;
    } else {
        dataUrl = QStringLiteral("http://") + album.listUrl;
    }

    PageText data;
    FetchOptions script;
    script.sign = ScriptArray();
    if (!page.Fetch(dataUrl, data, script))
        return;
    if (data.size() < 10) {
        // Too short to be the data: ask the service where it is now.
        PageText answer;
        if (!page.Fetch(netease::AlbumDataAddress(ownerName, album.extra1, netease::AlbumDataCall::ShortAnswer), answer)
            || answer.isEmpty())
            return;
        dataUrl = netease::ScriptAddressFrom(answer);
        if (dataUrl.isEmpty() || !page.Fetch(dataUrl, data, script) || data.isEmpty())
            return;
    }

    AddPictureItems(host, albumIndex, data, QStringLiteral("{id:"),
                    [&album](QStringView, TextCursor &entry, PictureItem &picture) {
                        QString path = entry.Take(QStringLiteral("ourl:'"), kApostrophe);
                        if (path.isEmpty())
                            path = entry.Take(QStringLiteral("murl:'"), kApostrophe);
                        if (path.isEmpty())
                            path = entry.Take(QStringLiteral("surl:'"), kApostrophe);
                        if (path.isEmpty())
                            return false;
                        picture.url = NetEasePictureAddress(path);
                        picture.title = entry.Take(QStringLiteral("desc:'"), kApostrophe);
                        if (picture.title.isEmpty())
                            picture.title = album.name;
                        return true;
                    });
}

void GetNetEasePpAlbumList(const QString &owner, ReaderHost &host)
{
    PageFetcher page(host);
    PageText text;
    if (!page.Fetch(owner, text) || text.isEmpty())
        return;

    TextCursor cut(text);
    QString ownerName = cut.Take(QStringLiteral("nickName : '"), kApostrophe);
    MakeFileName(ownerName, kTimeStampName, true);
    host.SetOwnerName(ownerName);

    const QString marker = QStringLiteral("<li class=\"w-cover");
    AddAlbumItems(host, cut.Rest(), marker, [](QStringView, TextCursor &box, ST_PERLISTRECORD &album) {
        album.listUrl = box.Take(QStringLiteral("href=\""), QStringLiteral("\""));
        if (album.listUrl.isEmpty())
            return false;
        album.name = box.Take(QStringLiteral("title=\""), QStringLiteral("\""));
        album.cover = box.Take(QStringLiteral("src=\""), QStringLiteral("\""));
        box.SkipPast(QStringLiteral("<em>"));
        album.picCount = box.TakeNumber(QStringLiteral("~ ["), QStringLiteral("张"));
        return true;
    });
}

void GetNetEasePpPicList(ReaderHost &host, int albumIndex)
{
    const ST_PERLISTRECORD album = host.Album(albumIndex);
    PageFetcher page(host);
    FetchOptions pictureList;
    pictureList.beginMarker = "window.picList";
    pictureList.endMarker = "photoidsList";
    PageText text;
    if (!page.Fetch(album.listUrl, text, pictureList) || text.isEmpty())
        return;

    // The album page holds every picture; there is no further page.
    AddPictureItems(host, albumIndex, text, QStringLiteral(",url:'"),
                    [&album](QStringView item, TextCursor &entry, PictureItem &picture) {
                        picture.url = TextBefore(item, kApostrophe);
                        picture.title = entry.Take(QStringLiteral(",picDesc:'"), kApostrophe);
                        if (picture.title.isEmpty())
                            picture.title = album.name;
                        return true;
                    });
}

const SiteDescriptor &NetEaseSite()
{
    static const SiteDescriptor site = [] {
        SiteDescriptor site{NetEase,
                            QStringLiteral("netease"),
                            QString::fromUtf8(QT_TRANSLATE_NOOP("SiteNames", "网易")),
                            {hosts::kNetEaseDomain}};
        site.cutter = CutNetEaseOwner;
        site.pairs = {
            {SUB_ANY, QStringLiteral("photo"), GetNetEaseAlbumList, GetNetEasePicList, nullptr},
            {SUB_NETEASE_PP, QStringLiteral("pp"), GetNetEasePpAlbumList, GetNetEasePpPicList, nullptr},
        };
        site.logins = {{QString::fromUtf8(QT_TRANSLATE_NOOP("SiteNames", "网易")), hosts::kLoginNetEase}};
        site.pageFolder = QStringLiteral("netease");
        site.examples = {
            {QStringLiteral("http://photo.163.com/zhang/"), QStringLiteral("photo")},
            {QStringLiteral("http://zhang.pp.163.com/"), QStringLiteral("pp")},
        };
        return site;
    }();
    return site;
}

} // namespace kestrel
