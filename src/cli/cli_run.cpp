#include "cli/cli_run.h"

#include "app/album_rows.h"
#include "app/control_ids.h"
#include "app/front_end_setup.h"
#include "app/kestrel_dlg.h"
#include "app/status_texts.h"
#include "cli/console_host.h"
#include "cli/stop_signals.h"
#include "sites/site_descriptor.h"
#include "sites/site_kind.h"
#include "web/connect_to.h"
#include "web/cookie_jar.h"
#include "web/request_log.h"
#include "web/url_source.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

namespace kestrel {

namespace cli_run {

namespace {

// The status of a finished download.
int DownloadExitStatus(const CKestrelDlg &dlg)
{
    const PictureCounts counts = dlg.LastDownloadCounts();
    const DownloadProgress progress = dlg.LastDownloadProgress();
    // An album whose picture list could not be read whole has lost pictures
    // nobody counted; a download list that could not be written, an album.
    const bool lost = counts.failed > 0 || !dlg.IncompleteAlbums().isEmpty() || progress.listsFailed > 0;
    const bool written = counts.saved + counts.kept > 0 || !progress.listFiles.isEmpty();
    if (!lost && dlg.LastDownloadTotal() == 0 && counts.Ended() == 0 && !written)
        return kExitNothing;
    if (!lost)
        return kExitDone;
    return written ? kExitSomeFailed : kExitNothing;
}

// The worse of two statuses of owners: nothing at all, then some lost.
int WorseStatus(int a, int b)
{
    const auto rank = [](int status) { return status == kExitNothing ? 2 : status == kExitSomeFailed ? 1 : 0; };
    return rank(b) > rank(a) ? b : a;
}

class CliRun {
public:
    CliRun(const CliOptions &options, const QStringList &owners)
            : options_(options), owners_(owners), host_(options.answer, options.quiet), dlg_(host_),
              stopSignals_([this] { dlg_.RequestStop(); })
    {}

    int Run();

private:
    // What one owner came to.
    struct OwnerEnd {
        int status = kExitDone;
        PictureCounts counts;
    };
    // The status when Ctrl-C or SIGTERM stopped the run, after saying so.
    std::optional<int> Stopped();
    // Lists or downloads one owner; a stop ends it with `stopped` set.
    OwnerEnd RunOwner(const QString &owner, bool many, std::optional<int> &stopped);
    void SelectSite(const QString &owner);

