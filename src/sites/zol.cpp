#include "sites/zol.h"

#include "sites/reader_kit.h"
#include "sites/site_hosts.h"
#include "web/text_misc.h"

namespace kestrel {

namespace {

const QString kHeaders = QStringLiteral("Accept-Encoding: gzip, deflate");
const QString kNextPage = QStringLiteral("class=\"nor\">下一页");
const QString kItem = QStringLiteral("id=\"pic_");
const QString kQuote = QStringLiteral("\"");

} // namespace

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
    if (HasAfterStart(address, sizeLevel)) {
        const QString size = CutBetween(address, sizeLevel, QStringLiteral("/"));
        address.remove(QStringLiteral("/t_s") + size);
        return address;
    }
    const qsizetype underscore = address.indexOf(u'_');
    if (underscore < 0)
        return address;
    const QString rest = address.mid(underscore + 1);
    const qsizetype dot = rest.indexOf(u'.');
    return address.left(underscore) + (dot < 0 ? rest : rest.mid(dot));
}

void GetZolAlbumList(const QString &owner, ReaderHost &host)
{
    host.SetOwnerId(owner);
    PageFetcher page(kHeaders, TEXT_INFLATE);
    page.ExpectMarker(QStringLiteral("的全部相册"));
    const auto address = [&owner](int n) {
        return hosts::kZolPhotoHost + QStringLiteral("/%1/album_%2.html").arg(owner).arg(n);
    };
    ReadPageByPage(page, address, {kNextPage}, [&host](int n, QStringView text) {
        if (n == 1) {
            QString name = CutBetween(text.toString(), QStringLiteral("<title>"), QStringLiteral("的全部相册"));
            MakeFileName(name, kTimeStampName, true);
            host.SetOwnerName(name);
        }
        for (QStringView item : Items(text, kItem)) {
            TextCursor cut(item);
            ST_PERLISTRECORD album;
            album.listUrl = cut.Take(QStringLiteral("href=\""), QStringLiteral("1.html"));
            album.cover = cut.Take(QStringLiteral("src=\""), kQuote);
            album.name = cut.Take(QStringLiteral("title=\""), kQuote);
            album.picCount = cut.TakeNumber(QStringLiteral("K_11\">"), QStringLiteral("张"));
            if (!AddAlbumAndGoOn(host, album))
                return false;
        }
        return true;
    });
}

void GetZolPicList(ReaderHost &host, int albumIndex)
{
    const QString list = host.Album(albumIndex).listUrl;
    PageFetcher page(kHeaders, TEXT_INFLATE);
    const auto address = [&list](int n) { return hosts::kZolPhotoHost + list + QString::number(n) + QStringLiteral(".html"); };
    ReadPageByPage(page, address, {kNextPage}, [&](int, QStringView text) {
        const QList<QStringView> items = Items(text, kItem);
        if (items.isEmpty())
            return false; // a page without pictures ends the album
        for (QStringView item : items) {
            TextCursor cut(item);
            const QString thumbnail = cut.Take(QStringLiteral("src=\""), kQuote);
            const QString title = cut.Take(QStringLiteral("title=\""), kQuote);
            if (!AddPictureAndGoOn(host, ZolLargePicture(thumbnail), title, QString(), albumIndex))
                return false;
        }
        return true;
    });
}

} // namespace kestrel
