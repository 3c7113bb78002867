#include "sites/taobao.h"

#include "sites/reader_kit.h"
#include "sites/site_descriptor.h"
#include "sites/site_hosts.h"
#include "web/text_decode.h"
#include "web/text_misc.h"

#include <QCoreApplication>

namespace kestrel {

namespace taobao {

namespace {

const QString kReadFailed =
    QString::fromUtf8(QT_TRANSLATE_NOOP("ReaderTexts", "获取信息出错,请将程序目录下的log.err文件发给作者,以便修改"));
const QString kItemPageFailed =
    QString::fromUtf8(QT_TRANSLATE_NOOP("ReaderTexts", "获取信息出错(2),请将程序目录下的log.err文件发给作者,以便修改"));
const QString kNoPicture = QString::fromUtf8(QT_TRANSLATE_NOOP("ReaderTexts", "没有在这件宝贝的页面上找到图片"));

// The seller's nick name, cleaned into a folder name.
QString SellerName(const QString &page)
{
    QString name = CutBetween(page, QStringLiteral("nickName:"), QStringLiteral(","));
    if (name.isEmpty())
        name = CutBetween(page, QStringLiteral("NickName\""), QStringLiteral(","));
    name.remove(u'\'');
    // Decoding comes before MakeFileName because it can bring in characters a folder name cannot
    // hold: "%2F" becomes "/".
    name = UrlDecodeUtf8(name.trimmed());
    MakeFileName(name, kTimeStampName, true);
    return name;
}

// A single item page is one album.
void ReadOneItem(const QString &owner, ReaderHost &host)
{
    PageFetcher page(host, TEXT_INFLATE);
    PageText text;
    if (!page.Fetch(owner, text))
        return;
    TextCursor cut(text);
    ST_PERLISTRECORD album;
    album.name = cut.Take(QStringLiteral("<title>"), QStringLiteral("</title>"));
    if (FirstMatchPastStart(album.name, QStringLiteral("-")))
        album.name.truncate(album.name.lastIndexOf(u'-'));
    album.listUrl = owner;
    album.picCount = -1;
    host.SetOwnerName(SellerName(text));
    host.AddAlbum(album);
}

} // namespace

} // namespace taobao

OwnerCut CutTaobaoOwner(const QString &typed)
{
    QString owner = typed;
    if (FirstMatchPastStart(owner, QStringLiteral("search")) || FirstMatchPastStart(owner, QStringLiteral("item."))) {
        // Search pages and single items keep their query, with the paging
        // parameters renamed so the reader sets its own.
        owner.replace(QStringLiteral("pageNum="), QStringLiteral("Zel1="));
        owner.replace(QStringLiteral("viewType="), QStringLiteral("Zel2="));
    } else {
        // A shop address loses its path and query: "taobao.com/x.htm?a=1" becomes
        // "taobao.com/?search=y". The added query is what lets GetTaobaoItemList append its
        // parameters with "&".
        CutBefore(owner, QStringLiteral("com"));
        owner += QStringLiteral("com/?search=y");
    }
    OwnerCut cut;
    cut.owner = owner;
    return cut;
}

void GetTaobaoItemList(const QString &owner, ReaderHost &host)
{
    if (FirstMatchPastStart(owner, QStringLiteral("item."))) {
        taobao::ReadOneItem(owner, host);
        return;
    }

    PageFetcher page(host, TEXT_INFLATE);
    // Shops list items in one of two layouts; once a page shows the second,
    // the later pages are read that way too.
    QString itemMarker = QStringLiteral("<dl class=\"item");
    PageLoop loop;
    loop.address = [&owner](const PageAt &at) {
        return owner + QStringLiteral("&viewType=grid&pageNum=") + QString::number(at.number);
    };
    ReadPages(page, host, loop, [&](ListPage &listPage) {
        const PageText &text = listPage.text;
        if (listPage.number == 1) {
            host.SetOwnerName(taobao::SellerName(text));
            host.SetSubFolderName(
                StripTags(CutBetween(text, QStringLiteral("<ol>"), QStringLiteral("</ol>"))).trimmed());
        }
        listPage.more = text.indexOf(QStringLiteral("没有下一页")) <= 10
                        && text.indexOf(QStringLiteral("disable\">下一页")) <= 10
                        && text.contains(QStringLiteral(">下一页</a>"));
        if (FirstMatchPastStart(text, QStringLiteral("很抱歉，搜索到“<em>0</em>”个宝贝")))
            return 0; // the search found nothing
        TextCursor list(text);
        list.SkipPast(QStringLiteral("排序："), false);
        if (!list.FirstMatchPastStart(QStringLiteral("<button type=\"submit\">确定")))
            return 0;
        list.CutBefore(QStringLiteral("<button type=\"submit\">确定"));

        QList<PagePart> items = Items(list.Rest(), itemMarker);
        if (items.isEmpty()) {
            itemMarker = QStringLiteral("<div class=\"item\">");
            items = Items(list.Rest(), itemMarker);
            if (items.isEmpty()) {
                WriteTextDump(QStringLiteral("taobao.tmp"), list.Rest().toString());
                return 0;
            }
        }
        for (PagePart item : items) {
            TextCursor cut(item);
            ST_PERLISTRECORD album;
            album.listUrl = cut.Take(QStringLiteral("href=\""), kQuote);
            if (album.listUrl.isEmpty())
                continue;
            if (!owner.contains(QLatin1String("http://"))) {
                WriteTextDump(QStringLiteral("log.err"), text);
                host.ShowMessage(taobao::kReadFailed, QString(), BOX_OK);
                return kEndList;
            }
            album.cover = cut.Take(QStringLiteral("lazyload=\""), kQuote);
            if (album.cover.isEmpty())
                album.cover = cut.Take(QStringLiteral("src=\""), kQuote);
            cut.SkipPast(QStringLiteral("<a"));
            cut.SkipPast(QStringLiteral("class=\"item-name\""));
            album.name = cut.Take(QStringLiteral(">"), QStringLiteral("</a>"));
            if (album.name.isEmpty())
                continue;
            album.extraNum2 = cut.FirstMatchPastStart(QStringLiteral("sale-num\">"))
                                  ? cut.TakeNumber(QStringLiteral("sale-num\">"), QStringLiteral("</"))
                                  : cut.TakeNumber(QStringLiteral("<em>"), QStringLiteral("</em>"));
            album.picCount = -1;
            if (!AddAlbumAndGoOn(host, album))
                return kEndList;
        }
        return int(items.size());
    });
}

void GetTaobaoPicList(ReaderHost &host, int albumIndex)
{
    const ST_PERLISTRECORD album = host.Album(albumIndex);
    PageFetcher page(host, TEXT_INFLATE);
    PageText text;
    if (!page.Fetch(album.listUrl, text) || text.isEmpty())
        return;

    // An item page names its description host; a page without it is not
    // an item page this reader knows.
    TextCursor cut(text);
    if (!cut.FirstMatchPastStart(hosts::kTaobaoDescriptionHost)) {
        WriteTextDump(QStringLiteral("log.err"), text);
        host.ShowMessage(taobao::kItemPageFailed, QString(), BOX_OK);
        return;
    }
    cut.SkipPast(hosts::kTaobaoDescriptionHost);
    QString price = cut.Take(QStringLiteral("defaultItemPrice':'"), QStringLiteral("'"));
    if (price.isEmpty())
        price = cut.Take(QStringLiteral("\"tb-rmb-num\">"), QStringLiteral("<"));
    host.SetOwnerId(price);

    // The main pictures are the thumbnail list's.
    TextCursor thumbs(text);
    thumbs.SkipPast(QStringLiteral("id=\"J_UlThumb\""));
    const PagePart list = thumbs.CutBefore(QStringLiteral("</ul>")) ? thumbs.Rest() : PagePart();
    const QString title = QStringLiteral("%1_价格%2元").arg(album.name, price);

    const QString marker =
        CountOf(list, QStringLiteral("src=\"")) > 0 ? QStringLiteral("src=\"") : QStringLiteral("image:url(");
    const QList<PagePart> items = Items(list, marker);
    if (items.isEmpty()) {
        host.ShowMessage(taobao::kNoPicture, QString(), BOX_OK);
        return;
    }
    for (PagePart item : items) {
        TextCursor piece(item);
        // The thumbnail's address ends in "_<size>.<ext>"; the picture is
        // the address before that.
        QString address = piece.FirstMatchPastStart(QStringLiteral("lazyload=\""))
                              ? piece.Take(QStringLiteral("lazyload=\""), kQuote)
                              : TextBefore(item, kQuote);
        const qsizetype underscore = address.lastIndexOf(u'_');
        address.truncate(underscore < 0 ? 0 : underscore);
        if (address.contains(QLatin1String("http://"))
            && !AddPictureAndGoOn(host, address, title, QString(), albumIndex))
            return;
    }
}

const SiteDescriptor &TaobaoSite()
{
    static const SiteDescriptor site = [] {
        SiteDescriptor site{Taobao,
                            QStringLiteral("taobao"),
                            QString::fromUtf8(QT_TRANSLATE_NOOP("SiteNames", "淘宝")),
                            {hosts::kTaobaoDomain, hosts::kTmallDomain}};
        site.cutter = CutTaobaoOwner;
        site.pairs = {
            {SUB_ANY, QString(), GetTaobaoItemList, GetTaobaoPicList, nullptr},
        };
        site.offersMainPicturesOnly = true;
        site.pageFolder = QStringLiteral("taobao");
        site.examples = {
            {QStringLiteral("http://shop1.taobao.com/"), QString()},
        };
        return site;
    }();
    return site;
}

} // namespace kestrel
