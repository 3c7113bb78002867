#include "sites/moko.h"

#include "sites/reader_kit.h"
#include "sites/site_descriptor.h"
#include "sites/site_hosts.h"
#include "web/text_misc.h"

#include <QCoreApplication>

namespace kestrel {

namespace moko {

namespace {

// Used both as the fetch's end marker and as the cut in CategoriesOf, so the two stop at the same
// place.
const QString kCategoriesEnd = QStringLiteral("<div class=\"sBox");

// The user's name from a page title "<name>'s ...".
QString MokoOwnerFromTitle(QStringView text)
{
    QString name = CutBetween(text, QStringLiteral("<title>"), QStringLiteral("'s"), CUT_ADVANCE);
    MakeFileName(name, kTimeStampName, true);
    return name;
}

// The category addresses of the overview page, each without its last level.
QStringList CategoriesOf(PagePart overview)
{
    QStringList categories;
    SkipPast(overview, QStringLiteral("class=\"mwC\""), true);
    CutBefore(overview, kCategoriesEnd);
    for (PagePart link : Items(overview, QStringLiteral("href=\""))) {
        QString category = hosts::kMokoHome + link.toString();
        CutBefore(category, kQuote);
        const qsizetype slash = category.lastIndexOf(u'/');
        categories.append(slash < 0 ? QString() : category.left(slash));
    }
    return categories;
}

} // namespace

} // namespace moko

// Text that holds "/post" passes unchanged, which keeps a category address intact. Otherwise a
// user name is cut out and made into the overview address: when the cut leaves abc, the path is
// /post/abc/list.html.
OwnerCut CutMokoOwner(const QString &typed)
{
    QString owner = typed;
    if (!owner.contains(QLatin1String("/post"))) {
        SkipPast(owner, hosts::kMokoDomain, true);
        CutBefore(owner, QStringLiteral("/"));
        owner = hosts::kMokoHome + QStringLiteral("/post/") + owner + QStringLiteral("/list.html");
    }
    OwnerCut cut;
    cut.owner = owner;
    return cut;
}

void GetMokoAlbumList(const QString &owner, ReaderHost &host)
{
    PageFetcher page(host, TEXT_INFLATE | TEXT_UTF8);

    // 1. The categories: the one named by the address, or all of the overview's.
    QStringList categories;
    if (owner.contains(QLatin1String("/category/")) || owner.contains(QLatin1String("/new/"))) {
        categories.append(owner.left(qMax<qsizetype>(owner.lastIndexOf(u'/'), 0)));
    } else {
        FetchOptions overviewOptions;
        overviewOptions.endMarker = moko::kCategoriesEnd.toUtf8();
        PageText overview;
        if (!page.Fetch(owner, overview, overviewOptions) || overview.isEmpty())
            return;
        host.SetOwnerName(moko::MokoOwnerFromTitle(overview));
        categories = moko::CategoriesOf(overview);
    }

    // 2. Every category page by page.
    for (qsizetype c = 0; c < categories.size(); ++c) {
        const QString &category = categories[c];
        PageLoop loop;
        loop.address = [&category](const PageAt &at) { return category + QStringLiteral("/%1.html").arg(at.number); };
        loop.nextMarkers = {QStringLiteral("class=\"b bC\">&gt;</a>"), QStringLiteral("class=\"b bC\">></a>")};
        loop.endWithoutItems = false;
        const PageLoopResult read = ReadPages(page, host, loop, [&](ListPage &listPage) {
            const PageText &text = listPage.text;
            if (c == 0 && listPage.number == 1 && host.OwnerName().isEmpty())
                host.SetOwnerName(moko::MokoOwnerFromTitle(text));
            const bool layoutA = FirstMatchPastStart(text, QStringLiteral("class=\"show"));
            const QString marker = layoutA ? QStringLiteral("class=\"show") : QStringLiteral("class=\"twShow");
            return AddAlbumItems(host, text, marker, [layoutA](QStringView, TextCursor &cut, ST_PERLISTRECORD &album) {
                if (layoutA) {
                    album.picCount = cut.TakeNumber(QStringLiteral("mC\">"), QStringLiteral("</"));
                    album.name = cut.Take(QStringLiteral("title=\""), kQuote);
                    album.listUrl = cut.Take(QStringLiteral("href=\""), kQuote);
                } else {
                    album.picCount = cut.TakeNumber(QStringLiteral("/>("), QStringLiteral(")"));
                    album.listUrl = cut.Take(QStringLiteral("href=\""), kQuote);
                    album.name = cut.Take(QStringLiteral("title=\""), kQuote);
                }
                album.cover = cut.Take(QStringLiteral("src2=\""), kQuote);
                return true;
            });
        });
        if (EndsReader(read))
            return;
    }
}

void GetMokoPicList(ReaderHost &host, int albumIndex)
{
    const ST_PERLISTRECORD album = host.Album(albumIndex);
    PageFetcher page(host, TEXT_INFLATE);
    PageText text;
    if (!page.Fetch(hosts::kMokoHome + album.listUrl, text) || text.isEmpty())
        return;
    AddPictureItems(host, albumIndex, text, QStringLiteral("class=\"picBox\">"),
                    [&album](QStringView, TextCursor &cut, PictureItem &picture) {
                        // A box without an address still takes its place in the numbering.
                        picture.url = cut.Take(QStringLiteral("src2=\""), kQuote);
                        picture.title = album.name;
                        return true;
                    });
}

const SiteDescriptor &MokoSite()
{
    static const SiteDescriptor site = [] {
        SiteDescriptor site{Moko,
                            QStringLiteral("moko"),
                            QString::fromUtf8(QT_TRANSLATE_NOOP("SiteNames", "美空")),
                            {hosts::kMokoDomain}};
        site.cutter = CutMokoOwner;
        site.pairs = {
            {SUB_ANY, QString(), GetMokoAlbumList, GetMokoPicList, nullptr},
        };
        site.logins = {{QString::fromUtf8(QT_TRANSLATE_NOOP("SiteNames", "美空")), hosts::kLoginMoko}};
        site.pageFolder = QStringLiteral("moko");
        site.examples = {
            {QStringLiteral("http://www.moko.cc/zhang/"), QString()},
        };
        return site;
    }();
    return site;
}

} // namespace kestrel
