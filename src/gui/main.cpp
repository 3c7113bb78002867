// kestrel: the album downloader's window.
//
//   kestrel [--profile DIR]
//
// --profile chooses the program folder (soft.dat, cookies, thumbnails).
#include "cookie_jar.h"
#include "dlg_web_open.h"
#include "kestrel_window.h"
#include "program_folder.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>

#include <cstdio>

int main(int argc, char *argv[])
{
    kestrel::PrepareWebEngine();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrel"));
    QApplication::setApplicationVersion(QStringLiteral("13.10.17.01"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Downloads whole on-line photo albums."));
    parser.addHelpOption();
    const QCommandLineOption profileOpt(QStringLiteral("profile"),
                                        QStringLiteral("Program folder (soft.dat, cookies, tmp)."),
                                        QStringLiteral("DIR"));
    parser.addOption(profileOpt);
    parser.process(app);
    if (parser.isSet(profileOpt)) {
        const QString profile = parser.value(profileOpt);
        if (!QDir().mkpath(profile)) {
            std::fprintf(stderr, "kestrel: cannot use the profile folder %s\n", qPrintable(profile));
            return 2;
        }
        kestrel::SetProgramFolder(profile);
    }
    kestrel::OpenCookieJar();

    kestrel::KestrelWindow window;
    window.Start();
    return app.exec();
}
