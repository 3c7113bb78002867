#include "gui/command_line.h"

#include "web/connect_to.h"
#include "web/cookie_jar.h"
#include "app/front_end_setup.h"
#include "gui/dlg_web_open.h"

#include <QCommandLineParser>

#include <cstdio>
#include <cstring>

namespace kestrel {

namespace {

const QCommandLineOption kConnectTo(QStringLiteral("connect-to"),
                                    QStringLiteral("Route HOST:PORT to HOST2:PORT2 (repeatable); "
                                                   "\"::127.0.0.1:8080\" sends every site to a local server."),
                                    QStringLiteral("HOST:PORT:HOST2:PORT2"));
const QCommandLineOption kCookies(QStringLiteral("cookies"),
                                  QStringLiteral("Import a Netscape cookies.txt file first."), QStringLiteral("FILE"));

void Describe(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QStringLiteral("Kestrel: downloads whole on-line photo albums."));
    parser.addHelpOption();
    parser.addOption(VersionOption());
    parser.addOption(ProfileOption());
    parser.addOption(kConnectTo);
    parser.addOption(kCookies);
    parser.addPositionalArgument(QStringLiteral("ADDRESS"),
                                 QStringLiteral("Owner or album address to put into the input box."),
                                 QStringLiteral("[ADDRESS]"));
}

} // namespace

QString WindowHelpText()
{
    QCommandLineParser parser;
    Describe(parser);
    // The parser names the program after the running application, which
    // does not exist yet when the help is asked for.
    QString text = parser.helpText();
    const qsizetype usage = text.indexOf(QLatin1String("Usage: "));
    const qsizetype options = text.indexOf(QLatin1String(" [options]"));
    if (usage >= 0 && options > usage)
        text.replace(usage + 7, options - usage - 7, QStringLiteral("kestrel"));
    return text;
}

bool AsksForHelp(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            break;
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "--help-all") == 0 ||
            std::strcmp(argv[i], "-h") == 0 ||
            std::strcmp(argv[i], "-?") == 0)
            return true;
    }
    return false;
}

bool AsksForVersion(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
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
    Describe(parser);
    if (!parser.parse(arguments)) {
        *error = parser.errorText();
        return false;
    }
    for (const QString &rule : parser.values(kConnectTo)) {
        if (rule.count(u':') < 3) {
            *error = QStringLiteral("bad --connect-to rule: %1").arg(rule);
            return false;
        }
    }
    options->profile = parser.value(QStringLiteral("profile"));
    options->connectTo = parser.values(kConnectTo);
    options->cookies = parser.value(kCookies);
    options->positional = parser.positionalArguments();
    return true;
}

bool ApplyWindowOptions(const WindowOptions &options, QString *error)
{
    for (const QString &rule : options.connectTo)
        AddConnectTo(rule);
    RouteWebEngine(options.connectTo);
    if (!OpenProgramFolder(options.profile, error))
        return false;
    if (!options.cookies.isEmpty()) {
        QList<SkippedCookieLine> skipped;
        if (CookieJar::Instance().ImportNetscape(options.cookies, &skipped) < 0) {
            *error = QStringLiteral("cannot read %1").arg(options.cookies);
            return false;
        }
        if (!skipped.isEmpty()) // a note for whoever started the window from a console
            std::fprintf(stderr, "kestrel: %s\n", qPrintable(SkippedCookieLinesText(options.cookies, skipped)));
        CookieJar::Instance().Save();
    }
    return true;
}

} // namespace kestrel
