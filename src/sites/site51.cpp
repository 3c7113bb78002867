#include "sites/site51.h"

#include "sites/reader_kit.h"
#include "sites/site_descriptor.h"
#include "sites/site_hosts.h"
#include "web/text_decode.h"

namespace kestrel {

namespace site51 {

namespace {

const int kSite51TextFlags = TEXT_INFLATE; // answers in the ANSI code page
const QString kEntry = QStringLiteral("\"id\":\"");
const QString kSite51PasswordQuestion = QString::fromUtf8(QT_TRANSLATE_NOOP("ReaderTexts", "加密相册,是否输入密码"));

QString DataAddress(const QString &user, const QString &query)
{
    return hosts::kSite51HomeHost + QStringLiteral("/?u=") + user + QStringLiteral("&c=photo&a=getdata") + query;
}

// The whole title of a photo whose list entry shortens it with "..": the
// photo's own page shows it. `path` is the page's path on the home host;
// anything else is not followed.
QString FullTitle(PageFetcher &page, const QString &path)
{
    if (!path.startsWith(u'/') || path.startsWith(QLatin1String("//")))
        return QString();
    PageText text;
    if (!page.Fetch(hosts::kSite51HomeHost + path, text))
        return QString();
    return CutBetween(text, QStringLiteral("\"photo_view_title\">"), QStringLiteral("</"));
}

} // namespace

} // namespace site51

OwnerCut CutSite51Owner(const QString &typed)
{
    QString owner = typed;
    if (owner.contains(QLatin1String("http://"))) {
        SkipPast(owner, QStringLiteral("com/"), true);
        CutBefore(owner, QStringLiteral("/"));
    }
    // The sub-kind stays SUB_UNSET, for which the table finds the site's single SUB_ANY pair.
    OwnerCut cut;
    cut.owner = owner;
    cut.ownerName = owner;
    return cut;
}

void GetSite51AlbumList(const QString &owner, ReaderHost &host)
{
    host.SetOwnerId(owner);
    PageFetcher page(host, site51::kSite51TextFlags);
    PageText text;
    if (!page.Fetch(site51::DataAddress(owner, QStringLiteral("&gid=0&total=0")), text) || text.isEmpty())
        return;

    TextCursor list(text);
    list.CutBefore(QStringLiteral("}]"));
    AddAlbumItems(host, list.Rest(), site51::kEntry, [](QStringView entry, TextCursor &cut, ST_PERLISTRECORD &album) {
        album.listUrl = TextBefore(entry, kQuote);
        album.name = UnescapeUnicode(cut.Take(QStringLiteral("name\":\""), kQuote));
        if (album.name.isEmpty())
            return false;
        if (cut.Take(QStringLiteral("hide\":\""), kQuote) == u"2")
            album.access = ACCESS_PASSWORD;
        album.picCount = cut.TakeNumber(QStringLiteral("count\":\""), kQuote);
        return true;
    });
}

void GetSite51PicList(ReaderHost &host, int albumIndex)
{
    const ST_PERLISTRECORD album = host.Album(albumIndex);
    const QString owner = host.OwnerId();
    PageFetcher page(host, site51::kSite51TextFlags);
    PageFetcher photoPage(host, site51::kSite51TextFlags);
    PageLoop loop(PageList::Pictures);
    loop.address = [&](const PageAt &at) {
        return site51::DataAddress(owner,
                                   QStringLiteral("&gid=%1&page=%2").arg(album.listUrl, QString::number(at.number)));
    };
    ReadPages(page, host, loop, [&](ListPage &listPage) {
        if (listPage.number == 1 && (album.access & ACCESS_PASSWORD)
            && FirstMatchPastStart(listPage.text, QStringLiteral("putpass\":\"1"))) {
            const QString albumPage =
                hosts::kSite51HomeHost + u'/' + owner + QStringLiteral("/photo/group/") + album.listUrl;
            if (!AskThenLogin(host, site51::kSite51PasswordQuestion, albumPage))
                return kEndList;
            if (!page.Fetch(listPage.url, listPage.text) || listPage.text.isEmpty())
                return kEndList;
        }

        TextCursor rows(listPage.text);
        rows.SkipPast(QStringLiteral("\"rows\":"));
        return AddPictureItems(
            host, albumIndex, rows.Rest(), site51::kEntry, [&](QStringView, TextCursor &cut, PictureItem &picture) {
                picture.title = UnescapeUnicode(cut.Take(QStringLiteral("\"title\":\""), kQuote));
                picture.url = Unslash(cut.Take(QStringLiteral("big\":\""), kQuote));
                // Long titles come shortened; fetch the whole one only when it
                // will name the file.
                if (host.NamesFromDescriptions() && picture.title.endsWith(QLatin1String(".."))) {
                    const QString full =
                        site51::FullTitle(photoPage, Unslash(cut.Take(QStringLiteral("url\":\""), kQuote)));
                    if (!full.isEmpty())
                        picture.title = full;
                }
                if (picture.title.isEmpty())
                    picture.title = album.name;
                return true;
            });
    });
}

const SiteDescriptor &Site51Site()
{
    static const SiteDescriptor site = [] {
        SiteDescriptor site{Site51, QStringLiteral("51"), QStringLiteral("51"), {hosts::kSite51Domain}};
        site.cutter = CutSite51Owner;
        site.pairs = {
            {SUB_ANY, QString(), GetSite51AlbumList, GetSite51PicList, nullptr},
        };
        site.pageFolder = QStringLiteral("site51");
        site.examples = {
            {QStringLiteral("http://home.51.com/zhang"), QString()},
        };
        return site;
    }();
    return site;
}

} // namespace kestrel
