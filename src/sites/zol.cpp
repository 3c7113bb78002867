#include "sites/zol.h"

#include "sites/reader_kit.h"
#include "sites/site_descriptor.h"
#include "sites/site_hosts.h"
#include "web/text_misc.h"

namespace kestrel {

namespace zol {

namespace {

const QString kZolNextPage = QStringLiteral("class=\"nor\">下一页");
const QString kItem = QStringLiteral("id=\"pic_");

} // namespace

} // namespace zol

OwnerCut CutZolOwner(const QString &typed)
{
    QString owner = typed;
    if (owner.contains(QLatin1String("http://"))) {
        SkipPast(owner, QStringLiteral("cn/"), true);
        CutBefore(owner, QStringLiteral("/"));
    }
    OwnerCut cut;
    cut.owner = owner;
    return cut;
}

QString ZolLargePicture(const QString &thumbnail)
{
    QString address = thumbnail;
    const QString sizeLevel = QStringLiteral("cn/t_s");
    if (FirstMatchPastStart(address, sizeLevel)) {
        const QString size = CutBetween(address, sizeLevel, QStringLiteral("/"));
        address.remove(QStringLiteral("/t_s") + size);
        return address;
    }
    const qsizetype underscore = address.indexOf(u'_');
    if (underscore < 0)
        return address;
    // "g1/a_120x90.jpg" gives "g1/a" and ".jpg", joined to "g1/a.jpg". With no dot after the
    // underscore, just the underscore goes.
    const QString rest = address.mid(underscore + 1);
    const qsizetype dot = rest.indexOf(u'.');
    return address.left(underscore) + (dot < 0 ? rest : rest.mid(dot));
}

void GetZolAlbumList(const QString &owner, ReaderHost &host)
{
    host.SetOwnerId(owner);
    PageFetcher page(host, TEXT_INFLATE);
    page.ExpectMarker(QStringLiteral("的全部相册"));
    PageLoop loop;
    loop.address = [&owner](const PageAt &at) {
        return hosts::kZolPhotoHost + QStringLiteral("/%1/album_%2.html").arg(owner).arg(at.number);
    };
    loop.nextMarkers = {zol::kZolNextPage};
    loop.endWithoutItems = false;
    ReadPages(page, host, loop, [&host](ListPage &listPage) {
        if (listPage.number == 1)
            SetCleanOwnerName(host, CutBetween(listPage.text, QStringLiteral("<title>"), QStringLiteral("的全部相册")));
        return AddAlbumItems(host, listPage.text, zol::kItem,
                             [](QStringView, TextCursor &cut, ST_PERLISTRECORD &album) {
                                 album.listUrl = cut.Take(QStringLiteral("href=\""), QStringLiteral("1.html"));
                                 album.cover = cut.Take(QStringLiteral("src=\""), kQuote);
                                 album.name = cut.Take(QStringLiteral("title=\""), kQuote);
                                 album.picCount = cut.TakeNumber(QStringLiteral("K_11\">"), QStringLiteral("张"));
                                 return true;
                             });
    });
}

void GetZolPicList(ReaderHost &host, int albumIndex)
{
    const QString list = host.Album(albumIndex).listUrl;
    PageFetcher page(host, TEXT_INFLATE);
    PageLoop loop(PageList::Pictures);
    loop.address = [&list](const PageAt &at) {
        return hosts::kZolPhotoHost + list + QString::number(at.number) + QStringLiteral(".html");
    };
    loop.nextMarkers = {zol::kZolNextPage};
    ReadPages(page, host, loop, [&](ListPage &listPage) {
        return AddPictureItems(host, albumIndex, listPage.text, zol::kItem,
                               [](QStringView, TextCursor &cut, PictureItem &picture) {
                                   picture.url = ZolLargePicture(cut.Take(QStringLiteral("src=\""), kQuote));
                                   picture.title = cut.Take(QStringLiteral("title=\""), kQuote);
                                   return true;
                               });
    });
}

const SiteDescriptor &ZolSite()
{
    static const SiteDescriptor site = [] {
        SiteDescriptor site{Zol, QStringLiteral("zol"), QStringLiteral("ZOL"), {hosts::kZolDomain}};
        site.cutter = CutZolOwner;
        site.pairs = {
            {SUB_ANY, QString(), GetZolAlbumList, GetZolPicList, nullptr},
        };
        site.pageFolder = QStringLiteral("zol");
        site.examples = {
            {QStringLiteral("http://photo.zol.com.cn/zhang/"), QString()},
        };
        return site;
    }();
    return site;
}

} // namespace kestrel
