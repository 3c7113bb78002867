#include "sites/yupoo.h"

#include "sites/reader_kit.h"
#include "sites/site_descriptor.h"
#include "sites/site_hosts.h"
#include "web/text_misc.h"

#include <QCoreApplication>

namespace kestrel {

namespace yupoo {

namespace {

const int kYupooTextFlags = TEXT_INFLATE | TEXT_UTF8;
const QString kYupooPasswordQuestion = QString::fromUtf8(QT_TRANSLATE_NOOP("ReaderTexts", "加密相册,是否输入密码"));
const QString kNoOriginal = QStringLiteral("无法查看该照片的原图");
const QString kLoginFirst =
    QString::fromUtf8(QT_TRANSLATE_NOOP("ReaderTexts", "请先在登录菜单里登录你的又拍帐号,登录时勾上下次自动登录"));

// The site answers slowly and sometimes with a stub: a page of 100 bytes or
// less is tried again, four times in all.
FetchOptions Patient(std::uint32_t waitMs)
{
    FetchOptions options;
    options.tries = 4;
    options.retryPauseSec = 4;
    options.minLength = 100;
    options.waitTimeoutMs = waitMs;
    return options;
}

FetchOptions ListPageOptions()
{
    FetchOptions options = Patient(20000);
    options.endMarker = "id=\"footer\">"; // the footer never reaches the cuts
    return options;
}

QString YupooOwnerFromTitle(TextCursor &page) { return page.Take(QStringLiteral("<title>"), QStringLiteral("的相册")); }

void ReadSingleAlbum(const QString &owner, ReaderHost &host)
{
    PageFetcher page(host, kYupooTextFlags);
    QString address = owner;
    CutBefore(address, QStringLiteral("?"));
    PageText text;
    if (!page.Fetch(address, text, ListPageOptions()))
        return;

    TextCursor cut(text);
    // "<title>site-name_more的相册": only what follows both marks is the name.
    QString ownerName = YupooOwnerFromTitle(cut);
    SkipPast(ownerName, QStringLiteral("-"), true);
    SkipPast(ownerName, QStringLiteral("_"), true);
    SetCleanOwnerName(host, ownerName);

    ST_PERLISTRECORD album;
    album.name = cut.Take(QStringLiteral("class=\"albumOwner\">"), QStringLiteral("</span>"));
    if (album.name.isEmpty())
        album.name = cut.Take(QStringLiteral("的相册</a> /"), QStringLiteral("</"));
    if (album.name.size() > 300) // not an album page
        return;
    album.picCount = cut.TakeNumber(QStringLiteral("("), QStringLiteral("张"));
    album.listUrl = address;
    AddAlbumAndGoOn(host, album);
}

void ReadAlbumSets(const QString &owner, ReaderHost &host)
{
    PageFetcher page(host, kYupooTextFlags);
    // Relative album links lie on the host the owner's address names.
    const QString root =
        FirstMatchPastStart(owner, hosts::kYupooSecondHostName) ? hosts::kYupooSecondHost : hosts::kYupooMainHost;
    QString marker;
    PageLoop loop;
    loop.address = [&owner](const PageAt &at) { return owner + QStringLiteral("page%1/").arg(at.number); };
    loop.options = ListPageOptions();
    loop.refererIsPage = true;
    ReadPages(page, host, loop, [&](ListPage &listPage) {
        // The inactive "next" of the page bar: this page is the last.
        if (FirstMatchPastStart(listPage.text, QStringLiteral("nextprev\">下一页")))
            listPage.more = false;
        TextCursor cut(listPage.text);
        if (listPage.number == 1) {
            SetCleanOwnerName(host, YupooOwnerFromTitle(cut));
            // Two layouts of the album sets; page 1 tells which one this is.
            marker = cut.Contains(QStringLiteral("class=\"set-case\">")) ? QStringLiteral("class=\"set-case\">")
                                                                         : QStringLiteral("class=\"SetCase");
        }
        return AddAlbumItems(host, cut.Rest(), marker, [&root](QStringView, TextCursor &item, ST_PERLISTRECORD &album) {
            album.listUrl = item.Take(QStringLiteral("href=\""), kQuote);
            album.cover = item.Take(QStringLiteral("src_data=\""), kQuote);
            if (album.cover.isEmpty())
                album.cover = item.Take(QStringLiteral("src=\""), kQuote);
            album.name = item.Take(QStringLiteral("alt=\""), kQuote);
            album.picCount = item.TakeNumber(QStringLiteral("<b>"), QStringLiteral("</b>"));
            if (album.picCount == 0)
                album.picCount = item.TakeNumber(QStringLiteral("<strong>"), QStringLiteral("</strong>"));
            // A password set shows the site's default picture as its cover.
            if (FirstMatchPastStart(album.cover, QStringLiteral("default_set_photo.gif")))
                album.access |= ACCESS_PASSWORD;
            if (!album.listUrl.contains(QLatin1String("http://")))
                album.listUrl = root + album.listUrl;
            return true;
        });
    });
}

} // namespace

} // namespace yupoo

OwnerCut CutYupooOwner(const QString &typed)
{
    QString owner = typed;
    // Collection addresses are turned into album addresses first, because the later steps look for
    // "albums/".
    owner.replace(QStringLiteral("/collections/"), QStringLiteral("/albums/"));
    if (FirstMatchPastStart(owner, hosts::kYupooUserSubdomain)) {
        // http://NAME.v.yupoo.com/...
        SkipPast(owner, QStringLiteral("http://"), true);
        CutBefore(owner, QStringLiteral(".v"));
        owner = hosts::kYupooSecondHost + QStringLiteral("/photos/") + owner + QStringLiteral("/albums/");
    } else if (owner.contains(hosts::kYupooSecondHost) || owner.contains(hosts::kYupooMainHost + u'/')) {
        // Drops a typed page number, since the album-set reader appends its own:
        // ".../albums/page3/" becomes ".../albums/".
        CutBefore(owner, QStringLiteral("page"));
    } else {
        // http://NAME.yupoo.com/...
        SkipPast(owner, QStringLiteral("http://"), true);
        CutBefore(owner, QStringLiteral(".yupoo"));
        owner = hosts::kYupooMainHost + QStringLiteral("/photos/") + owner + QStringLiteral("/albums/");
    }
    OwnerCut cut;
    cut.owner = owner;
    return cut;
}

void GetYupooAlbumList(const QString &owner, ReaderHost &host)
{
    // ".../albums/ID/" is one album; ".../albums/" the owner's album sets.
    if (!CutBetween(owner, QStringLiteral("albums/"), QStringLiteral("/")).isEmpty())
        yupoo::ReadSingleAlbum(owner, host);
    else
        yupoo::ReadAlbumSets(owner, host);
}

void GetYupooPicList(ReaderHost &host, int albumIndex)
{
    const ST_PERLISTRECORD album = host.Album(albumIndex);
    QString photoRoot = album.listUrl;
    CutBefore(photoRoot, QStringLiteral("albums/"));
    host.SetOwnerId(photoRoot);

    PageFetcher page(host, yupoo::kYupooTextFlags);
    PageLoop loop(PageList::Pictures);
    loop.address = [&album](const PageAt &at) {
        return album.listUrl + QStringLiteral("page%1/?style=detail").arg(at.number);
    };
    loop.options = yupoo::Patient(15000);
    loop.refererIsPage = true;
    ReadPages(page, host, loop, [&](ListPage &listPage) {
        if (listPage.number == 1 && (album.access & ACCESS_PASSWORD)
            && FirstMatchPastStart(listPage.text, QStringLiteral("album_password\">访问密码"))) {
            if (!AskThenLogin(host, yupoo::kYupooPasswordQuestion, listPage.url))
                return kEndList;
            FetchOptions options = yupoo::Patient(15000);
            options.referer = listPage.url;
            if (!page.Fetch(listPage.url, listPage.text, options) || listPage.text.isEmpty())
                return kEndList;
        }
        const QList<PagePart> photos = Items(listPage.text, QStringLiteral("photos['"));
        for (PagePart entry : photos) {
            TextCursor cut(entry);
            const QString zoom = photoRoot + TextBefore(entry, QStringLiteral("'")) + QStringLiteral("/zoom/original/");
            QString title = cut.Take(QStringLiteral("title:'"), QStringLiteral("'"));
            if (title.isEmpty())
                title = cut.Take(QStringLiteral("description:'"), QStringLiteral("'"));
            if (title.isEmpty())
                title = album.name;
            QString address = cut.Take(QStringLiteral("src=\""), kQuote);

            // The zoom page holds the full-size picture; the list image is
            // the fallback.
            FetchOptions zoomOptions = yupoo::Patient(15000);
            zoomOptions.referer = zoom;
            zoomOptions.hasFallback = true;
            PageText zoomText;
            if (page.Fetch(zoom, zoomText, zoomOptions)) {
                if (zoomText.contains(yupoo::kNoOriginal)) {
                    host.ShowMessage(yupoo::kLoginFirst, QString(), BOX_OK);
                    return kEndList;
                }
                const QString original = CutBetween(zoomText, QStringLiteral("<img src=\""), kQuote);
                if (original.contains(QLatin1String("http")))
                    address = original;
            }
            if (address.isEmpty())
                continue;
            if (!AddPictureAndGoOn(host, address, title, QString(), albumIndex))
                return kEndList;
        }
        return int(photos.size());
    });
}

const SiteDescriptor &YupooSite()
{
    static const SiteDescriptor site = [] {
        SiteDescriptor site{Yupoo,
                            QStringLiteral("yupoo"),
                            QString::fromUtf8(QT_TRANSLATE_NOOP("SiteNames", "又拍")),
                            {hosts::kYupooDomain}};
        site.cutter = CutYupooOwner;
        site.pairs = {
            {SUB_ANY, QString(), GetYupooAlbumList, GetYupooPicList, nullptr},
        };
        site.logins = {{QString::fromUtf8(QT_TRANSLATE_NOOP("SiteNames", "又拍")), hosts::kLoginYupoo}};
        site.pageFolder = QStringLiteral("yupoo");
        site.examples = {
            {QStringLiteral("http://zhang.yupoo.com/"), QString()},
        };
        return site;
    }();
    return site;
}

} // namespace kestrel
