/*
 * Turns the arguments of kestrel-cli into a CliOptions, or into an exit status when the run ends
 * at once. ParseCliOptions drives it: the parser is given its options, the arguments are parsed,
 * help and version are answered, then the values that can be wrong are checked before the rest are
 * copied. One option table serves both to register the options and to look them up, so the two
 * cannot drift apart. Usage errors are told on stderr through CliFail, and the caller gets the
 * status to exit with. The two text parsers for album choices and owner lists keep no state.
 */
#include "cli/cli_options.h"

#include "app/front_end_setup.h"
#include "app/language.h"
#include "download/keep_settings.h"
#include "download/settings.h"
#include "sites/site_kind.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <cstdio>

namespace kestrel {

namespace cli_options {
namespace {

// The options that turn on a switch for this run only, in the order the
// help lists them.
struct RunSwitch {
    const char *name;
    const char *help;            // a text of CliText
    // An entry sets one of the two masks and leaves the other 0, so ReadPlain can OR both in
    // without asking which kind of switch it has.
    std::uint16_t switchBit = 0; // an OptionSwitch
    std::uint16_t keepBit = 0;   // a KeepSwitch
};

// QT_TRANSLATE_NOOP only marks the texts for translation, as a constexpr table cannot call tr;
// AddTo translates them when the parser is filled. A new entry here needs no other code to be
// registered and read.
constexpr RunSwitch kRunSwitches[] = {
    {"export-list", QT_TRANSLATE_NOOP("CliText", "只为每个相册写出下载列表（.lst），不下载。"), SWITCH_LIST_ONLY, 0},
    {"fix-formats", QT_TRANSLATE_NOOP("CliText", "按文件内容修正下载文件的扩展名。"), SWITCH_FIX_FORMATS, 0},
    {"redownload", QT_TRANSLATE_NOOP("CliText", "已保存过的图片也重新下载。"), 0, KEEP_REDOWNLOAD},
    {"shot-times", QT_TRANSLATE_NOOP("CliText", "文件时间用站点给出的拍摄或上传时间（优先于“修正图片顺序”）。"), 0,
     KEEP_SHOT_TIMES},
    {"write-info", QT_TRANSLATE_NOOP("CliText", "为每个相册写出相册信息文件（.json）。"), 0, KEEP_WRITE_INFO},
    {"embed-info", QT_TRANSLATE_NOOP("CliText", "把标题、说明和拍摄时间写入 JPEG、PNG、WebP 图片。"), 0,
     KEEP_EMBED_INFO},
};

} // namespace
} // namespace cli_options

// Goes to stderr, so that messages do not mix with output a script reads from stdout.
void CliFail(const QString &text) { std::fprintf(stderr, "kestrel-cli: %s\n", text.toLocal8Bit().constData()); }

// Gives zero-based indexes in the order written, each once: "3-5,1" with a count of 4 gives 2, 3,
// 0, as 5 is past the end and dropped. No value means the text is malformed; an empty list means
// it is well formed but picks nothing.
std::optional<QList<int>> ParseAlbumChoice(const QString &text, int count)
{
    QList<int> indexes;
    if (text.trimmed().compare(QLatin1String("all"), Qt::CaseInsensitive) == 0) {
        for (int i = 0; i < count; ++i)
            indexes.append(i);
        return indexes;
    }
    for (const QString &part : text.split(u',', Qt::SkipEmptyParts)) {
        // A leading minus leaves an empty first part, so "-3" fails in toInt, and "1-2-3" fails by
        // having three parts.
        const QStringList ends = part.trimmed().split(u'-');
        bool ok1 = false, ok2 = true;
        const int from = ends.value(0).toInt(&ok1);
        // A single number is a range of one: ok2 then keeps its initial true.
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

QStringList OwnersOfInput(const QString &text)
{
    QStringList owners;
    for (const QString &line : text.split(u'\n')) {
        // Trimming comes first, so the \r of a Windows line end goes and an indented # still marks
        // a comment. A # later in the line stays part of the owner, and repeated owners are kept.
        const QString owner = line.trimmed();
        if (!owner.isEmpty() && !owner.startsWith(u'#'))
            owners.append(owner);
    }
    return owners;
}

namespace cli_options {

namespace {

void Describe(QCommandLineParser &parser)
{
    parser.setApplicationDescription(
        CliText::tr("整本下载网络相册。\n\n"
                    "退出状态：\n"
                    "  0  选中的图片都已保存或按设置跳过（大小限制、以前下载过），或已列出相册\n"
                    "  1  什么也没找到，或一张也没保存\n"
                    "  2  用法错误\n"
                    "  3  部分图片下载失败、某个相册的图片列表未能读全，或某个下载列表未能写入；其余已保存\n"
                    "  130、143  被 Ctrl-C 或 SIGTERM 终止，未下载完的文件已删除"));
    parser.addHelpOption();
    // This only describes OWNER for the help; the parser does not enforce it, so ReadChecked
    // counts the positional arguments.
    parser.addPositionalArgument(QStringLiteral("OWNER"), CliText::tr("QQ号、用户名，或主页、相册的网址。"));
}

// The options of kestrel-cli, in the order --help lists them.
struct OptionTable {
    // The texts are translated as the table is constructed, so the language must be set before
    // then.
    const QCommandLineOption site{QStringLiteral("site"),
                                  CliText::tr("站点编号（0-%1）或名称（%2）。")
                                      .arg(kSiteKindCount - 1)
                                      .arg(SiteKeys().join(QStringLiteral(", "))),
                                  QStringLiteral("N|NAME")};
    const QCommandLineOption list{QStringLiteral("list"), CliText::tr("列出相册后退出。")};
    const QCommandLineOption albums{QStringLiteral("albums"), CliText::tr("下载这些相册：all，或编号如 1,3-5。"),
                                    QStringLiteral("LIST")};
    const QCommandLineOption input{QStringLiteral("input"),
                                   CliText::tr("逐个下载文件中的 OWNER（每行一个，空行和以 # 开头的行不算；"
                                               "- 为标准输入），默认下载全部相册。"),
                                   QStringLiteral("FILE")};
    const QCommandLineOption save{QStringLiteral("save"), CliText::tr("保存路径。"), QStringLiteral("DIR")};
    const QCommandLineOption profile = ProfileOption();
    const QCommandLineOption cookies{QStringLiteral("cookies"),
                                     CliText::tr("先导入 Netscape 格式的 cookies.txt 文件。"), QStringLiteral("FILE")};
    const QCommandLineOption connect{QStringLiteral("connect-to"),
                                     CliText::tr("把 HOST:PORT 转到 HOST2:PORT2（可重复）。"),
                                     QStringLiteral("HOST:PORT:HOST2:PORT2")};
    const QCommandLineOption caCerts = CaCertsOption();
    const QCommandLineOption yes{QStringLiteral("yes"), CliText::tr("所有提问都回答“是”。")};
    const QCommandLineOption no{QStringLiteral("no"), CliText::tr("所有提问都回答“否”。")};
    const QCommandLineOption threads{QStringLiteral("threads"), CliText::tr("本次同时下载的数量（1-15）。"),
                                     QStringLiteral("N")};
    const QCommandLineOption quiet{QStringList{QStringLiteral("q"), QStringLiteral("quiet")},
                                   CliText::tr("只输出消息和相册列表。")};
    const QCommandLineOption verbose{QStringList{QStringLiteral("v"), QStringLiteral("verbose")},
                                     CliText::tr("每个请求结束时输出一行（方法、网址、状态、字节数、毫秒、"
                                                 "尝试次数、缺少的内容）。")};
    const QCommandLineOption version = VersionOption();

    void AddTo(QCommandLineParser &parser) const
    {
        // The order of these calls is the order of the help, which is why the run switches go in
        // between two groups.
        parser.addOptions({site, list, albums, input, save, profile, cookies, connect, caCerts, yes, no, threads});
        for (const RunSwitch &option : kRunSwitches)
            parser.addOption(QCommandLineOption(QString::fromLatin1(option.name), CliText::tr(option.help)));
        parser.addOptions({quiet, verbose, LanguageOption(), version});
    }
};

// --help and --version print their text and end the run.
std::optional<int> PrintedOnly(const QCommandLineParser &parser, const OptionTable &table)
{
    // The help option comes from addHelpOption and has no member in the table, so it is looked up
    // by name.
    if (parser.isSet(QStringLiteral("help"))) {
        std::fputs(qPrintable(HelpText(parser, QStringLiteral("kestrel-cli"))), stdout);
        return kExitDone;
    }
    if (parser.isSet(table.version)) {
        std::fputs(qPrintable(VersionLine(QStringLiteral("kestrel-cli"))), stdout);
        return kExitDone;
    }
    return std::nullopt;
}

// The owners and the values that are checked; the usage error's status
// (after telling it) when one is wrong.
std::optional<int> ReadChecked(const QCommandLineParser &parser, const OptionTable &table, CliOptions &options)
{
    const QStringList positional = parser.positionalArguments();
    options.inputFile = parser.value(table.input);
    // With --input there must be a file name and no OWNER; without it, exactly one OWNER.
    if (parser.isSet(table.input) ? !positional.isEmpty() || options.inputFile.isEmpty() : positional.size() != 1) {
        CliFail(parser.isSet(table.input) ? CliText::tr("使用 --input 时不要再给出 OWNER")
                                          : CliText::tr("请只给出一个 OWNER（见 --help）"));
        return kExitUsage;
    }
    // Empty when --input is used, since value(0) gives an empty string for an empty list.
    options.owner = positional.value(0);
    if (parser.isSet(table.yes) && parser.isSet(table.no)) {
        CliFail(CliText::tr("--yes 和 --no 不能同时使用"));
        return kExitUsage;
    }
    if (parser.isSet(table.site)) {
        // A negative kind means that neither a number nor a name matched. Without --site the
        // caller's value stays.
        options.site = SiteKindFromText(parser.value(table.site));
        if (options.site < 0) {
            CliFail(CliText::tr("未知站点：%1").arg(parser.value(table.site)));
            return kExitUsage;
        }
    }
    if (parser.isSet(table.threads)) {
        bool ok = false;
        options.threads = parser.value(table.threads).toInt(&ok);
        // The message below and the option's help spell out 15, so both must change along with
        // kMaxThreads.
        if (!ok || options.threads < 1 || options.threads > kMaxThreads) {
            CliFail(CliText::tr("--threads 只接受 1 到 15"));
            return kExitUsage;
        }
    }
    for (const QString &rule : parser.values(table.connect)) {
        // Four parts need three colons. More are let through, since an IPv6 host has colons of its
        // own.
        if (rule.count(u':') < 3) {
            CliFail(CliText::tr("--connect-to 规则有误：%1").arg(rule));
            return kExitUsage;
        }
        options.connectTo.append(rule);
    }
    options.caCerts = parser.values(table.caCerts);
    options.albumsGiven = parser.isSet(table.albums);
    options.albums = options.albumsGiven ? parser.value(table.albums) : QStringLiteral("all");
    // The number of albums is not known yet, so a count of 0 checks the form alone: "1,3-5" gives
    // an empty list, which still counts as a value, while "5-3" gives none and is refused.
    if (options.albumsGiven && !ParseAlbumChoice(options.albums, 0)) {
        CliFail(CliText::tr("--albums 有误：%1").arg(options.albums));
        return kExitUsage;
    }
    return std::nullopt;
}

// The values taken as they are, and the switches.
void ReadPlain(const QCommandLineParser &parser, const OptionTable &table, CliOptions &options)
{
    options.list = parser.isSet(table.list);
    // A relative path is resolved against the current directory and ends in a slash: "pics" in
    // /home/me becomes "/home/me/pics/". Without --save the caller's value stays.
    if (parser.isSet(table.save))
        options.save = QDir(parser.value(table.save)).absolutePath() + u'/';
    options.profile = parser.value(table.profile);
    options.cookies = parser.value(table.cookies);
    // ReadChecked has already refused --yes together with --no, so the order of these tests does
    // not matter.
    options.answer = parser.isSet(table.yes)  ? ConsoleHost::Answer::Yes
                     : parser.isSet(table.no) ? ConsoleHost::Answer::No
                                              : ConsoleHost::Answer::Ask;
    for (const RunSwitch &option : kRunSwitches) {
        if (parser.isSet(QString::fromLatin1(option.name))) {
            // Bits are only added, so several switches combine and any the caller had set remain.
            options.switches |= option.switchBit;
            options.keep |= option.keepBit;
        }
    }
    options.quiet = parser.isSet(table.quiet);
    options.verbose = parser.isSet(table.verbose);
}

} // namespace

} // namespace cli_options

// No value means the run goes on with the filled options. A status means the caller should exit
// with it and not use the options, which may be filled in part.
std::optional<int> ParseCliOptions(const QStringList &arguments, CliOptions &options)
{
    using namespace cli_options;
    QCommandLineParser parser;
    Describe(parser);
    const OptionTable table;
    table.AddTo(parser);
    // Unlike process(), parse() neither prints nor exits by itself, so errors and help keep this
    // program's wording and statuses.
    if (!parser.parse(arguments)) {
        CliFail(parser.errorText());
        return kExitUsage;
    }
    // Comes before the checks, so that --help works without an OWNER.
    if (const std::optional<int> printed = PrintedOnly(parser, table))
        return printed;
    if (const std::optional<int> wrong = ReadChecked(parser, table, options))
        return wrong;
    ReadPlain(parser, table, options);
    return std::nullopt;
}

} // namespace kestrel