    const CliOptions &options_;
    const QStringList owners_;
    ConsoleHost host_;
    CKestrelDlg dlg_;
    // Ctrl-C and SIGTERM stop the run as the stop buttons do, so that no
    // unfinished file stays behind.
    const StopSignals stopSignals_;
};

std::optional<int> CliRun::Stopped()
{
    const int number = StopSignals::Received();
    if (number == 0)
        return std::nullopt;
    dlg_.RequestStop(); // in case it came before the command started
    dlg_.WaitIdle();
    CliFail(CliText::tr("已被 %1 终止，未下载完的文件已删除")
                .arg(StopSignals::IsInterrupt(number) ? QStringLiteral("Ctrl-C") : QStringLiteral("SIGTERM")));
    return 128 + number;
}

void CliRun::SelectSite(const QString &owner)
{
    host_.SetControlText(IDC_INPUT, owner);
    // --site picks the site only when the text does not name one itself;
    // without either an owner goes to the first site, as at start-up.
    int site = RecognizeSite(owner);
    if (site < 0)
        site = options_.site >= 0 ? options_.site : Sites().front()->kind;
    host_.SetCurrentSite(site);
    dlg_.OnSiteChanged(site);
}

CliRun::OwnerEnd CliRun::RunOwner(const QString &owner, bool many, std::optional<int> &stopped)
{
    SelectSite(owner);
    dlg_.OnGetList();
    dlg_.WaitIdle();
    if ((stopped = Stopped()))
        return {};
    const QList<ST_PERLISTRECORD> albums = host_.GridAlbums();
    // Without -q the status lines said why already, with -v the log did.
    if (const QString reason = ListOutcomeText(dlg_.LastListOutcome());
        options_.quiet && !options_.verbose && !reason.isEmpty())
        CliFail(reason);
    if (albums.isEmpty())
        return {kExitNothing, {}};

    // One owner lists its albums unless told which to download; many
    // owners download all of theirs unless told otherwise.
    if (options_.list || (!many && !options_.albumsGiven)) {
        if (many)
            std::printf("# %s\n", owner.toUtf8().constData());
        for (const ST_PERLISTRECORD &album : albums) {
            const QStringList cells = AlbumRowTexts(album).mid(0, 4);
            std::printf("%s\n", cells.join(u'\t').toUtf8().constData());
        }
        std::fflush(stdout);
        return {};
    }

    const QList<int> chosen = ParseAlbumChoice(options_.albums, int(albums.size())).value_or(QList<int>());
    if (chosen.isEmpty()) {
        CliFail(CliText::tr("没有该编号的相册"));
        return {kExitNothing, {}};
    }
    host_.SelectAlbums(chosen);
    dlg_.OnDownload();
    if ((stopped = Stopped()))
        return {};
    dlg_.WaitIdle();
    if ((stopped = Stopped()))
        return {};
    return {DownloadExitStatus(dlg_), dlg_.LastDownloadCounts()};
}

int CliRun::Run()
{
    if (options_.verbose) {
        host_.SetLogShown(true);
        RequestLog::Instance().AddListener([this](const QString &line) { host_.LogLine(line); });
    }
    dlg_.Initialize();
    // For tests: the first pause before a failed picture or page is tried
    // again, in milliseconds (each further pause doubles); the client's own
    // pauses of whole seconds shrink alike, a second lasting this long.
    if (const QByteArray pause = qgetenv("KESTREL_RETRY_PAUSE_MS"); !pause.isEmpty()) {
        dlg_.SetRetryPause(std::max(1, pause.toInt()));
        SetRetryPauseUnit(std::chrono::milliseconds(std::max(1, pause.toInt())));
    }
    const bool many = !options_.inputFile.isEmpty();
    dlg_.StartupFunc();
    if (!options_.save.isEmpty())
        host_.SetControlText(IDC_SAVE_PATH, options_.save);

    // Options of this run only: the download's copy of the settings takes
    // them, soft.dat never does (the save history is written on the way).
    CKestrelDlg::RunOverrides overrides;
    overrides.threads = options_.threads;
    overrides.switches = options_.switches;
    overrides.keep = options_.keep;
    dlg_.SetRunOverrides(overrides);

    int status = kExitDone;
    PictureCounts total;
    const QStringList &owners = owners_;
    for (qsizetype n = 0; n < owners.size(); ++n) {
        const QString &owner = owners[n];
        if (many && !options_.list && !options_.quiet)
            std::fprintf(stderr, "%s\n",
                         qPrintable(CliText::tr("== 第%1/%2个：%3").arg(n + 1).arg(owners.size()).arg(owner)));
        std::optional<int> stopped;
        const OwnerEnd end = RunOwner(owner, many, stopped);
        if (stopped)
            return *stopped;
        status = many ? WorseStatus(status, end.status) : end.status;
        total += end.counts;
        if (many && !options_.list) {
            const QString counts = end.status == kExitNothing && end.counts.Ended() == 0
                                       ? CliText::tr("什么也没有下载")
                                       : PictureCountsText(end.counts);
            std::fprintf(stderr, "%s\n", qPrintable(CliText::tr("%1：%2").arg(owner, counts)));
        }
    }
    if (many && !options_.list)
        std::fprintf(stderr, "%s\n",
                     qPrintable(CliText::tr("共%1个：%2").arg(owners.size()).arg(PictureCountsText(total))));
    return status;
}

// The owners of the run: the one given, or those of --input. None (after
// saying why) when the input cannot be read or holds none.
std::optional<QStringList> OwnersOfRun(const CliOptions &options)
{
    if (options.inputFile.isEmpty())
        return QStringList{options.owner};
    QFile input;
    const bool opened = options.inputFile == QStringLiteral("-")
                            ? input.open(stdin, QIODevice::ReadOnly)
                            : (input.setFileName(options.inputFile), input.open(QIODevice::ReadOnly));
    if (!opened) {
        CliFail(CliText::tr("无法读取 %1").arg(options.inputFile));
        return std::nullopt;
    }
    const QStringList owners = OwnersOfInput(QString::fromUtf8(input.readAll()));
    if (owners.isEmpty()) {
        CliFail(CliText::tr("%1 中没有 OWNER").arg(options.inputFile));
        return std::nullopt;
    }
    return owners;
}

} // namespace

} // namespace cli_run

int RunCli(const CliOptions &options)
{
    for (const QString &rule : options.connectTo)
        AddConnectTo(rule);
    QString error;
    if (!TrustCertificateFiles(options.caCerts, &error)) {
        CliFail(error);
        return kExitUsage;
    }
    if (!OpenProgramFolder(options.profile, &error)) {
        CliFail(error);
        return kExitUsage;
    }
    if (!options.cookies.isEmpty()) {
        QList<SkippedCookieLine> skipped;
        const int taken = CookieJar::Instance().ImportNetscape(options.cookies, &skipped);
        if (taken < 0) {
            CliFail(CliText::tr("无法读取 %1").arg(options.cookies));
            return kExitUsage;
        }
        if (!skipped.isEmpty())
            CliFail(SkippedCookieLinesText(options.cookies, skipped));
        CookieJar::Instance().Save();
    }
    // Read before the stop signals are taken over: Ctrl-C while the owners
    // are typed in ends the program at once, with nothing to clean up.
    const std::optional<QStringList> owners = cli_run::OwnersOfRun(options);
    if (!owners)
        return kExitUsage;
    cli_run::CliRun run(options, *owners);
    return run.Run();
}

} // namespace kestrel
