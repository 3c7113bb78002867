#include "sites/site56.h"

#include "sites/reader_kit.h"
#include "sites/site_hosts.h"
#include "web/text_decode.h"

namespace kestrel {

namespace {

const QString kHeaders = QStringLiteral("Accept-Encoding: gzip, deflate");
const int kTextFlags = TEXT_INFLATE | TEXT_UTF8;

} // namespace

OwnerCut Cut56Owner(const QString &typed)
{
    // The user name names the owner's folder; the reader gets the address
    // of the user's album index.
    QString name = typed;
    SkipPast(name, QStringLiteral("album/"), true);
    for (const char *marker : {"&", "/", "?"})
        CutBefore(name, QString::fromLatin1(marker));
    OwnerCut cut;
    cut.ownerName = name;
    cut.owner = hosts::k56PhotoHost + QStringLiteral("/album/index.php?user=") + name;
    return cut;
}

void Get56AlbumList(const QString &owner, ReaderHost &host)
{
    PageFetcher page(kHeaders, kTextFlags);
    QString previous;
    for (int n = 1;; ++n) {
        QString text;
        if (!page.Fetch(owner + QStringLiteral("&page=%1").arg(n), text) || text.isEmpty()
            || SamePageAgain(previous, text))
            return;
        const bool more = text.contains(QStringLiteral("下一页</a>"));

        TextCursor list(text);
        list.SkipPast(QStringLiteral("class=\"album_list"));
        list.CutBefore(QStringLiteral("</ul>"));
        for (QStringView entry : Items(list.Rest(), QStringLiteral("<li"))) {
            TextCursor cut(entry);
            ST_PERLISTRECORD album;
            album.listUrl = cut.Take(QStringLiteral("chackAlbum('"), QStringLiteral("'"));
            album.cover = cut.Take(QStringLiteral("src=\""), QStringLiteral("\""));
            album.name = cut.Take(QStringLiteral("title=\""), QStringLiteral("\""));
            if (album.name.isEmpty())
                continue;
            album.picCount = cut.TakeNumber(QStringLiteral("("), QStringLiteral(")"));
            if (!AddAlbumAndGoOn(host, album))
                return;
        }
        if (!more || ListReadStopped(host))
            return;
    }
}

void Get56PicList(ReaderHost &host, int albumIndex)
{
    const ST_PERLISTRECORD album = host.Album(albumIndex);
    PageFetcher page(kHeaders, kTextFlags);
    QString previous;
    for (int n = 1;; ++n) {
        const QString url = hosts::k56PhotoHost + QStringLiteral("/album/?do=Plist&did=%1&page=%2").arg(album.listUrl, QString::number(n));
        QString text;
        if (!page.Fetch(url, text) || text.isEmpty() || SamePageAgain(previous, text))
            return;
        const bool more = text.contains(QStringLiteral("\">下一页</a>"));

        // The picture host wants to see the list page a picture is on.
        const QString referer = QStringLiteral("Referer: ") + url;
        const QList<QStringView> pictures = Items(text, QStringLiteral("class=\"img\""));
        if (pictures.isEmpty())
            return;
        for (QStringView entry : pictures) {
            TextCursor cut(entry);
            const QString address = cut.Take(QStringLiteral("src='"), QStringLiteral("'"));
            QString title = StripTags(cut.Peek(QStringLiteral("<label>"), QStringLiteral("</label>"))).trimmed();
            if (title.isEmpty())
                title = album.name;
            if (!AddPictureAndGoOn(host, address, title, referer, albumIndex))
                return;
        }
        if (!more)
            return;
    }
}

} // namespace kestrel
