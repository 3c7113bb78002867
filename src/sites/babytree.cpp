#include "sites/babytree.h"

#include "sites/reader_kit.h"
#include "sites/site_descriptor.h"
#include "sites/site_hosts.h"
#include "web/text_decode.h"
#include "web/text_misc.h"

#include <QCoreApplication>

namespace kestrel {

namespace {

const int kBabytreeTextFlags = TEXT_INFLATE | TEXT_UTF8;
const QString kHomeNextPage = QStringLiteral("\">下一页</a>");
// The user pages link the next page with "&gt;"; the text arrives with its
// entities decoded, so the plain ">" form is what is found.
const QStringList kUserNextPage = {QStringLiteral(">&gt;</a></li>"), QStringLiteral(">></a></li>")};
const QString kThumb = QStringLiteral("class=\"thumb\">");

FetchOptions EndingAt(const char *marker)
{
    FetchOptions options;
    options.endMarker = marker;
    return options;
}

// The owner name from the first list page: its title, else the user id.
void WriteOwner(ReaderHost &host, const QString &owner, QStringView page)
{
    QString name = CutBetween(page, QStringLiteral("<title>"), QStringLiteral("的相册"), CUT_ADVANCE);
    if (name.isEmpty())
        name = owner;
    SetCleanOwnerName(host, name);
}

} // namespace

OwnerCut CutBabytreeOwner(const QString &typed)
{
    // The user id; the driver tries the user-page layout when the home
    // layout lists nothing.
    QString owner = typed;
    SkipPast(owner, QStringLiteral("om/u"), true);
    CutBefore(owner, QStringLiteral("&"));
    CutBefore(owner, QStringLiteral("/"));
    OwnerCut cut;
    cut.owner = owner;
    cut.subKind = SUB_BABYTREE;
    return cut;
}

void GetBabytreeAlbumList(const QString &owner, ReaderHost &host)
{
    host.SetOwnerId(owner);
    PageFetcher page(host, kBabytreeTextFlags);
    PageLoop loop;
    loop.address = [&owner](const PageAt &at) {
        return hosts::kBabytreeHomeHost + QStringLiteral("/u%1/photo/list?pg=%2").arg(owner).arg(at.number);
    };
    loop.nextMarkers = {kHomeNextPage};
    loop.options = EndingAt("vertical-align:middle");
    // The list's script is there even when it lists no album.
    loop.options.sign = QStringLiteral("album_list");
    ReadPages(page, host, loop, [&](ListPage &listPage) {
            PagePart text = listPage.text;
            if (listPage.number == 1)
                WriteOwner(host, owner, text);
            SkipPast(text, QStringLiteral("album_list"), true);
            CutBefore(text, QStringLiteral("</script>"));
            const QList<PagePart> items = Items(text, QStringLiteral("\"id\":\""));
            for (PagePart item : items) {
                TextCursor cut(item);
                ST_PERLISTRECORD album;
                album.name = UnescapeUnicode(cut.Take(QStringLiteral("title\":\""), kQuote));
                album.listUrl = Unslash(cut.Take(QStringLiteral("album_url\":\""), kQuote));
                album.picCount = cut.TakeNumber(QStringLiteral("sum\":\""), kQuote);
                album.cover = Unslash(cut.Take(QStringLiteral("cover_url\":\""), kQuote));
                if (!AddAlbumAndGoOn(host, album))
                    return kEndList;
            }
            return int(items.size());
        });
}

void GetBabytreePicList(ReaderHost &host, int albumIndex)
{
    const QString list = host.Album(albumIndex).listUrl;
    const FetchOptions options = EndingAt("mytree-tooltips");
    FetchOptions photoOptions = options;
    photoOptions.hasFallback = true; // the thumbnail
    PageFetcher page(host, kBabytreeTextFlags);
    PageLoop loop(PageList::Pictures);
    loop.address = [&list](const PageAt &at) { return list + QStringLiteral("&pg=") + QString::number(at.number); };
    loop.nextMarkers = {kHomeNextPage};
    loop.options = options;
    ReadPages(page, host, loop, [&](ListPage &listPage) {
            const QList<PagePart> items = Items(listPage.text, QStringLiteral("class=\"photo-thumb\">"));
            for (PagePart item : items) {
                TextCursor cut(item);
                const QString photoPage = cut.Take(QStringLiteral("href=\""), kQuote);
                QString picture = cut.Take(QStringLiteral("src=\""), kQuote); // the thumbnail, if nothing better
                const QString title = cut.Take(QStringLiteral("title=\""), kQuote);
                PageText photo;
                if (page.Fetch(photoPage, photo, photoOptions) && !photo.isEmpty()) {
                    const QString large = Unslash(CutBetween(photo, QStringLiteral("\"url\":\""), kQuote));
                    if (!large.isEmpty())
                        picture = large;
                }
                if (!AddPictureAndGoOn(host, picture, title, QString(), albumIndex))
                    return kEndList;
            }
            return int(items.size());
        });
}

void GetBabytreeUserAlbumList(const QString &owner, ReaderHost &host)
{
    host.SetOwnerId(owner);
    PageFetcher page(host, kBabytreeTextFlags);
    PageLoop loop;
    loop.address = [&owner](const PageAt &at) {
        return hosts::kBabytreeMainHost
               + QStringLiteral("/user/showuser.php?uid=u%1&tab=photo&view=album_list&order=&pg=%2")
                     .arg(owner)
                     .arg(at.number);
    };
    loop.nextMarkers = kUserNextPage;
    loop.options = EndingAt("vertical-align:middle");
    // A page without albums adds nothing; its next-page link still counts.
    loop.endWithoutItems = false;
    ReadPages(page, host, loop, [&](ListPage &listPage) {
            if (listPage.number == 1)
                WriteOwner(host, owner, listPage.text);
            const QList<PagePart> items = Items(listPage.text, kThumb);
            for (PagePart item : items) {
                TextCursor cut(item);
                ST_PERLISTRECORD album;
                album.listUrl = cut.Take(QStringLiteral("href=\""), kQuote);
                album.cover = cut.Take(QStringLiteral("src=\""), kQuote);
                album.name = cut.Take(QStringLiteral("<strong>"), QStringLiteral("</strong>"));
                album.picCount = cut.TakeNumber(QStringLiteral("("), QStringLiteral(")"));
                if (!AddAlbumAndGoOn(host, album))
                    return kEndList;
            }
            return int(items.size());
        });
}

void GetBabytreeUserPicList(ReaderHost &host, int albumIndex)
{
    const QString list = host.Album(albumIndex).listUrl;
    const FetchOptions options = EndingAt("vertical-align:middle;");
    FetchOptions photoOptions = options;
    photoOptions.hasFallback = true; // the thumbnail
    PageFetcher page(host, kBabytreeTextFlags);
    PageLoop loop(PageList::Pictures);
    loop.address = [&list](const PageAt &at) {
        return hosts::kBabytreeMainHost + list + QStringLiteral("&pg=") + QString::number(at.number);
    };
    loop.nextMarkers = kUserNextPage;
    loop.options = options;
    ReadPages(page, host, loop, [&](ListPage &listPage) {
            const QList<PagePart> items = Items(listPage.text, kThumb);
            for (PagePart item : items) {
                TextCursor cut(item);
                QString photoPage = hosts::kBabytreeMainHost + cut.Take(QStringLiteral("href=\""), kQuote);
                QString picture = cut.Take(QStringLiteral("src=\""), kQuote); // the thumbnail, if nothing better
                const QString title = cut.Take(QStringLiteral("alt=\""), kQuote);
                photoPage.replace(QStringLiteral("#detail"), QStringLiteral("&show=big"));
                PageText photo;
                if (page.Fetch(photoPage, photo, photoOptions) && !photo.isEmpty()) {
                    const QString large = CutBetween(photo, QStringLiteral("src=\""), kQuote);
                    if (!large.isEmpty())
                        picture = large;
                }
                if (!AddPictureAndGoOn(host, picture, title, QString(), albumIndex))
                    return kEndList;
            }
            return int(items.size());
        });
}

const SiteDescriptor &BabytreeSite()
{
    static const SiteDescriptor site = [] {
        SiteDescriptor site{Babytree, QStringLiteral("babytree"), QStringLiteral("宝宝树"), {hosts::kBabytreeDomain}};
        site.cutter = CutBabytreeOwner;
        site.pairs = {
            {SUB_BABYTREE, QStringLiteral("home"), GetBabytreeAlbumList, GetBabytreePicList, nullptr},
            {SUB_ANY, QStringLiteral("user"), GetBabytreeUserAlbumList, GetBabytreeUserPicList, nullptr},
        };
        // The home layout first; the user-page layout when it lists nothing.
        site.fallbackSubKind = SUB_BABYTREE_USER;
        site.stepNames = {{SUB_BABYTREE, QT_TRANSLATE_NOOP("StatusTexts", "宝宝树主页")},
                          {SUB_BABYTREE_USER, QT_TRANSLATE_NOOP("StatusTexts", "宝宝树用户页")}};
        return site;
    }();
    return site;
}

} // namespace kestrel
