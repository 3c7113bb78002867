#include "sites/poco.h"

#include "sites/reader_kit.h"
#include "sites/site_descriptor.h"
#include "sites/site_hosts.h"
#include "web/text_misc.h"

namespace kestrel {

namespace poco {

namespace {

const int kPocoTextFlags = TEXT_INFLATE; // pages in the ANSI code page
const QString kPocoNextPage = QStringLiteral("title=\"下一页\">");

// The owner's name as page 1 gives it, cleaned for a folder name.
void TakeOwnerName(TextCursor &page, ReaderHost &host)
{
    // Taking the name also moves the caller's cursor past it, so the entries are then looked for
    // in the text behind the name.
    SetCleanOwnerName(host, page.Take(QStringLiteral("userName:'"), QStringLiteral("'")));
}

// The pages of every paged POCO list: page n is `address` followed by n,
// and the next page follows while a page offers one.
void ReadPocoListPages(ReaderHost &host, PageList list, const QString &address, const PageReader &readPage)
{
    PageFetcher page(host, kPocoTextFlags);
    PageLoop loop(list);
    // Album pages whose entries are all untitled still link the next page.
    loop.endWithoutItems = list == PageList::Pictures;
    loop.address = [&address](const PageAt &at) { return address + QString::number(at.number); };
    loop.nextMarkers = {kPocoNextPage};
    ReadPages(page, host, loop, readPage);
}

} // namespace

} // namespace poco

// An album address ending in "user_id=123&p=2" gives "123", and so does one ending in
// "user_id-123.htm"; the cuts at "&" and "." remove what follows the id. The owner name is not set
// here, since the album readers take it from page 1.
OwnerCut CutPocoOwner(const QString &typed)
{
    OwnerCut cut;
    QString owner = typed;
    if (FirstMatchPastStart(owner, QStringLiteral("/album")) || FirstMatchPastStart(owner, QStringLiteral("/theme"))) {
        cut.subKind = SUB_POCO;
        SkipPast(owner, QStringLiteral("user_id-"), true);
        SkipPast(owner, QStringLiteral("user_id="), true);
        CutBefore(owner, QStringLiteral("&"));
        CutBefore(owner, QStringLiteral("."));
    } else {
        cut.subKind = SUB_POCO_PAGE;
        // GetPocoPageAlbumList appends its own "&p=" and page number, so a page number already
        // typed has to go under another name: "id=7&p=3" becomes "id=7&zel=3", and the first
        // request ends in "&zel=3&p=1".
        owner.replace(QStringLiteral("p="), QStringLiteral("zel="));
    }
    cut.owner = owner;
    return cut;
}

void GetPocoAlbumList(const QString &owner, ReaderHost &host)
{
    const QString address = hosts::kPocoUserHost + QStringLiteral("/album/album_show_all.htx&user_id=") + owner;
    poco::ReadPocoListPages(host, PageList::Albums, address + QStringLiteral("&p="), [&](ListPage &listPage) {
        TextCursor page(listPage.text);
        if (listPage.number == 1)
            poco::TakeOwnerName(page, host);
        const QString marker = QStringLiteral("class=\"img_box\">");
        return AddAlbumItems(
            host, page.Rest(), marker, [&owner](QStringView, TextCursor &cut, ST_PERLISTRECORD &album) {
                album.picCount = -1;
                // The first quoted value names the album's handler: a password
                // album's holds "pwd".
                if (FirstMatchPastStart(cut.Take(QStringLiteral("'"), QStringLiteral("'")), QStringLiteral("pwd")))
                    album.access = ACCESS_PASSWORD;
                const QString setHash = cut.Take(QStringLiteral(", '"), QStringLiteral("'"));
                album.listUrl = hosts::kPocoUserHost + QStringLiteral("/album/album_show_photo_list.php?user_id=")
                                + owner + QStringLiteral("&set_hash=") + setHash;
                album.cover = cut.Take(QStringLiteral("src=\""), kQuote);
                album.name = cut.Take(QStringLiteral("title=\""), kQuote);
                return !album.name.isEmpty();
            });
    });
}

void GetPocoPicList(ReaderHost &host, int albumIndex)
{
    const ST_PERLISTRECORD album = host.Album(albumIndex);
    poco::ReadPocoListPages(
        host, PageList::Pictures, album.listUrl + QStringLiteral("&do=Plist&p="), [&](ListPage &listPage) {
            const QString marker = QStringLiteral("class=\"img_box\">");
            return AddPictureItems(host, albumIndex, listPage.text, marker,
                                   [&album](QStringView, TextCursor &cut, PictureItem &picture) {
                                       // "_165." marks the thumbnail of the original.
                                       picture.url = cut.Take(QStringLiteral("src=\""), kQuote);
                                       picture.url.replace(QStringLiteral("_165."), QStringLiteral("."));
                                       picture.title = cut.Take(QStringLiteral("title=\""), kQuote).trimmed();
                                       if (picture.title.isEmpty())
                                           picture.title = album.name;
                                       return true;
                                   });
        });
}

void GetPocoPageAlbumList(const QString &owner, ReaderHost &host)
{
    poco::ReadPocoListPages(host, PageList::Albums, owner + QStringLiteral("&p="), [&](ListPage &listPage) {
        TextCursor page(listPage.text);
        if (listPage.number == 1)
            poco::TakeOwnerName(page, host);
        return AddAlbumItems(host, page.Rest(), QStringLiteral("class=\"title\">"),
                             [](QStringView, TextCursor &cut, ST_PERLISTRECORD &album) {
                                 album.picCount = -1;
                                 album.listUrl = cut.Take(QStringLiteral("href=\""), kQuote);
                                 album.name = cut.Take(QStringLiteral(">"), QStringLiteral("</"));
                                 return !album.name.isEmpty();
                             });
    });
}

void GetPocoPagePicList(ReaderHost &host, int albumIndex)
{
    const ST_PERLISTRECORD album = host.Album(albumIndex);
    PageFetcher page(host, poco::kPocoTextFlags);
    PageText text;
    if (!page.Fetch(album.listUrl, text) || text.isEmpty())
        return;
    // Pages that offer the original photo name it; others only show it.
    const QString marker =
        CountOf(text, QStringLiteral("originPhoto:'")) > 0 ? QStringLiteral("originPhoto:'") : QStringLiteral("src='");
    AddPictureItems(host, albumIndex, text, marker, [&album](QStringView entry, TextCursor &, PictureItem &picture) {
        picture.url = TextBefore(entry, kApostrophe);
        picture.title = album.name;
        return true;
    });
}

const SiteDescriptor &PocoSite()
{
    static const SiteDescriptor site = [] {
        SiteDescriptor site{Poco, QStringLiteral("poco"), QStringLiteral("POCO"), {hosts::kPocoDomain}};
        site.cutter = CutPocoOwner;
        site.pairs = {
            {SUB_POCO, QStringLiteral("user"), GetPocoAlbumList, GetPocoPicList, nullptr},
            {SUB_POCO_PAGE, QStringLiteral("page"), GetPocoPageAlbumList, GetPocoPagePicList, nullptr},
        };
        site.pageFolder = QStringLiteral("poco");
        site.examples = {
            {QStringLiteral("http://my.poco.cn/album/album_index.php?user_id=1"), QStringLiteral("user")},
            {QStringLiteral("http://my.poco.cn/user/?p=2"), QStringLiteral("page")},
        };
        return site;
    }();
    return site;
}

} // namespace kestrel
