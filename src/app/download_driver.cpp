// One download: for each chosen album, let the site's picture reader fill
// the job, then download it with the worker pool (or write a list file).
#include "control_ids.h"
#include "download_pool.h"
#include "kestrel_dlg.h"
#include "messages.h"
#include "post_process.h"
#include "add_picture.h"
#include "site_kind.h"

#include <QDir>

namespace kestrel {

PictureReader CKestrelDlg::PictureReaderFor(int kind, int subKind, bool *known) const
{
    *known = true;
    switch (kind) {
    case QQ:
        if (subKind == 0)
            return readers_.qzonePictures;
        if (subKind == 1)
            return readers_.qqGroupPictures;
        break;
    case Baidu: return readers_.baiduPictures;
    case NetEase: return subKind == 1 ? readers_.neteasePpPictures : readers_.neteasePictures;
    case Renren:
        if (subKind == 0)
            return readers_.renrenPictures;
        if (subKind == 10)
            return readers_.renrenZhanPictures;
        break;
    case Sina:
        if (subKind == 0)
            return readers_.sinaPictures;
        if (subKind == 1)
            return readers_.sinaArticlePictures;
        if (subKind == 2)
            return readers_.weiboPictures;
        break;
    case Site56: return readers_.pictures56;
    case Poco:
        if (subKind == 0)
            return readers_.pocoPictures;
        if (subKind == 1)
            return readers_.pocoPagePictures;
        break;
    case Yupoo: return readers_.yupooPictures;
    case Site51: return readers_.pictures51;
    case Zol: return readers_.zolPictures;
    case PCHome: return readers_.pchomePictures;
    case Taobao: return readers_.taobaoPictures;
    case Moko: return readers_.mokoPictures;
    case Babytree: return subKind == 0 ? readers_.babytreePictures : readers_.babytreeUserPictures;
    default:
        *known = false;
        return nullptr;
    }
    return nullptr; // a sub-kind without a picture reader: nothing to list
}

void CKestrelDlg::DownAlbumFunc()
{
    QString root = QDir::fromNativeSeparators(host_.ControlText(IDC_SAVE_PATH).trimmed());
    if (root.isEmpty()) {
        host_.ShowMessage(msg::kNoSaveFolder, QString(), BOX_OK);
        downStop_ = DOWN_IDLE;
        return;
    }
    if (!root.endsWith(u'/'))
        root += u'/';
    root += OwnerName() + SubFolderName();

    QString failed;
    if (!EnsureFolderPath(root, &failed)) {
        host_.ShowMessage(QDir::toNativeSeparators(failed), QString(), BOX_OK);
        host_.ShowMessage(msg::kBadSaveFolder, QString(), BOX_OK);
        downStop_ = DOWN_IDLE;
        return;
    }

    DownloadStarts();
    lastTotal_ = 0;
    job_.reset(root);
    const int kind = siteKind_.load();
    const PoolSettings pool = PoolSettingsFrom(settings_.download[kind]);

    const QList<int> chosen = ChosenAlbums();
    chosenCount_ = int(chosen.size());
    if (chosen.isEmpty())
        host_.ShowMessage(msg::kNothingChosen, QString(), BOX_OK);

    bool known = true;
    const PictureReader reader = PictureReaderFor(kind, subKind_.load(), &known);
    if (!chosen.isEmpty() && !known)
        host_.ShowMessage(msg::kWrongListType, QString(), BOX_OK);
    else if (!chosen.isEmpty() && !reader)
        host_.ShowMessage(msg::kUnsupported, QString(), BOX_OK);

    PoolCallbacks callbacks;
    callbacks.status = [this](const QString &text) { host_.SetControlText(job_.statusControlId, text); };
    callbacks.finished = [this](int elapsed, int total) { host_.WorkerPoolEnded(elapsed, total); };

    qint64 total = 0;
    const int albums = std::min<int>(int(chosen.size()), 65535);
    for (int n = 0; reader && n < albums && downStop_.load() != DOWN_STOP; ++n) {
        int ended = DOWN_END_ALBUM;
        downStop_.compare_exchange_strong(ended, DOWN_RUNNING);
        job_.reset(root);
        host_.SetControlText(IDC_STATUS1, QStringLiteral("正在下载第%1/%2个图集").arg(n + 1).arg(chosen.size()));
        host_.SetControlText(IDC_STATUS2, QStringLiteral("......"));
        host_.DownloadProgress(n + 1, albums, 0, 0);

        const int index = chosen[n];
        reader(*this, index);
        if (job_.urls.isEmpty() || downStop_.load() == DOWN_STOP)
            continue;
        total += job_.urls.size();

        const std::uint16_t switches = settings_.naming[kind].switches;
        if (switches & SWITCH_LIST_ONLY) {
            ExportThunderList(job_, AlbumFilePath(job_, Album(index).name, QStringLiteral(".lst")));
            continue;
        }
        host_.SetControlText(IDC_STATUS2, QStringLiteral("已开始下载图片"));
        host_.DownloadProgress(n + 1, albums, 0, int(job_.urls.size()));
        callbacks.progress = [this, n, albums](int done, int all) {
            host_.DownloadProgress(n + 1, albums, done, all);
        };
        std::thread poolThread = StartDownPicFunc(job_, pool, callbacks);
        if (!poolThread.joinable()) {
            host_.ShowMessage(msg::kPoolThreadFailed, QString(), BOX_OK);
            continue;
        }
        poolThread.join();
        if (downStop_.load() != DOWN_STOP)
            WriteLastFirstUrl(job_.urls.first(), job_.saveFolder);
        if (switches & SWITCH_FIX_FORMATS)
            FixFormats(job_);
        if (switches & SWITCH_FIX_ORDER)
            FixOrder(job_);
    }

    lastTotal_ = total;
    DownloadEnds();
    if (total > 0 && (settings_.naming[kind].switches & SWITCH_OPEN_FOLDER))
        host_.OpenFolder(job_.saveFolder);
}

} // namespace kestrel
