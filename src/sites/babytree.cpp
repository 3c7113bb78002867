#include "sites/babytree.h"

#include "sites/reader_kit.h"
#include "sites/site_descriptor.h"
#include "sites/site_hosts.h"
#include "web/text_decode.h"
#include "web/text_misc.h"

#include <QCoreApplication>

namespace kestrel {

namespace babytree {

namespace {

const int kTextFlags = TEXT_INFLATE | TEXT_UTF8;
const QString kHomeNextPage = QStringLiteral("\">下一页</a>");
// The user pages link the next page with "&gt;"; the text arrives with its
// entities decoded, so the plain ">" form is what is found.
const QStringList kUserNextPage = {QStringLiteral(">&gt;</a></li>"), QStringLiteral(">></a></li>")};
const QString kThumb = QStringLiteral("class=\"thumb\">");

// The options each reader starts from. The marker differs by page type, and the photo-page options
// are copies of these with hasFallback added.
FetchOptions EndingAt(const char *marker)
{
    FetchOptions options;
    options.endMarker = marker;
    return options;
}

// The owner name from the first list page: its title, else the user id.
void WriteOwner(ReaderHost &host, const QString &owner, QStringView page)
{
    // A title of "<title>小明的相册" gives 小明. `page` is a view passed by value, so advancing it here
    // does not move the caller's text.
    QString name = CutBetween(page, QStringLiteral("<title>"), QStringLiteral("的相册"), CUT_ADVANCE);
    if (name.isEmpty())
        name = owner;
    SetCleanOwnerName(host, name);
}

// The two layouts of an album's picture pages, the home's and the user
// page's: each lists thumbnails linking a photo page that holds the large
// picture.
struct PictureLayout {
    QString host;          // before the list's and the photo pages' addresses ("" for none)
    const char *endMarker; // nothing after it is read
    QStringList nextPage;
    QString item; // what starts a picture's entry
    QString titleMarker;
    bool bigView;        // the photo page is asked in its "big" view
    QString largeMarker; // the large picture's address on the photo page
    bool largeEscaped;   // the address stands in script text, its slashes escaped
};

const PictureLayout kHomeLayout{
    .host = QString(),
    .endMarker = "mytree-tooltips",
    .nextPage = {kHomeNextPage},
    .item = QStringLiteral("class=\"photo-thumb\">"),
    .titleMarker = QStringLiteral("title=\""),
    .bigView = false,
    .largeMarker = QStringLiteral("\"url\":\""),
    .largeEscaped = true,
};
const PictureLayout kUserLayout{
    .host = hosts::kBabytreeMainHost,
    .endMarker = "vertical-align:middle;",
    .nextPage = kUserNextPage,
    .item = kThumb,
    .titleMarker = QStringLiteral("alt=\""),
    .bigView = true,
    .largeMarker = QStringLiteral("src=\""),
    .largeEscaped = false,
};

void ReadPictures(ReaderHost &host, int albumIndex, const PictureLayout &layout)
{
    const QString list = layout.host + host.Album(albumIndex).listUrl;
    const FetchOptions options = EndingAt(layout.endMarker);
    FetchOptions photoOptions = options;
    photoOptions.hasFallback = true; // the thumbnail
    PageFetcher page(host, kTextFlags);
    PageLoop loop(PageList::Pictures);
    loop.address = [&list](const PageAt &at) { return list + QStringLiteral("&pg=") + QString::number(at.number); };
    loop.nextMarkers = layout.nextPage;
    loop.options = options;
    ReadPages(page, host, loop, [&](ListPage &listPage) {
        return AddPictureItems(host, albumIndex, listPage.text, layout.item,
                               [&](QStringView, TextCursor &cut, PictureItem &picture) {
                                   QString photoPage = layout.host + cut.Take(QStringLiteral("href=\""), kQuote);
                                   // The thumbnail, if nothing better.
                                   picture.url = cut.Take(QStringLiteral("src=\""), kQuote);
                                   picture.title = cut.Take(layout.titleMarker, kQuote);
                                   if (layout.bigView)
                                       photoPage.replace(QStringLiteral("#detail"), QStringLiteral("&show=big"));
                                   PageText photo;
                                   if (page.Fetch(photoPage, photo, photoOptions) && !photo.isEmpty()) {
                                       QString large = CutBetween(photo, layout.largeMarker, kQuote);
                                       if (layout.largeEscaped)
                                           large = Unslash(large);
                                       if (!large.isEmpty())
                                           picture.url = large;
                                   }
                                   return true;
                               });
    });
}

} // namespace

} // namespace babytree

OwnerCut CutBabytreeOwner(const QString &typed)
{
    // The user id; the driver tries the user-page layout when the home
    // layout lists nothing.
    QString owner = typed;
    // Traced on "om/u1234/photo&x=1": skipping the marker leaves "1234/photo&x=1", the cut at "&"
    // leaves "1234/photo", and the cut at "/" leaves "1234". The letter u is not part of the id;
    // the list addresses put it back.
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
    PageFetcher page(host, babytree::kTextFlags);
    PageLoop loop;
    loop.address = [&owner](const PageAt &at) {
        return hosts::kBabytreeHomeHost + QStringLiteral("/u%1/photo/list?pg=%2").arg(owner).arg(at.number);
    };
    loop.nextMarkers = {babytree::kHomeNextPage};
    loop.options = babytree::EndingAt("vertical-align:middle");
    // The list's script is there even when it lists no album.
    loop.options.sign = QStringLiteral("album_list");
    ReadPages(page, host, loop, [&](ListPage &listPage) {
        PagePart text = listPage.text;
        if (listPage.number == 1)
            babytree::WriteOwner(host, owner, text);
        SkipPast(text, QStringLiteral("album_list"), true);
        CutBefore(text, QStringLiteral("</script>"));
        return AddAlbumItems(host, text, QStringLiteral("\"id\":\""),
                             [](QStringView, TextCursor &cut, ST_PERLISTRECORD &album) {
                                 album.name = UnescapeUnicode(cut.Take(QStringLiteral("title\":\""), kQuote));
                                 album.listUrl = Unslash(cut.Take(QStringLiteral("album_url\":\""), kQuote));
                                 album.picCount = cut.TakeNumber(QStringLiteral("sum\":\""), kQuote);
                                 album.cover = Unslash(cut.Take(QStringLiteral("cover_url\":\""), kQuote));
                                 return true;
                             });
    });
}

void GetBabytreeUserAlbumList(const QString &owner, ReaderHost &host)
{
    host.SetOwnerId(owner);
    PageFetcher page(host, babytree::kTextFlags);
    PageLoop loop;
    loop.address = [&owner](const PageAt &at) {
        return hosts::kBabytreeMainHost
               + QStringLiteral("/user/showuser.php?uid=u%1&tab=photo&view=album_list&order=&pg=%2")
                     .arg(owner)
                     .arg(at.number);
    };
    loop.nextMarkers = babytree::kUserNextPage;
    loop.options = babytree::EndingAt("vertical-align:middle");
    // A page without albums adds nothing; its next-page link still counts.
    loop.endWithoutItems = false;
    ReadPages(page, host, loop, [&](ListPage &listPage) {
        if (listPage.number == 1)
            babytree::WriteOwner(host, owner, listPage.text);
        return AddAlbumItems(host, listPage.text, babytree::kThumb,
                             [](QStringView, TextCursor &cut, ST_PERLISTRECORD &album) {
                                 album.listUrl = cut.Take(QStringLiteral("href=\""), kQuote);
                                 album.cover = cut.Take(QStringLiteral("src=\""), kQuote);
                                 album.name = cut.Take(QStringLiteral("<strong>"), QStringLiteral("</strong>"));
                                 album.picCount = cut.TakeNumber(QStringLiteral("("), QStringLiteral(")"));
                                 return true;
                             });
    });
}

void GetBabytreePicList(ReaderHost &host, int albumIndex)
{
    babytree::ReadPictures(host, albumIndex, babytree::kHomeLayout);
}

void GetBabytreeUserPicList(ReaderHost &host, int albumIndex)
{
    babytree::ReadPictures(host, albumIndex, babytree::kUserLayout);
}

const SiteDescriptor &BabytreeSite()
{
    static const SiteDescriptor site = [] {
        SiteDescriptor site{Babytree,
                            QStringLiteral("babytree"),
                            QString::fromUtf8(QT_TRANSLATE_NOOP("SiteNames", "宝宝树")),
                            {hosts::kBabytreeDomain}};
        site.cutter = CutBabytreeOwner;
        site.pairs = {
            {SUB_BABYTREE, QStringLiteral("home"), GetBabytreeAlbumList, GetBabytreePicList, nullptr},
            {SUB_ANY, QStringLiteral("user"), GetBabytreeUserAlbumList, GetBabytreeUserPicList, nullptr},
        };
        // The home layout first; the user-page layout when it lists nothing.
        site.fallbackSubKind = SUB_BABYTREE_USER;
        site.stepNames = {{SUB_BABYTREE, QT_TRANSLATE_NOOP("StatusTexts", "宝宝树主页")},
                          {SUB_BABYTREE_USER, QT_TRANSLATE_NOOP("StatusTexts", "宝宝树用户页")}};
        site.pageFolder = QStringLiteral("babytree");
        site.examples = {
            {QStringLiteral("http://www.babytree.com/u123"), QStringLiteral("home")},
        };
        return site;
    }();
    return site;
}

} // namespace kestrel
