#include "sites/poco.h"

#include "sites/reader_kit.h"
#include "sites/site_descriptor.h"
#include "sites/site_hosts.h"
#include "web/text_misc.h"

namespace kestrel {

namespace {

const int kPocoTextFlags = TEXT_INFLATE; // pages in the ANSI code page
const QString kPocoNextPage = QStringLiteral("title=\"下一页\">");

// The owner's name as page 1 gives it, cleaned for a folder name.
void TakeOwnerName(TextCursor &page, ReaderHost &host)
{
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
        owner.replace(QStringLiteral("p="), QStringLiteral("zel="));
    }
    cut.owner = owner;
    return cut;
}

void GetPocoAlbumList(const QString &owner, ReaderHost &host)
{
    const QString address = hosts::kPocoUserHost + QStringLiteral("/album/album_show_all.htx&user_id=") + owner;
    ReadPocoListPages(host, PageList::Albums, address + QStringLiteral("&p="), [&](ListPage &listPage) {
        TextCursor page(listPage.text);
        if (listPage.number == 1)
            TakeOwnerName(page, host);
        const QList<PagePart> entries = Items(page.Rest(), QStringLiteral("class=\"img_box\">"));
        for (PagePart entry : entries) {
            TextCursor cut(entry);
            ST_PERLISTRECORD album;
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
            if (album.name.isEmpty())
                continue;
            if (!AddAlbumAndGoOn(host, album))
                return kEndList;
        }
        return int(entries.size());
    });
}

void GetPocoPicList(ReaderHost &host, int albumIndex)
{
    const ST_PERLISTRECORD album = host.Album(albumIndex);
    ReadPocoListPages(host, PageList::Pictures, album.listUrl + QStringLiteral("&do=Plist&p="), [&](ListPage &listPage) {
        const QList<PagePart> pictures = Items(listPage.text, QStringLiteral("class=\"img_box\">"));
        for (PagePart entry : pictures) {
            TextCursor cut(entry);
            // "_165." marks the thumbnail of the original.
            QString url = cut.Take(QStringLiteral("src=\""), kQuote);
            url.replace(QStringLiteral("_165."), QStringLiteral("."));
            QString title = cut.Take(QStringLiteral("title=\""), kQuote).trimmed();
            if (title.isEmpty())
                title = album.name;
            if (!AddPictureAndGoOn(host, url, title, QString(), albumIndex))
                return kEndList;
        }
        return int(pictures.size());
    });
}

void GetPocoPageAlbumList(const QString &owner, ReaderHost &host)
{
    ReadPocoListPages(host, PageList::Albums, owner + QStringLiteral("&p="), [&](ListPage &listPage) {
        TextCursor page(listPage.text);
        if (listPage.number == 1)
            TakeOwnerName(page, host);
        const QList<PagePart> entries = Items(page.Rest(), QStringLiteral("class=\"title\">"));
        for (PagePart entry : entries) {
            TextCursor cut(entry);
            ST_PERLISTRECORD album;
            album.picCount = -1;
            album.listUrl = cut.Take(QStringLiteral("href=\""), kQuote);
            album.name = cut.Take(QStringLiteral(">"), QStringLiteral("</"));
            if (album.name.isEmpty())
                continue;
            if (!AddAlbumAndGoOn(host, album))
                return kEndList;
        }
        return int(entries.size());
    });
}

void GetPocoPagePicList(ReaderHost &host, int albumIndex)
{
    const ST_PERLISTRECORD album = host.Album(albumIndex);
    PageFetcher page(host, kPocoTextFlags);
    PageText text;
    if (!page.Fetch(album.listUrl, text) || text.isEmpty())
        return;
    // Pages that offer the original photo name it; others only show it.
    const QString marker = CountOf(text, QStringLiteral("originPhoto:'")) > 0 ? QStringLiteral("originPhoto:'")
                                                                             : QStringLiteral("src='");
    for (PagePart entry : Items(text, marker)) {
        if (!AddPictureAndGoOn(host, TextBefore(entry, QStringLiteral("'")), album.name, QString(), albumIndex))
            return;
    }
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
        return site;
    }();
    return site;
}

} // namespace kestrel
