// kestrel-cli: the album downloader for terminals and scripts.
//
//   kestrel-cli [options] OWNER
//
// OWNER is what one types into the window's input box: a QQ number, a user
// id or an address. Exit status: 0 every picture saved or skipped on
// purpose, 1 nothing found or nothing saved, 2 usage error, 3 some pictures
// failed, an album's picture list could not be read whole or a download
// list could not be written (the others were saved), 128 + the signal when Ctrl-C or SIGTERM stopped it (130,
// 143). -v prints every request as it ends.
#include "app/album_rows.h"
#include "web/connect_to.h"
#include "cli/console_host.h"
#include "cli/stop_signals.h"
#include "app/control_ids.h"
#include "web/cookie_jar.h"
#include "app/front_end_setup.h"
#include "app/kestrel_dlg.h"
#include "app/language.h"
#include "app/status_texts.h"
#include "sites/site_kind.h"
#include "web/request_log.h"
#include "web/url_source.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <optional>

using namespace kestrel;

namespace {

// The translation context of the console's own texts.
struct CliText {
    Q_DECLARE_TR_FUNCTIONS(CliText)
};

void Fail(const QString &text)
{
    std::fprintf(stderr, "kestrel-cli: %s\n", text.toLocal8Bit().constData());
}

// "all", or numbers and ranges as the list shows them: "1,3-5".
std::optional<QList<int>> ParseAlbums(const QString &text, int count)
{
    QList<int> indexes;
    if (text.trimmed().compare(QLatin1String("all"), Qt::CaseInsensitive) == 0) {
        for (int i = 0; i < count; ++i)
            indexes.append(i);
        return indexes;
    }
    for (const QString &part : text.split(u',', Qt::SkipEmptyParts)) {
        const QStringList ends = part.trimmed().split(u'-');
        bool ok1 = false, ok2 = true;
        const int from = ends.value(0).toInt(&ok1);
        const int to = ends.size() == 2 ? ends[1].toInt(&ok2) : from;
        if (!ok1 || !ok2 || ends.size() > 2 || from < 1 || to < from)
            return std::nullopt;
        for (int n = from; n <= to; ++n) {
            if (n <= count && !indexes.contains(n - 1))
                indexes.append(n - 1);
        }
    }
    return indexes;
}

} // namespace

constexpr int kExitDone = 0;
constexpr int kExitNothing = 1;
constexpr int kExitUsage = 2;
constexpr int kExitSomeFailed = 3;

