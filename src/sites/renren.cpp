/*
 * Turns a typed Renren address into albums and their pictures. CutRenrenOwner reduces the text to
 * an album address, a zhan address or a numeric user id, and GetRenrenAlbumList makes album
 * records from the first or the last of these. The password flag set on a listed album is what
 * makes OpenAlbum, the first step of both picture readers, ask before it fetches. GetRenrenPicList
 * reads a paged listing; GetRenrenPicListByLink goes from photo page to photo page and is
 * registered as the reader to try when the listing added nothing. RenrenSite puts these functions,
 * and the zhan readers, into one descriptor.
 */
#include "sites/renren.h"

#include "sites/reader_kit.h"
#include "sites/renren_zhan.h"
#include "sites/site_descriptor.h"
#include "sites/site_hosts.h"
#include "web/text_decode.h"
#include "web/text_misc.h"

#include <QCoreApplication>

namespace kestrel {

namespace renren {

namespace {

// A user name is looked up for its numeric id on the user's page; false
// when the page cannot be fetched.
bool LookUpRenrenId(const QString &name, bool publicPage, QString &id)
{
    // The owner's cutting, before any reader runs.
    PageFetcher page(nullptr, QString(), TEXT_INFLATE | TEXT_UTF8);
    PageText text;
    if (!page.Fetch((publicPage ? hosts::kRenrenPageAddress : hosts::kRenrenMainAddress) + u'/' + name, text))
        return false;
    TextCursor cut(text);
    // The id stands in one of two forms: quoted after "pid: '", or bare between "profile_owner ="
    // and ";". The second may carry a blank, as in " 123", which CutRenrenOwner trims. The caller
    // passes the same string as name and id, so nothing may read name from here on.
    id = cut.Take(QStringLiteral("pid: '"), QStringLiteral("'"));
    if (id.isEmpty())
        id = cut.Take(QStringLiteral("profile_owner ="), QStringLiteral(";"));
    return true;
}

// Shown by ReadUserAlbums when neither the relatives page nor the fallback page holds an album
// list.
const QString kNotAllowed = QString::fromUtf8(QT_TRANSLATE_NOOP(
    "ReaderTexts",
    "错误原因：\n1.你没有登录你的人人帐号(在登录菜单里登录,登录时需要勾上下次自动登录)\n2.你没有该相册的访问权限."));
const QString kRenrenPasswordQuestion = QString::fromUtf8(QT_TRANSLATE_NOOP("ReaderTexts", "加密相册,是否输入密码"));
// Stands before the title on an album's page. ReadOneAlbum and OpenAlbum both skip to it first, so
// that an earlier "<h1>" is not taken for the title.
const QString kAlbumInfo = QStringLiteral("class=\"ablum-infor\">");
// Serves twice in ReadUserAlbums: its presence tells that a first page holds an album list, and
// its place is where that list ends.
const QString kFirstPage = QStringLiteral("first-page clearfix");
// The albums one page after the first lists.
constexpr int kAlbumsPerPage = 40;

PageFetcher RenrenPages(ReaderHost &host) { return PageFetcher(host, TEXT_INFLATE | TEXT_UTF8); }

// An encrypted album asks for its password first; false when the user
// declined.
bool PasswordGiven(ReaderHost &host, const ST_PERLISTRECORD &album)
{
    // ReadUserAlbums sets this bit when a listed name carries the password mark. The "?" appended
    // below gives the cut a mark to find in an address without a query: ".../album-2" and
    // ".../album-2?a=1" both become ".../album-2/private".
    if (!(album.access & ACCESS_PASSWORD))
        return true;
    // The password page lies below the album's address, not its query.
    return AskThenLogin(host, kRenrenPasswordQuestion,
                        TextBefore(album.listUrl + u'?', QStringLiteral("?")) + QStringLiteral("/private"));
}

// An album's own page, which both picture readers read first: the page,
// a cursor just after the title and the title, which names the album.
struct AlbumPage {
    explicit AlbumPage(ReaderHost &host) : fetcher(RenrenPages(host)) {}
    // Kept with the page because the picture readers go on fetching with it after OpenAlbum.
    PageFetcher fetcher;
    // The cursor runs over this text, so it must stay alive and unchanged for as long as `cut` is
    // used.
    PageText text;
    TextCursor cut{QStringView()};
    // Already made fit for a file name; the picture readers use it as the title of photos that
    // have none.
    QString name;
};

// Asks an encrypted album's password first, then reads the album's page
// into `opened` and renames the album after its title. False when the user
// declined or the page cannot be had.
bool OpenAlbum(ReaderHost &host, int albumIndex, AlbumPage &opened)
{
    if (!PasswordGiven(host, host.Album(albumIndex)))
        return false;
    if (!opened.fetcher.Fetch(host.Album(albumIndex).listUrl, opened.text) || opened.text.isEmpty())
        return false;
    opened.cut = TextCursor(opened.text);
    opened.cut.SkipPast(kAlbumInfo);
    opened.name = opened.cut.Take(QStringLiteral("<h1>"), QStringLiteral("<span"));
    // Cleaned before the rename, so the album and the pictures that borrow its name carry the same
    // text.
    MakeFileName(opened.name, kTimeStampName, true);
    host.RenameAlbum(albumIndex, opened.name);
    return true;
}

// Adds exactly one album, from the page of a typed album address. There is no page loop, as the
// record needs only the title and the count.
void ReadOneAlbum(const QString &address, ReaderHost &host)
{
    PageFetcher page = RenrenPages(host);
    PageText text;
    if (!page.Fetch(address, text) || text.isEmpty())
        return; // an empty answer is no album page either

    // The owner is the first item of the navigation; a visitor on an own
    // album sees "my albums" there and is named by the guest field.
    const QString nav = CutBetween(text, QStringLiteral("class=\"nav-tabs\">"), QStringLiteral("</ul>"));
    // The item can hold a link around the name, so tags are stripped before the comparison with
    // the "my albums" text below.
    QString ownerName = StripTags(CutBetween(nav, QStringLiteral("<li>"), QStringLiteral("</li>"))).trimmed();
    if (ownerName == u"我的相册")
        ownerName = CutBetween(text, QStringLiteral("guestName\" value=\""), kQuote);
    host.SetOwnerName(ownerName);

    TextCursor cut(text);
    cut.SkipPast(kAlbumInfo);
    ST_PERLISTRECORD album;
    album.name = cut.Take(QStringLiteral("<h1>"), QStringLiteral("<span"));
    // The owner name is already set when the reader gives up here; only the album is left out.
    if (album.name.size() > 300)
        return; // an error page, not an album
    // CutRenrenOwner has removed the query, so this is the bare path that the picture readers
    // build their addresses on.
    album.listUrl = address;
    // A page showing "(25张" after the tag gives 25.
    album.picCount = cut.TakeNumber(QStringLiteral("\">("), QStringLiteral("张"));
    AddAlbumAndGoOn(host, album);
}

// Lists a user's albums: page 1 is the normal relatives page, later ones come from its ajax
// address. Only page 1 is checked for an album list, and only page 1 can be replaced by the
// fallback page.
void ReadUserAlbums(const QString &userId, ReaderHost &host)
{
    PageFetcher page = RenrenPages(host);
    const QString site = hosts::kRenrenPhotoSite + QStringLiteral("/photo/") + userId;
    PageLoop loop;
    // The offset counts albums, not pages: page 2 asks for offset=40&limit=40, page 3 for
    // offset=80&limit=40.
    loop.address = [&site](const PageAt &at) {
        return at.number == 1 ? site + QStringLiteral("/album/relatives?curpage=1")
                              : site
                                    + QStringLiteral("/album/relatives/ajax?offset=%1&limit=%2")
                                          .arg(kAlbumsPerPage * (at.number - 1))
                                          .arg(kAlbumsPerPage);
    };
    ReadPages(page, host, loop, [&](ListPage &listPage) {
        if (listPage.number == 1 && !listPage.text.contains(kFirstPage)) {
            // Users whose relatives page is not there have every album on
            // the fallback page.
            if (!page.Fetch(site + QStringLiteral("?from=homeleft&__view=async-html"), listPage.text)
                || listPage.text.isEmpty())
                return kEndList;
            // The message is for a page that arrived without a list; a fallback page that could
            // not be fetched ends the reading silently.
            if (!listPage.text.contains(kFirstPage)) {
                host.ShowMessage(kNotAllowed, QString(), BOX_OK);
                return kEndList;
            }
            // The offset addresses continue the relatives list, not this page, so no further page
            // may be asked for.
            listPage.more = false;
        }
        // Made only now because the fallback fetch may have replaced the text; an earlier cursor
        // would stand on the old page.
        TextCursor cut(listPage.text);
        // The title comes before the list in the page, so it has to be taken before the cursor
        // skips ahead.
        if (listPage.number == 1)
            host.SetOwnerName(cut.Take(QStringLiteral("<title>人人网 - "), QStringLiteral("的相册</title>")));
        cut.SkipPast(QStringLiteral("class=\"album-list"));
        cut.SkipPast(QStringLiteral("<ul"));
        // Keeps "<li>" items after the paging mark from being read as albums.
        cut.CutBefore(kFirstPage);

        return AddAlbumItems(
            host, cut.Rest(), QStringLiteral("<li>"), [](QStringView, TextCursor &item, ST_PERLISTRECORD &album) {
                // Each Take moves the cursor on, so the fields are read in the order in which the
                // page gives them: address, cover, count, name.
                album.listUrl = item.Take(QStringLiteral("href=\""), kQuote);
                album.cover = item.Take(QStringLiteral("data-src=\""), kQuote);
                album.picCount = item.TakeNumber(QStringLiteral("photo-num\">"), QStringLiteral("</div>"));
                album.name = item.Take(QStringLiteral("album-name\">"), QStringLiteral("</span>"));
                // A name that still holds one of these class marks belongs to a special album,
                // whose markup is replaced by a fixed name: portraits, phone pictures or encrypted
                // album. An encrypted album gets its real title later, when OpenAlbum renames it.
                if (FirstMatchPastStart(album.name, QStringLiteral("class=\"userhead\""))) {
                    album.name = QStringLiteral("头像相册");
                } else if (FirstMatchPastStart(album.name, QStringLiteral("class=\"phone"))) {
                    album.name = QStringLiteral("手机相册");
                } else if (FirstMatchPastStart(album.name, QStringLiteral("class=\"password"))) {
                    album.name = QStringLiteral("加密相册");
                    // Without this flag PasswordGiven would let the album through unasked.
                    album.access = ACCESS_PASSWORD;
                }
                return true;
            });
    });
}

} // namespace

} // namespace renren

OwnerCut CutRenrenOwner(const QString &typed)
{
    OwnerCut cut;
    QString owner = typed;
    if (FirstMatchPastStart(owner, QStringLiteral("/album-"))) {
        // The picture readers append paths to this address, so the query goes.
        CutBefore(owner, QStringLiteral("?"));
        cut.subKind = SUB_RENREN;
        cut.owner = owner;
        return cut;
    }
    if (owner.contains(hosts::kRenrenZhanHost)) {
        cut.subKind = SUB_RENREN_ZHAN;
        // Kept whole, query included, because the zhan list reader looks for "tagId=" in it.
        cut.owner = owner;
        return cut;
    }
    // Must be read before the cuts below remove the host from the text.
    const bool publicPage = owner.contains(hosts::kRenrenPageHost);
    cut.subKind = SUB_RENREN;
    // Has to come before the cut at "?": "profile.php?id=123" would otherwise lose its id. Here it
    // leaves "123".
    SkipPast(owner, QStringLiteral("id="), true);
    for (const char *marker : {"?", "/album", "/profile", "/channel-"})
        CutBefore(owner, QString::fromLatin1(marker));
    // A bare name or number has no slash and is kept as it is.
    const qsizetype slash = owner.lastIndexOf(u'/');
    if (slash > 0)
        owner = owner.mid(slash + 1);
    // Digits are taken as the id without any fetch. When the lookup fails, `read` tells the caller
    // that there is nothing to read, and the owner stays empty.
    if (!IsAllDigits(owner) && !renren::LookUpRenrenId(owner, publicPage, owner)) {
        cut.read = false;
        return cut;
    }
    cut.owner = owner.trimmed();
    return cut;
}

// Uses the same "/album-" test as CutRenrenOwner; the two must stay alike, or an album address
// would be read as a user id.
void GetRenrenAlbumList(const QString &owner, ReaderHost &host)
{
    if (FirstMatchPastStart(owner, QStringLiteral("/album-")))
        renren::ReadOneAlbum(owner, host);
    else
        renren::ReadUserAlbums(owner, host);
}

void GetRenrenPicList(ReaderHost &host, int albumIndex)
{
    // A copy taken before OpenAlbum renames the album; only its address is used below, the new
    // name comes from `opened`.
    const ST_PERLISTRECORD album = host.Album(albumIndex);
    renren::AlbumPage opened(host);
    if (!renren::OpenAlbum(host, albumIndex, opened))
        return;
    PageFetcher &page = opened.fetcher;
    const QString &albumName = opened.name;

    // For ".../photo/1/album-2?a=1" the base is ".../photo/1/album-2" and the site ".../photo/1".
    // The mark is appended each time so that the cut finds one. The loop counts pages from 1, the
    // address from 0.
    const QString base = TextBefore(album.listUrl + u'?', QStringLiteral("?"));
    const QString site = TextBefore(base + QStringLiteral("/album-"), QStringLiteral("/album-"));
    PageLoop loop(PageList::Pictures);
    loop.address = [&base](const PageAt &at) {
        return base + QStringLiteral("/bypage/ajax?curPage=%1&pagenum=65535").arg(at.number - 1);
    };
    ReadPages(page, host, loop, [&](ListPage &listPage) {
        const QString &referer = listPage.url;
        const QString marker = QStringLiteral("\"position\":");
        return AddPictureItems(
            host, albumIndex, listPage.text, marker, [&](QStringView, TextCursor &item, PictureItem &picture) {
                QString address = Unslash(item.Take(QStringLiteral("\"largeUrl\":\""), kQuote));
                picture.title = JsonText(item.Take(QStringLiteral("\"title\":\""), kQuote));
                if (picture.title.isEmpty())
                    picture.title = albumName;
                // Addresses that are not already large ones are looked up on
                // the photo's large page; the listed one stays when that fails.
                if (!address.contains(QStringLiteral("original_")) && !address.contains(QStringLiteral("xlarge_"))) {
                    const QString photoId = item.Peek(QStringLiteral("\"photoId\":\""), kQuote);
                    PageText large;
                    FetchOptions largeOptions;
                    // Set because the listed address can stand in when this page fails.
                    largeOptions.hasFallback = true;
                    if (page.Fetch(site + QStringLiteral("/photo-") + photoId + QStringLiteral("/large?xtype=album"),
                                   large, largeOptions)
                        && FirstMatchPastStart(large, QStringLiteral("class=\"photoes-box\">"))) {
                        TextCursor largeCut(large);
                        // Runs on to the last such box on the page; the picture is the first "src"
                        // after it.
                        while (largeCut.SkipPast(QStringLiteral("class=\"photoes-box\">"))) {}
                        address = largeCut.Take(QStringLiteral("src=\""), kQuote);
                    }
                }
                picture.url = address;
                // The referer is the listing's address, also for a picture found on its large
                // page.
                picture.referer = referer;
                return true;
            });
    });
}

// Starts from the first photo link on the album's page and lets each photo page name the next one
// to fetch.
void GetRenrenPicListByLink(ReaderHost &host, int albumIndex)
{
    renren::AlbumPage opened(host);
    if (!renren::OpenAlbum(host, albumIndex, opened))
        return;
    PageFetcher &page = opened.fetcher;
    const QString &albumName = opened.name;
    TextCursor &cut = opened.cut;
    // Goes on from just after the title, where OpenAlbum left the cursor.
    cut.SkipPast(QStringLiteral("data-info=\"{album:'"));
    QString link = cut.Take(QStringLiteral("href=\""), kQuote);

    // Each photo page lists its neighbours with their positions; the walk
    // takes only positions below the last one taken, down to 1, so no photo
    // comes twice and the walk cannot go round in circles.
    int limit = 6553500;
    PageLoop loop(PageList::Pictures);
    // Captured by reference: the item loop below changes `link`, and that decides which page is
    // fetched next.
    loop.address = [&link](const PageAt &) { return link; };
    ReadPages(page, host, loop, [&](ListPage &listPage) {
        const QString &referer = listPage.url;
        TextCursor rest(listPage.text);
        if (!rest.SkipPast(QStringLiteral("\"list\":")))
            return 0;
        int taken = 0;
        for (PagePart photo : Items(rest.Rest(), QStringLiteral("\"position\":"))) {
            const int position = LeadingNumber(TextBefore(photo, QStringLiteral(",")));
            // With 5, 4, 3 on one page all three are taken and the limit becomes 3; a next page
            // with 4, 3, 2 then adds only 2.
            if (position >= limit)
                continue;
            limit = position;
            ++taken;
            TextCursor item(photo);
            QString title = JsonText(item.Take(QStringLiteral("\"originTitle\":\""), kQuote));
            if (title.isEmpty())
                title = albumName;
            // Stands before the link and the larger address in the item, so it is taken in passing
            // and used only when "xLargeUrl" is empty.
            const QString large = item.Take(QStringLiteral("\"largeurl\":\""), kQuote);
            // After the loop this is the link of the lowest position taken, where the walk goes
            // on.
            link = Unslash(item.Take(QStringLiteral("\"link\":\""), kQuote));
            QString address = item.Take(QStringLiteral("\"xLargeUrl\":\""), kQuote);
            if (address.isEmpty())
                address = large;
            if (!AddPictureAndGoOn(host, Unslash(address), title, referer, albumIndex))
                return kEndList;
            // Position 1 is the end of the album. The count is still returned, so this page's
            // pictures are reported.
            if (position <= 1) {
                listPage.more = false;
                break;
            }
        }
        return taken;
    });
}

namespace renren {

namespace {

// Shown through translation (SiteHintText) by the front ends.
const QString kZhanHint = QString::fromUtf8(QT_TRANSLATE_NOOP(
    "SiteHints", "1、没有获取到相册，需要你在登录菜单里登录一个人人帐号(登录时勾上下次自动登录)后重新获取"));

} // namespace

} // namespace renren

const SiteDescriptor &RenrenSite()
{
    // Built once, on the first call, so the returned reference stays valid for the rest of the
    // run.
    static const SiteDescriptor site = [] {
        SiteDescriptor site{Renren,
                            QStringLiteral("renren"),
                            QString::fromUtf8(QT_TRANSLATE_NOOP("SiteNames", "人人")),
                            {hosts::kRenrenDomain}};
        site.cutter = CutRenrenOwner;
        // The last reader of an entry is the one tried when the reader before it added no picture;
        // zhan has none.
        site.pairs = {
            {SUB_RENREN, QStringLiteral("albums"), GetRenrenAlbumList, GetRenrenPicList, GetRenrenPicListByLink},
            {SUB_RENREN_ZHAN, QStringLiteral("zhan"), GetRenrenZhanAlbumList, GetRenrenZhanPicList, nullptr},
        };
        site.emptyListHint = renren::kZhanHint;
        site.hintSubKind = SUB_RENREN_ZHAN;
        site.logins = {{QString::fromUtf8(QT_TRANSLATE_NOOP("SiteNames", "人人")), hosts::kLoginRenren}};
        site.pageFolder = QStringLiteral("renren");
        // The first two are cut without a lookup: one holds "/album-", the other leaves the digits
        // 123.
        site.examples = {
            {QStringLiteral("http://photo.renren.com/photo/1/album-2"), QStringLiteral("albums")},
            {QStringLiteral("http://www.renren.com/profile.php?id=123"), QStringLiteral("albums")},
            {QStringLiteral("http://zhan.renren.com/club"), QStringLiteral("zhan")},
        };
        site.pairPageFolders = {{SUB_RENREN_ZHAN, QStringLiteral("renren_zhan")}};
        return site;
    }();
    return site;
}

} // namespace kestrel
