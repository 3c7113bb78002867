/*
 * Reads Sina blogs in two ways, as photo albums or as a list of articles, and describes the site
 * that also covers Weibo. CutSinaOwner picks the way from the typed address. A blog album is a
 * photo category whose pages are walked for pictures; an article is an album that yields a single
 * picture. Both paged readers recognise a following page by the same link text, and the Weibo
 * readers are only registered here.
 */
#include "sites/sina.h"

#include "sites/reader_kit.h"
#include "sites/site_descriptor.h"
#include "sites/site_hosts.h"
#include "sites/weibo.h"
#include "sites/weibo_today.h"
#include "web/text_decode.h"

#include <QCoreApplication>

namespace kestrel {

namespace sina {

namespace {

const QString kSinaNextPage = QStringLiteral("\">下一页");

// The blog's title, as the head of every blog page shows it.
QString BlogTitle(TextCursor &cut)
{
    // Moves the cursor past the title, and both list readers go on from there; the title must
    // therefore be read before anything that follows it.
    return StripTags(cut.Take(QStringLiteral("blogtitle\">"), QStringLiteral("</"))).trimmed();
}

} // namespace

} // namespace sina

// Tests for an article first, then for Weibo, and takes everything else as a blog address. The
// Weibo picture wall is never chosen here; the descriptor names it as a fallback.
OwnerCut CutSinaOwner(const QString &typed)
{
    OwnerCut cut;
    if (FirstMatchPastStart(typed, QStringLiteral("/s/"))) {
        // An article address: the owner is what precedes its last "_".
        cut.subKind = SUB_SINA_ARTICLE;
        // ".../s/articlelist_1_0_1.html" becomes ".../s/articlelist_1_0", to which
        // GetSinaArticleList adds a page number again. Without an underscore the owner is empty.
        const qsizetype underscore = typed.lastIndexOf(u'_');
        cut.owner = underscore >= 0 ? typed.left(underscore) : QString();
    } else if (FirstMatchPastStart(typed, hosts::kWeiboDomain)) {
        cut.subKind = SUB_WEIBO;
        cut.owner = typed;
    } else {
        cut.subKind = SUB_SINA;
        cut.owner = typed;
    }
    return cut;
}

// Needs two fetches: the blog page gives the title and the user id, and the id then opens the
// photo service's category list.
void GetSinaAlbumList(const QString &owner, ReaderHost &host)
{
    PageFetcher page(host, TEXT_INFLATE | TEXT_UTF8);
    PageText text;
    if (!page.Fetch(owner, text) || text.isEmpty())
        return;
    TextCursor cut(text);
    host.SetOwnerName(sina::BlogTitle(cut));
    // A link such as "articlelist_1_0_1.html" gives the id 1.
    const QString userId = cut.Take(QStringLiteral("articlelist_"), QStringLiteral("_"));
    host.SetOwnerId(userId);

    PageText categories;
    if (!page.Fetch(hosts::kSinaBlogPhotoService + QStringLiteral("/services/ctg_list_ctg.php?format=gsonv&uid=")
                        + userId,
                    categories)
        || categories.isEmpty())
        return;
    const QString marker = QStringLiteral("\"category\":\"");
    AddAlbumItems(host, categories, marker, [](QStringView item, TextCursor &entry, ST_PERLISTRECORD &album) {
        // The item starts right after the marker, inside the name's quotes, so the name is its
        // leading text. The other fields come from the cursor, in the order of the answer.
        album.name = JsonText(TextBefore(item, QStringLiteral("\",")));
        if (album.name.isEmpty())
            return false;
        album.picCount = entry.TakeNumber(QStringLiteral("pic_cnt\":\""), kQuote);
        // Slashes come escaped in this answer. The plain address is needed because GetSinaPicList
        // appends "/page1", "/page2" and so on.
        album.listUrl = Unslash(entry.Take(QStringLiteral("ctg_url\":\""), kQuote));
        album.cover = Unslash(entry.Take(QStringLiteral("big_url\":\""), kQuote));
        return true;
    });
}

void GetSinaPicList(ReaderHost &host, int albumIndex)
{
    const ST_PERLISTRECORD album = host.Album(albumIndex);
    PageFetcher page(host, TEXT_INFLATE | TEXT_UTF8);
    PageLoop loop(PageList::Pictures);
    loop.address = [&album](const PageAt &at) { return album.listUrl + QStringLiteral("/page%1").arg(at.number); };
    loop.nextMarkers = {sina::kSinaNextPage};
    ReadPages(page, host, loop, [&](ListPage &listPage) {
        const QString marker = QStringLiteral("class=\"pt_border\"");
        return AddPictureItems(host, albumIndex, listPage.text, marker,
                               [](QStringView, TextCursor &cut, PictureItem &picture) {
                                   picture.url = cut.Take(QStringLiteral("src=\""), kQuote);
                                   // The page lists small pictures; changing this part of the path
                                   // asks for another size. The odd spelling is part of the
                                   // address and must stay.
                                   picture.url.replace(QStringLiteral("/small/"), QStringLiteral("/orignal/"));
                                   picture.url.remove(QStringLiteral("amp"));
                                   picture.title = cut.Take(QStringLiteral("title=\""), kQuote);
                                   return true;
                               });
    });
}

void GetSinaArticleList(const QString &owner, ReaderHost &host)
{
    PageFetcher page(host, TEXT_INFLATE | TEXT_UTF8);
    // Kept outside the page loop because page 1 may change it, and the later pages must use the
    // same choice.
    QString marker = QStringLiteral("class=\"atc_title\">");
    PageLoop loop;
    // Puts back the ending that CutSinaOwner removed, so reading starts at page 1 even when a
    // later page was typed.
    loop.address = [&owner](const PageAt &at) { return owner + QStringLiteral("_%1.html").arg(at.number); };
    loop.nextMarkers = {sina::kSinaNextPage};
    ReadPages(page, host, loop, [&](ListPage &listPage) {
        TextCursor cut(listPage.text);
        if (listPage.number == 1) {
            host.SetOwnerName(sina::BlogTitle(cut));
            // Some blog layouts mark their list items otherwise; the first
            // page tells which one this blog uses.
            if (Items(cut.Rest(), marker).isEmpty())
                marker = QStringLiteral("class=\"SG_j_linedot");
        }
        return AddAlbumItems(host, cut.Rest(), marker, [](QStringView, TextCursor &entry, ST_PERLISTRECORD &album) {
            // Peek leaves the cursor in place, so title and address may come in either order.
            album.name = entry.Peek(QStringLiteral("title=\""), kQuote);
            if (album.name.isEmpty())
                return false;
            album.listUrl = entry.Peek(QStringLiteral("href=\""), kQuote);
            // The article list does not tell how many pictures an article has.
            album.picCount = -1;
            return true;
        });
    });
}

// Adds the first picture of the article only. The page is fetched without the UTF-8 flag the other
// readers here set; only an address is taken from it, and the title comes from the album record.
void GetSinaArticlePicList(ReaderHost &host, int albumIndex)
{
    const ST_PERLISTRECORD album = host.Album(albumIndex);
    PageFetcher page(host, TEXT_INFLATE);
    FetchOptions content;
    content.beginMarker = "class=\"articalContent";
    content.endMarker = "class=\"shareUp\">";
    PageText text;
    if (!page.Fetch(album.listUrl, text, content) || text.isEmpty())
        return;

    // Pictures stand in the content in one of two forms; when the two
    // counts differ, the lazy-loading form is the one every picture has.
    const QString link = QStringLiteral("&url=");
    const QString lazy = QStringLiteral("real_src =\"");
    // With 3 of each form the link form is used; with 2 links and 5 lazy ones, the lazy form.
    const QList<PagePart> pieces = Items(text, CountOf(text, link) != CountOf(text, lazy) ? lazy : link);
    if (pieces.isEmpty())
        return;
    // The piece begins right after the marker, so the address is everything up to the next quote.
    QString address = TextBefore(pieces.first(), kQuote);
    // Any of the three size parts is exchanged for the same path part that GetSinaPicList uses.
    for (const char *size : {"/middle/", "/bmiddle/", "/mw690/"})
        address.replace(QString::fromLatin1(size), QStringLiteral("/orignal/"));
    AddPictureAndGoOn(host, address, album.name, QString(), albumIndex);
}

namespace sina {

namespace {

// Shown through translation (SiteHintText) by the front ends.
const QString kSinaHint = QString::fromUtf8(
    QT_TRANSLATE_NOOP("SiteHints", "没有获取到相册，请在登录菜单里登录新浪(微博)帐号后重试,登录时勾上下次自动登录"));

} // namespace

} // namespace sina

const SiteDescriptor &SinaSite()
{
    // Built once, on the first call; callers may keep the reference.
    static const SiteDescriptor site = [] {
        SiteDescriptor site{Sina,
                            QStringLiteral("sina"),
                            QString::fromUtf8(QT_TRANSLATE_NOOP("SiteNames", "新浪/微博")),
                            {hosts::kSinaDomain, hosts::kWeiboDomain}};
        site.cutter = CutSinaOwner;
        site.pairs = {
            {SUB_SINA, QStringLiteral("blog"), GetSinaAlbumList, GetSinaPicList, nullptr},
            {SUB_SINA_ARTICLE, QStringLiteral("article"), GetSinaArticleList, GetSinaArticlePicList, nullptr},
            {SUB_WEIBO, QStringLiteral("weibo"), GetWeiboAlbumList, GetWeiboPicList, nullptr},
            {SUB_WEIBO_TODAY, QStringLiteral("weibo_today"), GetWeiboTodayAlbumList, GetWeiboTodayPicList, nullptr},
        };
        // The picture wall is reached through these two settings, which place it after the Weibo
        // albums.
        site.fallbackSubKind = SUB_WEIBO_TODAY;
        site.fallbackAfter = SUB_WEIBO;
        site.stepNames = {{SUB_WEIBO, QT_TRANSLATE_NOOP("StatusTexts", "微博相册")},
                          {SUB_WEIBO_TODAY, QT_TRANSLATE_NOOP("StatusTexts", "微博图片墙")}};
        site.emptyListHint = sina::kSinaHint;
        site.logins = {
            {QString::fromUtf8(QT_TRANSLATE_NOOP("SiteNames", "新浪微博")), hosts::kLoginWeibo, false, true}};
        site.pageFolder = QStringLiteral("sina");
        // Each address must be cut to the pair named beside it: "/u/1" on the blog host has
        // neither "/s/" nor the Weibo domain, so it stays a blog.
        site.examples = {
            {QStringLiteral("http://blog.sina.com.cn/u/1"), QStringLiteral("blog")},
            {QStringLiteral("http://blog.sina.com.cn/s/articlelist_1_0_1.html"), QStringLiteral("article")},
            {QStringLiteral("http://weibo.com/u/1"), QStringLiteral("weibo")},
        };
        site.pairPageFolders = {{SUB_WEIBO, QStringLiteral("weibo")}, {SUB_WEIBO_TODAY, QStringLiteral("weibo_today")}};
        return site;
    }();
    return site;
}

} // namespace kestrel