// The status of a finished download.
static int DownloadExitStatus(const CKestrelDlg &dlg)
{
    const PictureCounts counts = dlg.LastDownloadCounts();
    const DownloadProgress progress = dlg.LastDownloadProgress();
    // An album whose picture list could not be read whole has lost pictures
    // nobody counted; a download list that could not be written, an album.
    const bool lost = counts.failed > 0 || !dlg.IncompleteAlbums().isEmpty() || progress.listsFailed > 0;
    const bool written = counts.saved > 0 || !progress.listFiles.isEmpty();
    if (!lost && dlg.LastDownloadTotal() == 0 && counts.Ended() == 0 && !written)
        return kExitNothing;
    if (!lost)
        return kExitDone;
    return written ? kExitSomeFailed : kExitNothing;
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    NameApplication();
    // The language first, so that the help and every message speak it.
    Language language = SystemLanguage();
    if (const QString code = LanguageArgument(QCoreApplication::arguments()); !code.isEmpty()) {
        const std::optional<Language> chosen = LanguageFromCode(code);
        if (!chosen) {
            InstallLanguage(app, language);
            Fail(CliText::tr("--lang 只接受 zh_CN、zh_TW 或 en：%1").arg(code));
            return kExitUsage;
        }
        language = *chosen;
    }
    InstallLanguage(app, language);

    QCommandLineParser parser;
    parser.setApplicationDescription(CliText::tr(
        "整本下载网络相册。\n\n"
        "退出状态：\n"
        "  0  选中的图片都已保存或按设置跳过（大小限制、以前下载过），或已列出相册\n"
        "  1  什么也没找到，或一张也没保存\n"
        "  2  用法错误\n"
        "  3  部分图片下载失败、某个相册的图片列表未能读全，或某个下载列表未能写入；其余已保存\n"
        "  130、143  被 Ctrl-C 或 SIGTERM 终止，未下载完的文件已删除"));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("OWNER"),
                                 CliText::tr("QQ号、用户名，或主页、相册的网址。"));
    const QCommandLineOption siteOpt(QStringLiteral("site"),
                                     CliText::tr("站点编号（0-%1）或名称（%2）。")
                                         .arg(kSiteKindCount - 1)
                                         .arg(SiteKeys().join(QStringLiteral(", "))),
                                     QStringLiteral("N|NAME"));
    const QCommandLineOption listOpt(QStringLiteral("list"), CliText::tr("列出相册后退出。"));
    const QCommandLineOption albumsOpt(QStringLiteral("albums"),
                                       CliText::tr("下载这些相册：all，或编号如 1,3-5。"),
                                       QStringLiteral("LIST"));
    const QCommandLineOption saveOpt(QStringLiteral("save"), CliText::tr("保存路径。"), QStringLiteral("DIR"));
    const QCommandLineOption profileOpt = ProfileOption();
    const QCommandLineOption cookiesOpt(QStringLiteral("cookies"),
                                        CliText::tr("先导入 Netscape 格式的 cookies.txt 文件。"),
                                        QStringLiteral("FILE"));
    const QCommandLineOption connectOpt(QStringLiteral("connect-to"),
                                        CliText::tr("把 HOST:PORT 转到 HOST2:PORT2（可重复）。"),
                                        QStringLiteral("HOST:PORT:HOST2:PORT2"));
    const QCommandLineOption yesOpt(QStringLiteral("yes"), CliText::tr("所有提问都回答“是”。"));
    const QCommandLineOption noOpt(QStringLiteral("no"), CliText::tr("所有提问都回答“否”。"));
    const QCommandLineOption threadsOpt(QStringLiteral("threads"),
                                        CliText::tr("本次同时下载的数量（1-15）。"),
                                        QStringLiteral("N"));
    const QCommandLineOption exportOpt(QStringLiteral("export-list"),
                                       CliText::tr("只为每个相册写出下载列表（.lst），不下载。"));
    const QCommandLineOption fixOpt(QStringLiteral("fix-formats"),
                                    CliText::tr("按文件内容修正下载文件的扩展名。"));
    const QCommandLineOption quietOpt({QStringLiteral("q"), QStringLiteral("quiet")},
                                      CliText::tr("只输出消息和相册列表。"));
    const QCommandLineOption verboseOpt({QStringLiteral("v"), QStringLiteral("verbose")},
                                        CliText::tr("每个请求结束时输出一行（方法、网址、状态、字节数、毫秒、"
                                                       "尝试次数、缺少的内容）。"));
    const QCommandLineOption versionOpt = VersionOption();
    parser.addOptions({siteOpt, listOpt, albumsOpt, saveOpt, profileOpt, cookiesOpt, connectOpt, yesOpt, noOpt,
                       threadsOpt, exportOpt, fixOpt, quietOpt, verboseOpt, LanguageOption(), versionOpt});

    if (!parser.parse(QCoreApplication::arguments())) {
        Fail(parser.errorText());
        return kExitUsage;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return kExitDone;
    }
    if (parser.isSet(versionOpt)) {
        std::fputs(qPrintable(VersionLine(QStringLiteral("kestrel-cli"))), stdout);
        return kExitDone;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 1) {
        Fail(CliText::tr("请只给出一个 OWNER（见 --help）"));
        return kExitUsage;
    }
    if (parser.isSet(yesOpt) && parser.isSet(noOpt)) {
        Fail(CliText::tr("--yes 和 --no 不能同时使用"));
        return kExitUsage;
    }
    int site = -1;
    if (parser.isSet(siteOpt)) {
        site = SiteKindFromText(parser.value(siteOpt));
        if (site < 0) {
            Fail(CliText::tr("未知站点：%1").arg(parser.value(siteOpt)));
            return kExitUsage;
        }
    }
    int threads = 0;
    if (parser.isSet(threadsOpt)) {
        bool ok = false;
        threads = parser.value(threadsOpt).toInt(&ok);
        if (!ok || threads < 1 || threads > kMaxThreads) {
            Fail(CliText::tr("--threads 只接受 1 到 15"));
            return kExitUsage;
        }
    }
    for (const QString &rule : parser.values(connectOpt)) {
        if (rule.count(u':') < 3) {
            Fail(CliText::tr("--connect-to 规则有误：%1").arg(rule));
            return kExitUsage;
        }
        AddConnectTo(rule);
    }

    QString error;
    if (!OpenProgramFolder(parser.value(profileOpt), &error)) {
        Fail(error);
        return kExitUsage;
    }
    if (parser.isSet(cookiesOpt)) {
        QList<SkippedCookieLine> skipped;
        const int taken = CookieJar::Instance().ImportNetscape(parser.value(cookiesOpt), &skipped);
        if (taken < 0) {
            Fail(CliText::tr("无法读取 %1").arg(parser.value(cookiesOpt)));
            return kExitUsage;
        }
        if (!skipped.isEmpty())
            Fail(SkippedCookieLinesText(parser.value(cookiesOpt), skipped));
        CookieJar::Instance().Save();
    }

    const ConsoleHost::Answer answer = parser.isSet(yesOpt)  ? ConsoleHost::Answer::Yes
                                       : parser.isSet(noOpt) ? ConsoleHost::Answer::No
                                                             : ConsoleHost::Answer::Ask;
    const bool quiet = parser.isSet(quietOpt);
    ConsoleHost host(answer, quiet);
    const bool verbose = parser.isSet(verboseOpt);
    if (verbose) {
        host.SetLogShown(true);
        RequestLog::Instance().AddListener([&host](const QString &line) { host.LogLine(line); });
    }
    CKestrelDlg dlg(host);
    // Ctrl-C and SIGTERM stop the run as the stop buttons do, so that no
    // unfinished file stays behind.
    const StopSignals stopSignals([&dlg] { dlg.RequestStop(); });
    const auto stopped = [&dlg]() -> std::optional<int> {
        const int number = StopSignals::Received();
        if (number == 0)
            return std::nullopt;
        dlg.RequestStop(); // in case it came before the command started
        dlg.WaitIdle();
        Fail(CliText::tr("已被 %1 终止，未下载完的文件已删除")
                 .arg(StopSignals::IsInterrupt(number) ? QStringLiteral("Ctrl-C") : QStringLiteral("SIGTERM")));
        return 128 + number;
    };
    dlg.Initialize();
    // For tests: the first pause before a failed picture or page is tried
    // again, in milliseconds (each further pause doubles); the client's own
    // pauses of whole seconds shrink alike, a second lasting this long.
    if (const QByteArray pause = qgetenv("KESTREL_RETRY_PAUSE_MS"); !pause.isEmpty()) {
        dlg.SetRetryPause(std::max(1, pause.toInt()));
        SetRetryPauseUnit(std::chrono::milliseconds(std::max(1, pause.toInt())));
    }
    host.SetControlText(IDC_INPUT, positional.first());
    dlg.StartupFunc();
    // --site picks the site only when the text does not name one itself.
    if (site >= 0 && RecognizeSite(positional.first()) < 0) {
        host.SetCurrentSite(site);
        dlg.OnSiteChanged(site);
    }
    if (parser.isSet(saveOpt))
        host.SetControlText(IDC_SAVE_PATH, QDir(parser.value(saveOpt)).absolutePath() + u'/');

    dlg.OnGetList();
    dlg.WaitIdle();
    if (const std::optional<int> status = stopped())
        return *status;
    const QList<ST_PERLISTRECORD> albums = host.GridAlbums();
    // Without -q the status lines said why already, with -v the log did.
    if (const QString reason = ListOutcomeText(dlg.LastListOutcome()); quiet && !verbose && !reason.isEmpty())
        Fail(reason);
    if (albums.isEmpty())
        return kExitNothing;

    if (parser.isSet(listOpt) || !parser.isSet(albumsOpt)) {
        for (const ST_PERLISTRECORD &album : albums) {
            const QStringList cells = AlbumRowTexts(album).mid(0, 4);
            std::printf("%s\n", cells.join(u'\t').toUtf8().constData());
        }
        return kExitDone;
    }

    const std::optional<QList<int>> chosen = ParseAlbums(parser.value(albumsOpt), int(albums.size()));
    if (!chosen) {
        Fail(CliText::tr("--albums 有误：%1").arg(parser.value(albumsOpt)));
        return kExitUsage;
    }
    if (chosen->isEmpty()) {
        Fail(CliText::tr("没有该编号的相册"));
        return kExitNothing;
    }
    host.SelectAlbums(*chosen);
    // Options of this run only: the download's copy of the settings takes
    // them, soft.dat never does (the save history is written on the way).
    CKestrelDlg::RunOverrides overrides;
    overrides.threads = threads;
    if (parser.isSet(exportOpt))
        overrides.switches |= SWITCH_LIST_ONLY;
    if (parser.isSet(fixOpt))
        overrides.switches |= SWITCH_FIX_FORMATS;
    dlg.SetRunOverrides(overrides);
    dlg.OnDownload();
    if (const std::optional<int> status = stopped())
        return *status;
    dlg.WaitIdle();
    if (const std::optional<int> status = stopped())
        return *status;
    return DownloadExitStatus(dlg);
}
