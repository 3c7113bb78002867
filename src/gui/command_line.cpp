/*
 * Turns the window's arguments into settings in separate steps. The two scans for help and version
 * work on the raw arguments and need no application object. ParseWindowOptions only checks and
 * collects values, and ApplyWindowOptions then puts them into effect, so a command line that does
 * not parse changes nothing. One shared description of the options feeds both the parser and the
 * help text.
 */
#include "gui/command_line.h"

#include "app/front_end_setup.h"
#include "app/language.h"
#include "gui/dlg_web_open.h"
#include "web/connect_to.h"
#include "web/cookie_jar.h"

#include <QCoreApplication>

#include <QCommandLineParser>

#include <cstdio>
#include <cstring>

namespace kestrel {

namespace command_line {

namespace {

QCommandLineOption ConnectToOption()
{
    return QCommandLineOption(QStringLiteral("connect-to"),
                              WindowOptionsText::tr("把 HOST:PORT 转到 HOST2:PORT2（可重复）；"
                                                    "\"::127.0.0.1:8080\" 把所有站点都转到本机服务器。"),
                              QStringLiteral("HOST:PORT:HOST2:PORT2"));
}

QCommandLineOption CookiesOption()
{
    return QCommandLineOption(QStringLiteral("cookies"),
                              WindowOptionsText::tr("先导入 Netscape 格式的 cookies.txt 文件。"),
                              QStringLiteral("FILE"));
}

// An option added here is accepted and shown in the help at once, but its value is dropped until
// ParseWindowOptions copies it into WindowOptions.
void Describe(QCommandLineParser &parser)
{
    parser.setApplicationDescription(WindowOptionsText::tr("Kestrel：整本下载网络相册。"));
    parser.addHelpOption();
    parser.addOption(VersionOption());
    parser.addOption(ProfileOption());
    parser.addOption(ConnectToOption());
    parser.addOption(CookiesOption());
    parser.addOption(CaCertsOption());
    parser.addOption(LanguageOption());
    parser.addPositionalArgument(QStringLiteral("ADDRESS"), WindowOptionsText::tr("放进输入框的主人或相册网址。"),
                                 QStringLiteral("[ADDRESS]"));
}

} // namespace

} // namespace command_line

QString WindowHelpText()
{
    QCommandLineParser parser;
    command_line::Describe(parser);
    // The parser names the program by the path it was started by.
    return HelpText(parser, QStringLiteral("kestrel"));
}

bool AsksForHelp(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        // "--" ends the options, so in `kestrel -- --help` the last word is a positional argument
        // and no request for help.
        if (std::strcmp(argv[i], "--") == 0)
            break;
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "--help-all") == 0
            || std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "-?") == 0)
            return true;
    }
    return false;
}

bool AsksForVersion(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        // Same rule as in AsksForHelp: words after "--" are not options.
        if (std::strcmp(argv[i], "--") == 0)
            break;
        if (std::strcmp(argv[i], "--version") == 0)
            return true;
    }
    return false;
}

bool ParseWindowOptions(const QStringList &arguments, WindowOptions *options, QString *error)
{
    QCommandLineParser parser;
    command_line::Describe(parser);
    // parse() reports an error through its result, where process() would end the program itself.
    if (!parser.parse(arguments)) {
        *error = parser.errorText();
        return false;
    }
    // Values are looked up by the option's name, so a freshly built option finds what the one
    // given to the parser collected.
    const QCommandLineOption connectTo = command_line::ConnectToOption();
    for (const QString &rule : parser.values(connectTo)) {
        if (rule.count(u':') < 3) {
            *error = WindowOptionsText::tr("--connect-to 规则有误：%1").arg(rule);
            return false;
        }
    }
    // Filled only after the checks, so on failure `options` is left as it was.
    options->profile = parser.value(QStringLiteral("profile"));
    options->connectTo = parser.values(connectTo);
    options->cookies = parser.value(QStringLiteral("cookies"));
    options->caCerts = parser.values(QStringLiteral("ca-certs"));
    options->positional = parser.positionalArguments();
    return true;
}

bool ApplyWindowOptions(const WindowOptions &options, QString *error)
{
    // The steps run in this order and the first failure ends them; what was applied before it
    // stays applied.
    for (const QString &rule : options.connectTo)
        AddConnectTo(rule);
    RouteWebEngine(options.connectTo);
    if (!TrustCertificateFiles(options.caCerts, error))
        return false;
    if (!OpenProgramFolder(options.profile, error))
        return false;
    if (!options.cookies.isEmpty()) {
        QList<SkippedCookieLine> skipped;
        // A negative result means the file could not be read. Lines that were skipped are only
        // reported, and the start goes on.
        if (CookieJar::Instance().ImportNetscape(options.cookies, &skipped) < 0) {
            *error = WindowOptionsText::tr("无法读取 %1").arg(options.cookies);
            return false;
        }
        if (!skipped.isEmpty()) // a note for whoever started the window from a console
            std::fprintf(stderr, "kestrel: %s\n", qPrintable(SkippedCookieLinesText(options.cookies, skipped)));
        CookieJar::Instance().Save();
    }
    return true;
}

} // namespace kestrel
