// One album-list fetch: cut the owner text for the selected site, call the
// site's list reader, then publish the count and remember the input.
#include "control_ids.h"
#include "kestrel_dlg.h"
#include "messages.h"
#include "site_hosts.h"
#include "site_kind.h"
#include "text_toolkit.h"
#include "url_source.h"

namespace kestrel {

namespace {

// True when `marker` occurs in `text` at index 1 or later.
bool HasAfterStart(const QString &text, const QString &marker)
{
    return text.indexOf(marker) >= 1;
}

// The text after the first `marker`; unchanged when it is missing.
void Skip(QString &text, const QString &marker)
{
    SkipPast(text, marker, true);
}

// Renren user names are looked up for their numeric id on the user's page.
QString LookUpRenrenId(const QString &name, bool publicPage)
{
    URLRequest request(QString(), QString(), 20000);
    request.headers = QStringLiteral("Accept-Encoding: gzip, deflate");
    request.url = (publicPage ? hosts::kRenrenPageAddress : hosts::kRenrenMainAddress) + u'/' + name;
    CURLSource source;
    if (!source.Fetch(request, 0))
        return QString();
    const QString page = source.GetText(TEXT_INFLATE | TEXT_UTF8);
    QString id = CutBetween(page, QStringLiteral("pid: '"), QStringLiteral("'"));
    if (id.isEmpty())
        id = CutBetween(page, QStringLiteral("profile_owner ="), QStringLiteral(";"));
    return id.trimmed();
}

// A name cleaned into one folder level, ending with a separator when not empty.
QString FolderLevel(QString name)
{
    MakeFileName(name, 0, false);
    if (!name.isEmpty())
        name += u'/';
    return name;
}

} // namespace

void CKestrelDlg::CallListReader(ListReader reader, const QString &owner)
{
    if (!reader) {
        host_.ShowMessage(msg::kUnsupported, QString(), BOX_OK);
        return;
    }
    reader(owner, *this);
}

void CKestrelDlg::GetListFunc()
{
    // A running view rebuild walks the album list that is about to go.
    if (previewState_.load() != 0) {
        previewState_ = 2;
        if (previewThread_.joinable())
            previewThread_.join();
    }

    host_.SetChecked(IDC_SELECT_ALL, false);
    host_.ResetGrid(preview_.load());
    ClearAlbums();
    siteKind_ = host_.CurrentSite();
    SetOwnerName(QString());
    SetSubFolderName(QString());

    const QString owner = host_.ControlText(IDC_INPUT).trimmed();
    if (owner.isEmpty()) {
        host_.ShowMessage(msg::kEmptyInput, QString(), BOX_OK);
        listStop_ = LIST_IDLE;
        return;
    }

    FetchStarts();

    if (owner.contains(QLatin1String("http://")) || siteKind_.load() == QQ)
        RunListReaders(owner);
    else
        host_.ShowMessage(msg::kNeedAddress, QString(), BOX_OK);

    SetOwnerName(FolderLevel(OwnerName()));
    SetSubFolderName(FolderLevel(SubFolderName()));
    host_.RefreshGrid();

    const int count = AlbumCount();
    host_.SetControlText(IDC_ALBUM_GROUP, QStringLiteral("相册列表(共%1个)").arg(count));
    host_.SetControlText(IDC_STATUS1, QStringLiteral("获取相册列表完成，共%1个").arg(count));
    FetchEnds();
    if (count >= 1)
        PushInputHistory(host_.ControlText(IDC_INPUT).trimmed());
}

void CKestrelDlg::RunListReaders(QString owner)
{
    const bool isAddress = owner.contains(QLatin1String("http://"));
    switch (siteKind_.load()) {
    case QQ: {
        if (!isAddress || HasAfterStart(owner, hosts::kQzonePersonalHost)) {
            Skip(owner, QStringLiteral("com/"));
            CutBefore(owner, QStringLiteral("?"));
            CutBefore(owner, QStringLiteral("#"));
            CallListReader(readers_.qzoneList, owner);
            SetOwnerName(owner);
            subKind_ = 0;
        }
        const bool groupAddress = HasAfterStart(owner, hosts::kQzoneGroupHost);
        if (AlbumCount() == 0 || groupAddress) {
            Skip(owner, QStringLiteral("!/"));
            CutBefore(owner, QStringLiteral("/"));
            CutBefore(owner, QStringLiteral("?"));
            CutBefore(owner, QStringLiteral("#"));
            SetOwnerName(owner);
            // After an empty personal space a bare number is tried as a
            // group too; without a group reader that try is skipped quietly.
            if (readers_.qqGroupList || groupAddress)
                CallListReader(readers_.qqGroupList, owner);
            subKind_ = 1;
        }
        if (AlbumCount() == 0)
            host_.ShowMessage(msg::kQqHint, QString(), BOX_OK);
        break;
    }
    case Baidu:
        CallListReader(readers_.baiduList, owner);
        break;
    case NetEase:
        if (HasAfterStart(owner, hosts::kNetEasePpSuffix)) {
            CallListReader(readers_.neteasePpList, owner);
            subKind_ = 1;
        } else {
            CallListReader(readers_.neteaseList, owner);
        }
        break;
    case Renren:
        if (HasAfterStart(owner, QStringLiteral("/album-"))) {
            CutBefore(owner, QStringLiteral("?"));
            subKind_ = 0;
            CallListReader(readers_.renrenList, owner);
        } else if (owner.contains(hosts::kRenrenZhanHost)) {
            subKind_ = 10;
            CallListReader(readers_.renrenZhanList, owner);
            if (AlbumCount() == 0 && readers_.renrenZhanList)
                host_.ShowMessage(msg::kZhanHint, QString(), BOX_OK);
        } else {
            const bool publicPage = owner.contains(hosts::kRenrenPageHost);
            subKind_ = 0;
            Skip(owner, QStringLiteral("id="));
            for (const char *marker : {"?", "/album", "/profile", "/channel-"})
                CutBefore(owner, QString::fromLatin1(marker));
            const qsizetype slash = owner.lastIndexOf(u'/');
            if (slash > 0)
                owner = owner.mid(slash + 1);
            if (!readers_.renrenList) {
                CallListReader(nullptr, owner);
                break;
            }
            const bool numeric = !owner.isEmpty() && std::all_of(owner.begin(), owner.end(), [](QChar c) {
                return c >= u'0' && c <= u'9';
            });
            if (!numeric) {
                owner = LookUpRenrenId(owner, publicPage);
                if (owner.isEmpty())
                    break;
            }
            CallListReader(readers_.renrenList, owner.trimmed());
        }
        break;
    case Sina:
        if (HasAfterStart(owner, QStringLiteral("/s/"))) {
            subKind_ = 1;
            const qsizetype underscore = owner.lastIndexOf(u'_');
            owner = underscore >= 0 ? owner.left(underscore) : QString();
            CallListReader(readers_.sinaArticleList, owner);
        } else if (HasAfterStart(owner, hosts::kWeiboDomain)) {
            subKind_ = 2;
            CallListReader(readers_.weiboList, owner);
        } else {
            subKind_ = 0;
            CallListReader(readers_.sinaList, owner);
        }
        if (AlbumCount() == 0)
            host_.ShowMessage(msg::kSinaHint, QString(), BOX_OK);
        break;
    case Site56: {
        QString name = owner;
        Skip(name, QStringLiteral("album/"));
        for (const char *marker : {"&", "/", "?"})
            CutBefore(name, QString::fromLatin1(marker));
        SetOwnerName(name);
        CallListReader(readers_.list56, hosts::k56PhotoHost + QStringLiteral("/album/index.php?user=") + name);
        break;
    }
    case Poco:
        if (HasAfterStart(owner, QStringLiteral("/album")) || HasAfterStart(owner, QStringLiteral("/theme"))) {
            subKind_ = 0;
            Skip(owner, QStringLiteral("user_id-"));
            Skip(owner, QStringLiteral("user_id="));
            CutBefore(owner, QStringLiteral("&"));
            CutBefore(owner, QStringLiteral("."));
            CallListReader(readers_.pocoList, owner);
        } else {
            subKind_ = 1;
            owner.replace(QStringLiteral("p="), QStringLiteral("zel="));
            CallListReader(readers_.pocoPageList, owner);
        }
        break;
    case Yupoo:
        owner.replace(QStringLiteral("/collections/"), QStringLiteral("/albums/"));
        if (HasAfterStart(owner, hosts::kYupooUserSubdomain)) {
            Skip(owner, QStringLiteral("http://"));
            CutBefore(owner, QStringLiteral(".v"));
            owner = hosts::kYupooSecondHost + QStringLiteral("/photos/") + owner + QStringLiteral("/albums/");
        } else if (owner.contains(hosts::kYupooSecondHost) || owner.contains(hosts::kYupooMainHost + u'/')) {
            CutBefore(owner, QStringLiteral("page"));
        } else {
            Skip(owner, QStringLiteral("http://"));
            CutBefore(owner, QStringLiteral(".yupoo"));
            owner = hosts::kYupooMainHost + QStringLiteral("/photos/") + owner + QStringLiteral("/albums/");
        }
        CallListReader(readers_.yupooList, owner);
        break;
    case Site51:
        if (isAddress) {
            Skip(owner, QStringLiteral("com/"));
            CutBefore(owner, QStringLiteral("/"));
        }
        SetOwnerName(owner);
        CallListReader(readers_.list51, owner);
        break;
    case Zol:
        if (isAddress) {
            Skip(owner, QStringLiteral("cn/"));
            CutBefore(owner, QStringLiteral("/"));
        }
        CallListReader(readers_.zolList, owner);
        break;
    case PCHome:
        Skip(owner, QStringLiteral("com.tw/"));
        for (const char *marker : {"/", "&", "*", "?"})
            CutBefore(owner, QString::fromLatin1(marker));
        SetOwnerName(owner);
        CallListReader(readers_.pchomeList, owner);
        break;
    case Taobao:
        if (HasAfterStart(owner, QStringLiteral("search")) || HasAfterStart(owner, QStringLiteral("item."))) {
            owner.replace(QStringLiteral("pageNum="), QStringLiteral("Zel1="));
            owner.replace(QStringLiteral("viewType="), QStringLiteral("Zel2="));
        } else {
            CutBefore(owner, QStringLiteral("com"));
            owner += QStringLiteral("com/?search=y");
        }
        CallListReader(readers_.taobaoList, owner);
        break;
    case Moko:
        if (!owner.contains(QStringLiteral("/post"))) {
            Skip(owner, hosts::kMokoDomain);
            CutBefore(owner, QStringLiteral("/"));
            owner = hosts::kMokoHome + QStringLiteral("/post/") + owner + QStringLiteral("/list.html");
        }
        CallListReader(readers_.mokoList, owner);
        break;
    case Babytree:
        subKind_ = 0;
        Skip(owner, QStringLiteral("om/u"));
        CutBefore(owner, QStringLiteral("&"));
        CutBefore(owner, QStringLiteral("/"));
        CallListReader(readers_.babytreeList, owner);
        if (AlbumCount() == 0 && readers_.babytreeList) {
            CallListReader(readers_.babytreeUserList, owner);
            subKind_ = 1;
        }
        break;
    default:
        break;
    }
}

} // namespace kestrel
