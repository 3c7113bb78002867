// One album-list fetch: cut the owner text for the selected site, call the
// site's list reader, then publish the count and remember the input.
#include "app/control_ids.h"
#include "app/kestrel_dlg.h"
#include "app/messages.h"
#include "sites/qq_group.h"
#include "sites/qzone.h"
#include "sites/reader_kit.h"
#include "sites/site_hosts.h"
#include "sites/site_kind.h"
#include "web/text_toolkit.h"

namespace kestrel {

namespace {

// A name cleaned into one folder level, ending with a separator when not empty.
QString FolderLevel(QString name)
{
    MakeFileName(name, 0, false);
    if (!name.isEmpty())
        name += u'/';
    return name;
}

// The hint shown when a site's list stays empty; "" for sites without one.
QString EmptyListHint(int kind, int subKind)
{
    switch (kind) {
    case QQ: return msg::kQqHint;
    case Renren: return subKind == SUB_RENREN_ZHAN ? msg::kZhanHint : QString();
    case Sina: return msg::kSinaHint;
    default: return QString();
    }
}

} // namespace

bool CKestrelDlg::CallListReader(int subKind, const QString &owner)
{
    const ReaderPair *pair = readers_.Find(listKind_.load(), subKind);
    if (!pair || !pair->list) {
        host_.ShowMessage(msg::kUnsupported, QString(), BOX_OK);
        return false;
    }
    pair->list(owner, *this);
    return true;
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
    listKind_ = siteKind_.load();
    SetOwnerName(QString());
    SetSubFolderName(QString());

    // Secure addresses are cut like their plain form; readers ask the plain
    // address and follow the site's redirect.
    const QString owner = PlainAddress(host_.ControlText(IDC_INPUT).trimmed());
    if (owner.isEmpty()) {
        host_.ShowMessage(msg::kEmptyInput, QString(), BOX_OK);
        listStop_ = LIST_IDLE;
        return;
    }

    FetchStarts();

    if (owner.contains(QLatin1String("http://")) || listKind_.load() == QQ)
        RunListReaders(owner);
    else
        host_.ShowMessage(msg::kNeedAddress, QString(), BOX_OK);

    SetOwnerName(FolderLevel(OwnerName()));
    SetSubFolderName(FolderLevel(SubFolderName()));
    host_.WaitForCovers();
    host_.RefreshGrid();

    const int count = AlbumCount();
    host_.SetControlText(IDC_ALBUM_GROUP, QStringLiteral("相册列表(共%1个)").arg(count));
    host_.SetControlText(IDC_STATUS1, QStringLiteral("获取相册列表完成，共%1个").arg(count));
    FetchEnds();
    if (count >= 1)
        PushInputHistory(host_.ControlText(IDC_INPUT).trimmed());
}

void CKestrelDlg::RunListReaders(const QString &typed)
{
    const int kind = listKind_.load();
    if (!readers_.HasSite(kind)) {
        host_.ShowMessage(msg::kUnsupported, QString(), BOX_OK);
        return;
    }

    bool read = false;
    if (kind == QQ) {
        // A personal space, then a group: a bare number that names no open
        // personal space is tried as a group.
        QString owner = typed;
        if (!owner.contains(QLatin1String("http://")) || HasAfterStart(owner, hosts::kQzonePersonalHost)) {
            owner = CutQzoneOwner(owner);
            read = CallListReader(SUB_QZONE, owner);
            SetOwnerName(owner);
            subKind_ = SUB_QZONE;
        }
        const bool groupAddress = HasAfterStart(owner, hosts::kQzoneGroupHost);
        if (AlbumCount() == 0 || groupAddress) {
            owner = CutQqGroupOwner(owner);
            SetOwnerName(owner);
            // Without a group reader the quiet fallback after an empty
            // personal space is skipped; a group address says so.
            const ReaderPair *group = readers_.Find(QQ, SUB_QQ_GROUP);
            if ((group && group->list) || groupAddress)
                read = CallListReader(SUB_QQ_GROUP, owner);
            subKind_ = SUB_QQ_GROUP;
        }
    } else if (const OwnerCutter cutter = readers_.Cutter(kind)) {
        const OwnerCut cut = cutter(typed);
        subKind_ = cut.subKind;
        if (cut.ownerName)
            SetOwnerName(*cut.ownerName);
        if (!cut.read)
            return;
        read = CallListReader(cut.subKind, cut.owner);
        if (kind == Babytree && read && AlbumCount() == 0) {
            // The home layout listed nothing: try the user-page layout.
            subKind_ = SUB_BABYTREE_USER;
            read = CallListReader(SUB_BABYTREE_USER, cut.owner);
        }
    }

    const QString hint = EmptyListHint(kind, subKind_.load());
    if (read && AlbumCount() == 0 && !hint.isEmpty())
        host_.ShowMessage(hint, QString(), BOX_OK);
}

} // namespace kestrel
