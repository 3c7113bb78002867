/*
 * Reads the albums and pictures of a PCHome photo account. The owner cut from a typed address
 * builds the album list's page addresses; each album found there carries a listUrl, from which the
 * picture reader later builds its own, so an album must be on the host's list before its pictures
 * are read. The descriptor at the end hands these functions to the rest of the program.
 */
#include "sites/pchome.h"

#include "sites/reader_kit.h"
#include "sites/site_descriptor.h"
#include "sites/site_hosts.h"

namespace kestrel {

namespace pchome {

namespace {

const QString kPCHomeNextPage = QStringLiteral("\">下一頁>");
// The Chinese markers below are compared with decoded text, so the pages have to be turned from
// Big5 first.
const int kPCHomeTextFlags = TEXT_INFLATE | TEXT_BIG5;

} // namespace

} // namespace pchome

OwnerCut CutPCHomeOwner(const QString &typed)
{
    QString owner = typed;
    SkipPast(owner, QStringLiteral("com.tw/"), true);
    // Each cut works on what the last one left, so the earliest of the four marks decides:
    // "zhang/" and "zhang*2" both give "zhang".
    for (const char *marker : {"/", "&", "*", "?"})
        CutBefore(owner, QString::fromLatin1(marker));
    OwnerCut cut;
    cut.owner = owner;
    cut.ownerName = owner;
    return cut;
}

void GetPCHomeAlbumList(const QString &owner, ReaderHost &host)
{
    host.SetOwnerId(owner);
    PageFetcher page(host, pchome::kPCHomeTextFlags);
    // A page that has this section but no albums counts as understood, so the list is taken as
    // empty and not as changed.
    page.ExpectMarker(QStringLiteral("MainListSection"));
    PageLoop loop;
    // For the owner "zhang", page 2 is asked for as "/zhang*2" on the photo host.
    loop.address = [&owner](const PageAt &at) {
        return hosts::kPCHomePhotoHost + QStringLiteral("/%1*%2").arg(owner).arg(at.number);
    };
    loop.nextMarkers = {pchome::kPCHomeNextPage};
    // A page without albums does not end the list while it still shows the next-page link.
    loop.endWithoutItems = false;
    ReadPages(page, host, loop, [&host](ListPage &listPage) {
        // The albums stand before the page's main list section.
        PagePart text = listPage.text;
        CutBefore(text, QStringLiteral("MainListSection"));
        const QString marker = QStringLiteral("class=\"MarkSet\"");
        return AddAlbumItems(host, text, marker, [](QStringView, TextCursor &cut, ST_PERLISTRECORD &album) {
            // Kept without a host: the picture reader puts the photo host in front, so the path
            // must bring its own leading slash.
            album.listUrl = cut.Take(QStringLiteral("href=\""), QStringLiteral("\""));
            album.cover = hosts::kPCHomePhotoHost + cut.Take(QStringLiteral("Img["), QStringLiteral("]"));
            album.name = cut.Take(QStringLiteral("<span>"), QStringLiteral("</span>"));
            album.picCount = cut.TakeNumber(QStringLiteral("共"), QStringLiteral("張"));
            return true;
        });
    });
}

void GetPCHomePicList(ReaderHost &host, int albumIndex)
{
    const QString list = host.Album(albumIndex).listUrl;
    const QString owner = OwnerNameOf(host);
    PageFetcher page(host, pchome::kPCHomeTextFlags);
    PageLoop loop(PageList::Pictures);
    loop.address = [&list](const PageAt &at) {
        return hosts::kPCHomePhotoHost + list + u'*' + QString::number(at.number);
    };
    loop.nextMarkers = {pchome::kPCHomeNextPage};
    ReadPages(page, host, loop, [&](ListPage &listPage) {
        // Only the stretch between these two markers is searched, so an "Icon:'" elsewhere on the
        // page does not become a picture.
        PagePart text = listPage.text;
        SkipPast(text, QStringLiteral("PhotoList"), true);
        CutBefore(text, QStringLiteral("PageInfo"));
        return AddPictureItems(
            host, albumIndex, text, QStringLiteral("Icon:'"),
            [&owner](QStringView, TextCursor &cut, PictureItem &picture) {
                // Thumbnails end their file name in "s"; the picture itself does not.
                picture.url = hosts::kPCHomePhotoHost + u'/' + cut.Take(QStringLiteral("/"), QStringLiteral("',"));
                // A cut of "p/12s.jpg" ends up as "p/12.jpg" on the photo host.
                picture.url.replace(QStringLiteral("s."), QStringLiteral("."));
                // Names the picture's own page: owner "zhang" and a PK of 45 give "/zhang/45".
                picture.referer =
                    hosts::kPCHomePhotoHost
                    + QStringLiteral("/%1/%2").arg(owner, cut.Take(QStringLiteral("PK:"), QStringLiteral(",")));
                picture.title = cut.Take(QStringLiteral("DataSet["), QStringLiteral("]'"));
                return true;
            });
    });
}

const SiteDescriptor &PCHomeSite()
{
    // Built once, on the first call; later calls return the same object, so the reference stays
    // valid.
    static const SiteDescriptor site = [] {
        SiteDescriptor site{PCHome, QStringLiteral("pchome"), QStringLiteral("PCHome"), {hosts::kPCHomeDomain}};
        site.cutter = CutPCHomeOwner;
        site.pairs = {
            {SUB_ANY, QString(), GetPCHomeAlbumList, GetPCHomePicList, nullptr},
        };
        site.pageFolder = QStringLiteral("pchome");
        site.examples = {
            {QStringLiteral("http://photo.pchome.com.tw/zhang/"), QString()},
        };
        return site;
    }();
    return site;
}

} // namespace kestrel
