/*
 * Lists the posts of a zhan site as albums and gives each album one picture. The list reader takes
 * the site's id and name from the typed address and its page, then walks archive pages, either one
 * run for a tag or one run per month. Each post becomes an address of its own, which
 * GetRenrenZhanPicList later fetches to find the post's first picture.
 */
#include "sites/renren_zhan.h"

#include "sites/reader_kit.h"
#include "sites/site_hosts.h"

namespace kestrel {

namespace renren_zhan {

namespace {

// The archive pages are script text: their quotes and slashes come escaped.
const QString kPost = QStringLiteral("<div id=\\\"");

// An empty month selects the tag archive, any other the time archive. tagPart is either empty or a
// whole "&tag_id=..." piece, as it is put straight after the site id. Pages count from 0, so the
// caller passes its page number less one.
QString ArchivePage(const QString &siteId, const QString &tagPart, const QString &month, int page)
{
    if (month.isEmpty())
        return hosts::kRenrenZhanAddress
               + QStringLiteral("/archive/archiveByTag?site_id=%1%2&page=%3").arg(siteId, tagPart).arg(page);
    return hosts::kRenrenZhanAddress
           + QStringLiteral("/archive/archiveByTime?site_id=%1%2&month=%3&page=%4")
                 .arg(siteId, tagPart, month)
                 .arg(page);
}

} // namespace

} // namespace renren_zhan

void GetRenrenZhanAlbumList(const QString &owner, ReaderHost &host)
{
    PageFetcher page(host, TEXT_INFLATE | TEXT_UTF8);
    PageText text;
    if (!page.Fetch(owner, text) || text.isEmpty())
        return;

    QString siteName = owner;
    SkipPast(siteName, QStringLiteral("com/"), true);
    CutBefore(siteName, QStringLiteral("?"));
    siteName = siteName.trimmed();
    const QString siteId = CutBetween(text, QStringLiteral("site_id="), QStringLiteral("\""));
    QString tagId;
    if (FirstMatchPastStart(owner, QStringLiteral("tagId="))) {
        // 6 is the length of "tagId="; a parameter after the tag is cut off at "&".
        tagId = owner.mid(owner.indexOf(QStringLiteral("tagId=")) + 6);
        CutBefore(tagId, QStringLiteral("&"));
    }
    host.SetOwnerName(CutBetween(text, QStringLiteral("name:'"), QStringLiteral("'")));
    host.SetOwnerId(siteId);
    host.SetCurrentAlbum(tagId);

    // A tag is read as one run of pages; a whole site month by month, the
    // months as its time control lists them.
    QString tagPart;
    QStringList months;
    if (!tagId.isEmpty()) {
        const QString tagItem = CutBetween(text, QStringLiteral("class=\"s\""), QStringLiteral("</li>"));
        TextCursor tag(tagItem);
        host.SetSubFolderName(tag.Take(QStringLiteral(">"), QStringLiteral("<")));
        tagPart = QStringLiteral("&tag_id=") + tagId;
        // One empty month makes the loop below run once, and ArchivePage then picks the tag
        // address.
        months.append(QString());
    } else {
        PageText archive;
        if (!page.Fetch(hosts::kRenrenZhanAddress + QStringLiteral("/archive?site_id=") + siteId, archive)
            || archive.isEmpty())
            return;
        TextCursor control(archive);
        control.SkipPast(QStringLiteral("class=\"time_control"));
        // Limits the search to the time control, so that a "mark" attribute further down is not
        // read as a month.
        control.CutBefore(QStringLiteral("</section>"));
        for (PagePart mark : Items(control.Rest(), QStringLiteral("mark=\"")))
            months.append(TextBefore(mark, QStringLiteral("\"")));
    }

    // A month whose pages fail or end goes on with the next month.
    for (const QString &month : months) {
        PageLoop loop;
        loop.address = [&](const PageAt &at) {
            return renren_zhan::ArchivePage(siteId, tagPart, month, at.number - 1);
        };
        const PageLoopResult read = ReadPages(page, host, loop, [&](ListPage &listPage) {
            return AddAlbumItems(
                host, listPage.text, renren_zhan::kPost,
                [&](QStringView post, TextCursor &cut, ST_PERLISTRECORD &album) {
                    // The item begins inside the id attribute: "feed123" followed by the escaped
                    // quote gives 123, and the album's address ends in "?gid=123&ajax=true".
                    const QString postId = TextBefore(post, QStringLiteral("\\\"")).remove(QStringLiteral("feed"));
                    album.listUrl = hosts::kRenrenZhanAddress + u'/' + siteName + QStringLiteral("?gid=") + postId
                                    + QStringLiteral("&ajax=true");
                    album.name = JsonText(cut.Take(QStringLiteral("class=\\\"title\\\">"), QStringLiteral("<\\/")));
                    // The archive gives no picture count for a post.
                    album.picCount = -1;
                    return true;
                });
        });
        // Some results end the whole reader, not just this month; without this check the next
        // month would start all the same.
        if (EndsReader(read))
            return;
    }
}

void GetRenrenZhanPicList(ReaderHost &host, int albumIndex)
{
    const ST_PERLISTRECORD album = host.Album(albumIndex);
    PageFetcher page(host, TEXT_INFLATE | TEXT_UTF8);
    FetchOptions post;
    // Only the post's main part is wanted, so that images elsewhere on the page are not found
    // first.
    post.beginMarker = "id=\"main-wrap\"";
    post.endMarker = "class=\"ccagreement\">";
    PageText text;
    if (!page.Fetch(album.listUrl, text, post) || text.isEmpty())
        return;

    const QString photo = QStringLiteral("class=\"photo\">");
    // Photo boxes are preferred; a post without any falls back to its plain image tags. Either way
    // only the first piece is used.
    const QList<PagePart> pieces = Items(text, CountOf(text, photo) > 0 ? photo : QStringLiteral("<img"));
    if (pieces.isEmpty())
        return;
    TextCursor cut(pieces.first());
    // "data-src" is asked first, and plain "src" counts only when it gives nothing.
    QString address = cut.Take(QStringLiteral("data-src=\""), QStringLiteral("\""));
    if (address.isEmpty())
        address = cut.Take(QStringLiteral("src=\""), QStringLiteral("\""));
    AddPictureAndGoOn(host, address, album.name, album.listUrl, albumIndex);
}

} // namespace kestrel
