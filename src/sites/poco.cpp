#include "sites/poco.h"

#include "sites/reader_kit.h"
#include "sites/site_hosts.h"
#include "web/text_misc.h"

namespace kestrel {

namespace {

const QString kHeaders = QStringLiteral("Accept-Encoding: gzip, deflate");
const int kTextFlags = TEXT_INFLATE; // pages in the ANSI code page
const QString kNextPage = QStringLiteral("title=\"下一页\">");
const QString kQuote = QStringLiteral("\"");

// The owner's name as page 1 gives it, cleaned for a folder name.
void TakeOwnerName(TextCursor &page, ReaderHost &host)
{
    QString name = page.Take(QStringLiteral("userName:'"), QStringLiteral("'"));
    MakeFileName(name, kTimeStampName, true);
    host.SetOwnerName(name);
}

// The loop of every paged POCO list: page n is `address` followed by n; each
// page goes to `readPage` (false: stop), and the next page follows while a
// page offers one.
template <typename ReadPage>
void ReadPocoListPages(const QString &address, ReadPage readPage)
{
    PageFetcher page(kHeaders, kTextFlags);
    ReadPageByPage(
        page, [&address](int n) { return address + QString::number(n); }, {kNextPage},
        [&readPage](int n, QStringView text) { return readPage(n, text.toString()); });
}

} // namespace

OwnerCut CutPocoOwner(const QString &typed)
{
    OwnerCut cut;
    QString owner = typed;
    if (HasAfterStart(owner, QStringLiteral("/album")) || HasAfterStart(owner, QStringLiteral("/theme"))) {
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
    ReadPocoListPages(address + QStringLiteral("&p="), [&](int n, const QString &text) {
        TextCursor page(text);
        if (n == 1)
            TakeOwnerName(page, host);
        for (QStringView entry : Items(page.Rest(), QStringLiteral("class=\"img_box\">"))) {
            TextCursor cut(entry);
            ST_PERLISTRECORD album;
            album.picCount = -1;
            // The first quoted value names the album's handler: a password
            // album's holds "pwd".
            if (HasAfterStart(cut.Take(QStringLiteral("'"), QStringLiteral("'")), QStringLiteral("pwd")))
                album.access = ACCESS_PASSWORD;
            const QString setHash = cut.Take(QStringLiteral(", '"), QStringLiteral("'"));
            album.listUrl = hosts::kPocoUserHost + QStringLiteral("/album/album_show_photo_list.php?user_id=")
                            + owner + QStringLiteral("&set_hash=") + setHash;
            album.cover = cut.Take(QStringLiteral("src=\""), kQuote);
            album.name = cut.Take(QStringLiteral("title=\""), kQuote);
            if (album.name.isEmpty())
                continue;
            if (!AddAlbumAndGoOn(host, album))
                return false;
        }
        return !ListReadStopped(host);
    });
}

void GetPocoPicList(ReaderHost &host, int albumIndex)
{
    const ST_PERLISTRECORD album = host.Album(albumIndex);
    ReadPocoListPages(album.listUrl + QStringLiteral("&do=Plist&p="), [&](int, const QString &text) {
        const QList<QStringView> pictures = Items(text, QStringLiteral("class=\"img_box\">"));
        if (pictures.isEmpty())
            return false;
        for (QStringView entry : pictures) {
            TextCursor cut(entry);
            // "_165." marks the thumbnail of the original.
            QString url = cut.Take(QStringLiteral("src=\""), kQuote);
            url.replace(QStringLiteral("_165."), QStringLiteral("."));
            QString title = cut.Take(QStringLiteral("title=\""), kQuote).trimmed();
            if (title.isEmpty())
                title = album.name;
            if (!AddPictureAndGoOn(host, url, title, QString(), albumIndex))
                return false;
        }
        return true;
    });
}

void GetPocoPageAlbumList(const QString &owner, ReaderHost &host)
{
    ReadPocoListPages(owner + QStringLiteral("&p="), [&](int n, const QString &text) {
        TextCursor page(text);
        if (n == 1)
            TakeOwnerName(page, host);
        for (QStringView entry : Items(page.Rest(), QStringLiteral("class=\"title\">"))) {
            TextCursor cut(entry);
            ST_PERLISTRECORD album;
            album.picCount = -1;
            album.listUrl = cut.Take(QStringLiteral("href=\""), kQuote);
            album.name = cut.Take(QStringLiteral(">"), QStringLiteral("</"));
            if (album.name.isEmpty())
                continue;
            if (!AddAlbumAndGoOn(host, album))
                return false;
        }
        return !ListReadStopped(host);
    });
}

void GetPocoPagePicList(ReaderHost &host, int albumIndex)
{
    const ST_PERLISTRECORD album = host.Album(albumIndex);
    PageFetcher page(kHeaders, kTextFlags);
    QString text;
    if (!page.Fetch(album.listUrl, text) || text.isEmpty())
        return;
    // Pages that offer the original photo name it; others only show it.
    const QString marker = CountOf(text, QStringLiteral("originPhoto:'")) > 0 ? QStringLiteral("originPhoto:'")
                                                                             : QStringLiteral("src='");
    for (QStringView entry : Items(text, marker)) {
        if (!AddPictureAndGoOn(host, TextBefore(entry, QStringLiteral("'")), album.name, QString(), albumIndex))
            return;
    }
}

} // namespace kestrel
