#include "app/status_texts.h"

#include "app/control_ids.h"
#include "sites/reader_kit.h"
#include "sites/site_descriptor.h"
#include "web/request_log.h"

#include <QCoreApplication>
#include <QDir>
#include <QUrl>

#include <algorithm>

namespace kestrel {

namespace status_texts {

namespace {

// The translation context of every text below.
struct StatusTexts {
    // Gives the struct a static tr() with the context "StatusTexts". ReadStepName names the same
    // context by hand, so a rename has to be made in both places.
    Q_DECLARE_TR_FUNCTIONS(StatusTexts)
};

// The download lists written: the one file, or how many below the folder
// they share.
QString ListFilesText(const QStringList &files)
{
    if (files.isEmpty())
        return QString();
    if (files.size() == 1)
        return StatusTexts::tr("已生成下载列表：%1").arg(QDir::toNativeSeparators(files.first()));
    // Starts with the whole first path and shortens it to what each further path has in common
    // with it.
    QString shared = files.first();
    for (const QString &file : files) {
        qsizetype same = 0;
        while (same < shared.size() && same < file.size() && shared[same] == file[same])
            ++same;
        shared.truncate(same);
    }
    // Cuts back to the last separator, so that half a folder name is not shown: "/p/album1/a" and
    // "/p/album2/a" share "/p/album", which becomes "/p/". Without a separator, lastIndexOf gives
    // -1 and the text becomes empty.
    shared.truncate(shared.lastIndexOf(u'/') + 1);
    return StatusTexts::tr("已生成%1个下载列表，位于%2下的各图集文件夹")
        .arg(files.size())
        .arg(QDir::toNativeSeparators(shared));
}

} // namespace

} // namespace status_texts

QString ReasonText(const WhyEmpty &reason)
{
    const QString host = QUrl(reason.address).host();
    // A body under 1 KB in bytes; larger ones in whole KB, rounded up.
    const QString size = reason.bytes < 1024 ? QStringLiteral("%1 B").arg(reason.bytes)
                                             : QStringLiteral("%1 KB").arg((reason.bytes + 1023) / 1024);
    QString text;
    switch (reason.kind) {
    case WhyEmpty::Unknown: return QString();
    case WhyEmpty::Unreachable:
        text = status_texts::StatusTexts::tr("无法连接 %1：%2（%3）")
                   .arg(host.isEmpty() ? reason.address : host, reason.detail, reason.address);
        break;
    case WhyEmpty::Failed:
        text = status_texts::StatusTexts::tr("无法接收应答：%1（%2）").arg(reason.detail, reason.address);
        break;
    case WhyEmpty::Refused:
        text = status_texts::StatusTexts::tr("网站拒绝了请求：HTTP %1，%2").arg(reason.status).arg(reason.address);
        if (reason.tries > 1)
            text += status_texts::StatusTexts::tr("（已尝试%n次）", nullptr, reason.tries);
        break;
    case WhyEmpty::LoginAsked:
        text = status_texts::StatusTexts::tr("网站要求登录或密码%1：%2（%3）")
                   .arg(reason.declined ? status_texts::StatusTexts::tr("，已拒绝") : QString(),
                        ReaderText(reason.detail).section(u'\n', 0, 0).trimmed(), reason.address);
        break;
    case WhyEmpty::NotUnderstood:
        if (reason.detail.isEmpty())
            text = status_texts::StatusTexts::tr("页面已读取，但没有可用的文字：状态 %1，%2 B，%3")
                       .arg(reason.status)
                       .arg(reason.bytes)
                       .arg(reason.address);
        else
            text = status_texts::StatusTexts::tr("页面已读取，但无法识别：状态 %1，%2，%4 中没有“%3”（网站可能已改版）")
                       .arg(QString::number(reason.status), size, reason.detail, reason.address);
        break;
    case WhyEmpty::ListsNothing:
        text = status_texts::StatusTexts::tr("网站没有列出任何内容：%1").arg(reason.address);
        break;
    case WhyEmpty::EmptyOrChanged:
        text = status_texts::StatusTexts::tr(
                   "页面已读取，其中没有“%1”：可能确实没有内容，也可能网站已改版（状态 %2，%3，%4）")
                   .arg(reason.detail, QString::number(reason.status), size, reason.address);
        break;
    case WhyEmpty::SiteSaid:
        text = status_texts::StatusTexts::tr("网站回复：“%1”（%2）").arg(reason.said, reason.address);
        break;
    case WhyEmpty::AlbumEmpty:
        text = status_texts::StatusTexts::tr("相册列表显示该相册没有图片：%1").arg(reason.address);
        break;
    }
    if (reason.kind != WhyEmpty::SiteSaid && !reason.said.isEmpty())
        text += status_texts::StatusTexts::tr("；网站回复：“%1”").arg(reason.said);
    return MaskSecrets(text);
}

QString AdviceText(const WhyEmpty &reason)
{
    switch (reason.kind) {
    case WhyEmpty::Unknown: break;
    case WhyEmpty::Unreachable:
        return status_texts::StatusTexts::tr("请检查网络连接、代理（http_proxy、https_proxy）或防火墙，然后再试。");
    case WhyEmpty::Failed: return status_texts::StatusTexts::tr("请稍后再试；如果一再出现，请检查网络连接或代理。");
    case WhyEmpty::Refused:
        if (reason.status == 403)
            return status_texts::StatusTexts::tr("请检查网址；HTTP 403 常常表示需要登录：请从“登录”菜单登录后再试。");
        if (reason.status >= 500)
            return status_texts::StatusTexts::tr("网站暂时出错，请稍后再试。");
        return status_texts::StatusTexts::tr("请检查网址是否正确。");
    case WhyEmpty::LoginAsked: return status_texts::StatusTexts::tr("请从“登录”菜单登录该网站，然后再试。");
    case WhyEmpty::NotUnderstood:
        return status_texts::StatusTexts::tr(
            "网站可能已改版：请更新 Kestrel；如果最新版本仍然如此，请从“帮助”菜单的“问题反馈”报告这一行。");
    case WhyEmpty::ListsNothing:
        return status_texts::StatusTexts::tr("相册主人没有你可以看到的相册或图片；私密的相册需要先登录。");
    case WhyEmpty::EmptyOrChanged:
        return status_texts::StatusTexts::tr("如果相册主人确实有你可以看到的相册或图片，网站可能已改版：请更新 "
                                             "Kestrel，或从“帮助”菜单的“问题反馈”报告这一行。");
    case WhyEmpty::SiteSaid: return status_texts::StatusTexts::tr("请按网站的回复处理，例如登录、检查网址或稍后再试。");
    case WhyEmpty::AlbumEmpty: return status_texts::StatusTexts::tr("这个相册本来就没有图片，无需处理。");
    }
    return QString();
}

QString ReaderText(const QString &source)
{
    return source.isEmpty() ? source : QCoreApplication::translate("ReaderTexts", source.toUtf8().constData());
}

QString SiteNameText(const QString &name)
{
    // The Chinese name itself is the lookup key. Qt returns the key unchanged when it finds no
    // translation, so numbers and Latin brands need no entry. Changing a name in the site list
    // means changing it in the table above and in the translations.
    return QCoreApplication::translate("SiteNames", name.toUtf8().constData());
}

QString SiteHintText(const QString &hint)
{
    // Looked up like a site name but in a context of its own; a hint without a translation appears
    // in its source language.
    return QCoreApplication::translate("SiteHints", hint.toUtf8().constData());
}

QString ReadStepName(int site, int subKind)
{
    const SiteDescriptor *descriptor = FindSite(site);
    if (!descriptor)
        return QString();
    // A site with several readers may name each one; without such a name the site's own name
    // stands for the step. An unknown site has already given an empty text above.
    if (const char *name = descriptor->StepName(subKind))
        return QCoreApplication::translate("StatusTexts", name);
    return SiteNameText(descriptor->name);
}

QString GetListCaption(bool running)
{
    return running ? status_texts::StatusTexts::tr("终止获取") : status_texts::StatusTexts::tr("获取相册");
}

QString DownloadCaption(bool running)
{
    return running ? status_texts::StatusTexts::tr("终止下载") : status_texts::StatusTexts::tr("下载");
}

QString AlbumGroupCaption(int albums)
{
    return albums < 0 ? status_texts::StatusTexts::tr("相册列表")
                      : status_texts::StatusTexts::tr("相册列表(共%1个)").arg(albums);
}

QString FetchingText() { return status_texts::StatusTexts::tr("正在获取相册列表，请稍等..."); }

QString FetchedText(int albums, bool stopped)
{
    // A stopped fetch lists what came before the stop, which may not be all.
    if (stopped)
        return status_texts::StatusTexts::tr("已终止获取相册列表，已获取%n个，列表可能不完整", nullptr, albums);
    return status_texts::StatusTexts::tr("获取相册列表完成，共%n个", nullptr, albums);
}

QString ListEndText(const ListOutcome &outcome)
{
    if (outcome.refusedBy >= 0)
        return status_texts::StatusTexts::tr("未获取相册列表");
    return FetchedText(outcome.albums, outcome.stopped);
}

QString ListOutcomeText(const ListOutcome &outcome)
{
    switch (outcome.loss) {
    case ListOutcome::Whole: break;
    case ListOutcome::NothingFound: {
        if (outcome.steps.size() <= 1)
            return status_texts::StatusTexts::tr("什么也没找到：") + ReasonText(outcome.reason);
        // Every reader tried, in turn: the one the user meant first.
        QStringList found;
        for (const ReadStep &step : outcome.steps) {
            const QString reason = ReasonText(step.reason);
            found.append(status_texts::StatusTexts::tr("%1：%2").arg(
                ReadStepName(step.site, step.subKind),
                reason.isEmpty() ? status_texts::StatusTexts::tr("没有读取任何页面") : reason));
        }
        return status_texts::StatusTexts::tr("什么也没找到：") + found.join(status_texts::StatusTexts::tr("；"));
    }
    case ListOutcome::MaybeIncomplete:
        return status_texts::StatusTexts::tr("相册列表可能不完整：") + ReasonText(outcome.reason);
    }
    return QString();
}

QString ListNotesText(const ListOutcome &outcome)
{
    // Why nothing came, or why what came may not be all; then the hosts
    // that made the list's pages wait.
    QStringList notes;
    if (const QString reason = ListOutcomeText(outcome); !reason.isEmpty())
        notes.append(reason);
    for (const SlowedHost &host : outcome.slowedPages)
        notes.append(SlowedPagesText(host));
    return notes.join(status_texts::StatusTexts::tr("；"));
}

QString AlbumStartedText(int album, int albums)
{
    return status_texts::StatusTexts::tr("正在下载第%1/%2个图集").arg(album).arg(albums);
}

QString PicturesListedText(int pictures)
{
    return status_texts::StatusTexts::tr("已获取到%n张图片信息", nullptr, pictures);
}

QString PicturesStartedText() { return status_texts::StatusTexts::tr("已开始下载图片"); }

QString PicturesDoneText(int ended, int total, int failed)
{
    QString text = status_texts::StatusTexts::tr("已下载%1/%2......").arg(ended).arg(total);
    if (failed > 0)
        text += status_texts::StatusTexts::tr("(失败%1张)").arg(failed);
    return text;
}

QString DownloadOutcomeText(const DownloadProgress &progress)
{
    // "下载完毕" only when nothing was lost.
    if (progress.stopped)
        return status_texts::StatusTexts::tr("下载已终止");
    if (progress.listsFailed > 0)
        return status_texts::StatusTexts::tr("下载结束，部分下载列表未能写入");
    if (!progress.listFiles.isEmpty() && progress.counts.Ended() == 0 && progress.IncompleteAlbums() == 0)
        return status_texts::StatusTexts::tr("下载列表已生成");
    // A full disk first: it is what the user must mend.
    for (const WriteTrouble &trouble : progress.writeTroubles) {
        if (trouble.fault == FileFault::DiskFull)
            return status_texts::StatusTexts::tr("下载结束，磁盘已满，部分图片未能保存");
    }
    if (!progress.writeTroubles.isEmpty())
        return status_texts::StatusTexts::tr("下载结束，部分图片无法写入文件");
    const PictureCounts &counts = progress.counts;
    if (counts.failed > 0 && counts.saved == 0 && counts.skipped == 0 && progress.IncompleteAlbums() == 0)
        return status_texts::StatusTexts::tr("下载结束，图片全部下载失败");
    if (counts.failed > 0 || progress.IncompleteAlbums() > 0)
        return status_texts::StatusTexts::tr("下载结束，部分图片下载失败");
    if (progress.locked > 0)
        return status_texts::StatusTexts::tr("下载结束，部分相册需要密码或登录");
    return status_texts::StatusTexts::tr("下载完毕");
}

QString PictureCountsText(const PictureCounts &counts)
{
    QString text = counts.videos > 0 ? status_texts::StatusTexts::tr("已保存%1张图片、%2个视频，跳过%3张，失败%4张")
                                           .arg(counts.saved - counts.videos)
                                           .arg(counts.videos)
                                           .arg(counts.skipped)
                                           .arg(counts.failed)
                                     : status_texts::StatusTexts::tr("已保存%1张，跳过%2张，失败%3张")
                                           .arg(counts.saved)
                                           .arg(counts.skipped)
                                           .arg(counts.failed);
    // Pictures in their files from an earlier download, not fetched again.
    if (counts.kept > 0)
        text += status_texts::StatusTexts::tr("，已有%1张").arg(counts.kept);
    return text;
}

QString DownloadSummaryText(const DownloadProgress &progress)
{
    const PictureCounts &counts = progress.counts;
    QString summary;
    if (!progress.listFiles.isEmpty() || progress.listsFailed > 0) {
        // Lists instead of pictures: how many and where.
        summary = status_texts::ListFilesText(progress.listFiles);
        if (progress.listsFailed > 0) {
            if (!summary.isEmpty())
                summary += status_texts::StatusTexts::tr("；");
            summary += status_texts::StatusTexts::tr("%n个下载列表未能写入", nullptr, progress.listsFailed);
        }
    } else {
        summary = PictureCountsText(counts);
    }
    if (progress.infoNotWritten > 0)
        summary += status_texts::StatusTexts::tr("；信息未写入%1张：%2")
                       .arg(progress.infoNotWritten)
                       .arg(QCoreApplication::translate("PictureInfo", progress.infoReason.toUtf8().constData()));
    if (progress.fromFallback > 0)
        summary += status_texts::StatusTexts::tr("，%1张图片改用备用地址").arg(progress.fromFallback);
    if (progress.cancelled > 0)
        summary += status_texts::StatusTexts::tr("，取消%1张").arg(progress.cancelled);
    if (progress.IncompleteAlbums() > 0)
        summary += status_texts::StatusTexts::tr("，%n个图集不完整", nullptr, progress.IncompleteAlbums());
    if (progress.locked > 0)
        summary += status_texts::StatusTexts::tr("；%n个相册需要密码或登录，未下载", nullptr, progress.locked);
    // Pictures that came but found no room or no right to be written, and where.
    for (const WriteTrouble &trouble : progress.writeTroubles)
        summary += status_texts::StatusTexts::tr("；") + WriteTroubleText(trouble);
    // Hosts that refused for asking too fast: which, and how far they were slowed.
    for (const SlowedHost &host : progress.slowedHosts)
        summary += status_texts::StatusTexts::tr("；") + SlowedHostText(host);
    for (const SlowedHost &host : progress.slowedPages)
        summary += status_texts::StatusTexts::tr("；") + SlowedPagesText(host);
    // The pictures the workers lost: where and why most of them.
    if (const QString lost = PictureLossText(progress); !lost.isEmpty())
        summary += status_texts::StatusTexts::tr("；") + lost;
    // The first album that ended incomplete or with nothing says why.
    if (!progress.albumNotes.isEmpty())
        summary += status_texts::StatusTexts::tr("；") + AlbumNoteText(progress.albumNotes.first());
    return summary;
}

const PictureLoss *MostCommonLoss(const DownloadProgress &progress)
{
    const PictureLoss *most = nullptr;
    for (const PictureLoss &loss : progress.pictureLosses) {
        if (!most || loss.pictures > most->pictures)
            most = &loss;
    }
    return most;
}

QString PictureLossText(const DownloadProgress &progress)
{
    const PictureLoss *most = MostCommonLoss(progress);
    if (!most)
        return QString();
    int others = 0;
    for (const PictureLoss &loss : progress.pictureLosses)
        others += loss.pictures;
    others -= most->pictures;
    const QString host = most->host.isEmpty() ? most->reason.address : most->host;
    // Rows the site gave nothing to fetch for (a video not ready) have no
    // host: the pool's own words say why.
    QString text =
        host.isEmpty()
            ? status_texts::StatusTexts::tr("%n张图片未能下载：", nullptr, most->pictures) + most->reason.detail
            : status_texts::StatusTexts::tr("%1 的%n张图片未能下载：", nullptr, most->pictures).arg(host)
                  + ReasonText(most->reason);
    if (others > 0)
        text += status_texts::StatusTexts::tr("（另有%n张因其他原因失败）", nullptr, others);
    return text;
}

QString DownloadAdviceText(const DownloadProgress &progress)
{
    if (!progress.albumNotes.isEmpty())
        return AdviceText(progress.albumNotes.first().reason);
    if (const PictureLoss *most = MostCommonLoss(progress))
        return AdviceText(most->reason);
    return QString();
}

QString WriteTroubleText(const WriteTrouble &trouble)
{
    switch (trouble.fault) {
    case FileFault::DiskFull:
        return status_texts::StatusTexts::tr("磁盘已满，%n张图片未能写入：%1", nullptr, trouble.pictures)
            .arg(trouble.folder);
    case FileFault::ReadOnly:
        return status_texts::StatusTexts::tr("文件夹只读，%n张图片未能写入：%1", nullptr, trouble.pictures)
            .arg(trouble.folder);
    case FileFault::NoPermission:
        return status_texts::StatusTexts::tr("没有写入权限，%n张图片未能写入：%1", nullptr, trouble.pictures)
            .arg(trouble.folder);
    case FileFault::None:
    case FileFault::Other: break;
    }
    return status_texts::StatusTexts::tr("%n张图片无法写入文件：%1", nullptr, trouble.pictures).arg(trouble.folder);
}

namespace status_texts {

namespace {

// The pace a host was slowed to, in `slow` ("every %1 s one") when it is
// under one a second, else in `fast` ("%1 a second").
QString PaceText(int slowestMs, const QString &slow, const QString &fast)
{
    // A gap of 0 would divide by zero below, so it counts as 1 ms.
    const int gapMs = std::max(slowestMs, 1);
    const double perSecond = 1000.0 / gapMs;
    // 2500 ms gives "2.5" in the slow form. 1000 ms is still the fast form, with "1.0"; 250 ms
    // gives "4.0" and 50 ms gives "20", as rates from 10 up drop the decimal.
    return gapMs > 1000 ? slow.arg(QString::number(gapMs / 1000.0, 'f', 1))
                        : fast.arg(QString::number(perSecond, 'f', perSecond >= 10 ? 0 : 1));
}

} // namespace

} // namespace status_texts

QString SlowedHostText(const SlowedHost &host)
{
    if (host.gaveUp && host.givenUp > 0)
        return status_texts::StatusTexts::tr("%1 一再拒绝请求（%n次），其余%2张图片未下载", nullptr, host.refusals)
            .arg(host.host)
            .arg(host.givenUp);
    if (host.gaveUp) // given up when none of its pictures was left
        return status_texts::StatusTexts::tr("%1 一再拒绝请求（%n次），被拒的图片未下载", nullptr, host.refusals)
            .arg(host.host);
    const QString pace = status_texts::PaceText(host.slowest, status_texts::StatusTexts::tr("每%1秒1张"),
                                                status_texts::StatusTexts::tr("每秒%1张"));
    return status_texts::StatusTexts::tr("%1 嫌请求过快（拒绝%n次），已放慢到%2", nullptr, host.refusals)
        .arg(host.host, pace);
}

QString SlowedPagesText(const SlowedHost &host)
{
    const QString pace = status_texts::PaceText(host.slowest, status_texts::StatusTexts::tr("每%1秒1页"),
                                                status_texts::StatusTexts::tr("每秒%1页"));
    return status_texts::StatusTexts::tr("%1 嫌翻页过快（拒绝%n次），已放慢到%2", nullptr, host.refusals)
        .arg(host.host, pace);
}

QString AlbumNoteText(const AlbumNote &note)
{
    const QString form = note.incomplete ? status_texts::StatusTexts::tr("《%1》不完整：")
                                         : status_texts::StatusTexts::tr("《%1》什么也没找到：");
    return form.arg(note.album) + ReasonText(note.reason);
}

QString DataSizeText(qint64 bytes)
{
    if (bytes < 1024)
        return status_texts::StatusTexts::tr("%1 B").arg(bytes);
    if (bytes < 1024 * 1024)
        return status_texts::StatusTexts::tr("%1 KB").arg(bytes / 1024);
    if (bytes < qint64(1024) * 1024 * 1024)
        return status_texts::StatusTexts::tr("%1 MB").arg(QString::number(bytes / (1024.0 * 1024), 'f', 1));
    return status_texts::StatusTexts::tr("%1 GB").arg(QString::number(bytes / (1024.0 * 1024 * 1024), 'f', 2));
}

QString DurationText(int seconds)
{
    if (seconds < 60)
        return status_texts::StatusTexts::tr("%1秒").arg(seconds);
    if (seconds < 3600)
        return status_texts::StatusTexts::tr("%1分%2秒").arg(seconds / 60).arg(seconds % 60);
    return status_texts::StatusTexts::tr("%1小时%2分").arg(seconds / 3600).arg(seconds / 60 % 60);
}

QString TransferRateText(const DownloadProgress &progress)
{
    if (progress.bytes <= 0)
        return QString();
    QString text = status_texts::StatusTexts::tr("已接收 %1，%2/秒")
                       .arg(DataSizeText(progress.bytes), DataSizeText(progress.bytesPerSecond));
    if (progress.secondsLeft >= 0)
        text += status_texts::StatusTexts::tr("，还需约 %1").arg(DurationText(progress.secondsLeft));
    return text;
}

QString DownloadTitleText(int album, int albums)
{
    return status_texts::StatusTexts::tr("第%1/%2个图集 - Kestrel").arg(album).arg(albums);
}

QString AlbumsBarFormat() { return status_texts::StatusTexts::tr("%v/%m个图集"); }

NoticeWords WordsOfNotice(Notice notice, const QString &detail)
{
    switch (notice) {
    case Notice::EmptyInput:
        return {status_texts::StatusTexts::tr("请输入QQ号、用户名或相册所在页面的网址"), {}, BOX_OK};
    case Notice::NeedAddress:
        return {status_texts::StatusTexts::tr("该站点请输入以http://开头的网址(主页、相册或博客地址)"), {}, BOX_OK};
    case Notice::Unsupported:
        return {status_texts::StatusTexts::tr("暂不支持该站点的相册下载，请关注后续版本"), {}, BOX_OK};
    case Notice::NothingChosen: return {status_texts::StatusTexts::tr("请先在相册列表中选择要下载的相册"), {}, BOX_OK};
    case Notice::NoSaveFolder: return {status_texts::StatusTexts::tr("请先设置保存路径"), {}, BOX_OK};
    case Notice::NoSuchFolder: return {status_texts::StatusTexts::tr("保存路径不存在：%1").arg(detail), {}, BOX_OK};
    case Notice::FolderNotMade: return {detail, {}, BOX_OK};
    case Notice::FolderReadOnly:
        return {status_texts::StatusTexts::tr("保存路径无法写入(只读或没有写入权限)：%1").arg(detail), {}, BOX_OK};
    case Notice::BadSaveFolder: return {status_texts::StatusTexts::tr("请检测设置的保存路径是否有误"), {}, BOX_OK};
    // Shown as they stand, untranslated.
    case Notice::ThreadFailed: return {QStringLiteral("Create thread:%1 failed.").arg(detail), {}, BOX_OK};
    case Notice::WrongListType: return {QStringLiteral("Error ListType Code."), {}, BOX_OK};
    case Notice::PreviewBusy:
        return {status_texts::StatusTexts::tr("模式转换未完成,是否中断?"), status_texts::StatusTexts::tr("提示"),
                BOX_YESNO};
    }
    return {};
}

namespace status_texts {

namespace {

// Why a download did not start, for the status line.
QString RefusalText(const EngineStatus &status)
{
    switch (Notice(status.count)) {
    case Notice::NoSaveFolder: return StatusTexts::tr("没有设置保存路径");
    case Notice::NothingChosen: return StatusTexts::tr("没有选择相册");
    case Notice::FolderReadOnly:
        return StatusTexts::tr("保存路径无法写入（只读或没有写入权限）：%1").arg(status.detail);
    default: return StatusTexts::tr("无法创建保存路径：%1").arg(status.detail);
    }
}

} // namespace

} // namespace status_texts

QList<ControlWords> StatusWords(const EngineStatus &status)
{
    switch (status.phase) {
    case EnginePhase::FetchStarted:
        return {{IDC_GET_LIST, GetListCaption(true)},
                {IDC_ALBUM_GROUP, AlbumGroupCaption()},
                {IDC_STATUS1, FetchingText()},
                {IDC_STATUS2, QString()}};
    case EnginePhase::FetchEnded: return {{IDC_GET_LIST, GetListCaption(false)}};
    case EnginePhase::DownloadStarted: return {{IDC_DOWNLOAD, DownloadCaption(true)}};
    case EnginePhase::AlbumStarted:
        return {{IDC_STATUS1, AlbumStartedText(status.count, status.total)}, {IDC_STATUS2, QStringLiteral("......")}};
    case EnginePhase::PicturesListed: return {{IDC_STATUS2, PicturesListedText(status.count)}};
    case EnginePhase::PicturesStarted: return {{IDC_STATUS2, PicturesStartedText()}};
    case EnginePhase::PicturesDone: return {{IDC_STATUS2, PicturesDoneText(status.count, status.total, status.failed)}};
    case EnginePhase::DownloadEnded: return {{IDC_DOWNLOAD, DownloadCaption(false)}};
    case EnginePhase::DownloadRefused:
        return {{IDC_STATUS1, status_texts::StatusTexts::tr("未开始下载")},
                {IDC_STATUS2, status_texts::RefusalText(status)}};
    }
    return {};
}

QList<ControlWords> ListFetchedWords(const ListOutcome &outcome)
{
    QList<ControlWords> words{{IDC_ALBUM_GROUP, AlbumGroupCaption(outcome.albums)},
                              {IDC_STATUS1, ListEndText(outcome)}};
    if (outcome.refusedBy >= 0)
        words.append({IDC_STATUS2, WordsOfNotice(Notice(outcome.refusedBy), QString()).text});
    else if (const QString notes = ListNotesText(outcome); !notes.isEmpty())
        words.append({IDC_STATUS2, notes});
    return words;
}

QList<ControlWords> DownloadEndWords(const DownloadProgress &progress)
{
    // A progress still under way yields no words, so any progress can be passed in without its
    // half-finished counts being shown as the result.
    if (!progress.ended)
        return {};
    return {{IDC_STATUS1, DownloadOutcomeText(progress)}, {IDC_STATUS2, DownloadSummaryText(progress)}};
}

} // namespace kestrel
