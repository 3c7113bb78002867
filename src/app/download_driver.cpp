// One download: for each chosen album, let the site's picture reader fill
// the job, then download it with the worker pool (or write a list file).
#include "app/control_ids.h"
#include "download/download_pool.h"
#include "app/kestrel_dlg.h"
#include "app/messages.h"
#include "download/post_process.h"
#include "download/add_picture.h"
#include "sites/site_kind.h"

#include <QDir>

namespace kestrel {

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

    const bool known = kind >= 0 && kind < kSiteKindCount;
    const ReaderPair *pair = known ? readers_.Find(kind, subKind_.load()) : nullptr;
    const PictureReader reader = pair ? pair->pictures : nullptr;
    if (!chosen.isEmpty() && !known)
        host_.ShowMessage(msg::kWrongListType, QString(), BOX_OK);
    else if (!chosen.isEmpty() && !reader && !readers_.HasSite(kind))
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

        const int index = chosen[n];
        reader(*this, index);
        if (job_.urls.isEmpty() && pair->picturesWhenNone && downStop_.load() != DOWN_STOP)
            pair->picturesWhenNone(*this, index);
        if (job_.urls.isEmpty() || downStop_.load() == DOWN_STOP)
            continue;
        total += job_.urls.size();

        const std::uint16_t switches = settings_.naming[kind].switches;
        if (switches & SWITCH_LIST_ONLY) {
            ExportThunderList(job_, AlbumFilePath(job_, Album(index).name, QStringLiteral(".lst")));
            continue;
        }
        host_.SetControlText(IDC_STATUS2, QStringLiteral("已开始下载图片"));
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
