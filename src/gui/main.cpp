// kestrel: the album downloader's window.
//
//   kestrel [--profile DIR] [ADDRESS]
//
// --profile chooses the program folder (soft.dat, cookies, thumbnails).
// ADDRESS goes into the input box, as the clipboard's text does otherwise.
#include "app/front_end_setup.h"
#include "gui/dlg_web_open.h"
#include "gui/kestrel_window.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>

int main(int argc, char *argv[])
{
    kestrel::PrepareWebEngine();
    QApplication app(argc, argv);
    kestrel::NameApplication();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Downloads whole on-line photo albums."));
    parser.addHelpOption();
    const QCommandLineOption profileOpt = kestrel::ProfileOption();
    parser.addOption(profileOpt);
    parser.addPositionalArgument(QStringLiteral("ADDRESS"),
                                 QStringLiteral("Owner or album address to put into the input box."),
                                 QStringLiteral("[ADDRESS]"));
    parser.process(app);
    QString error;
    if (!kestrel::OpenProgramFolder(parser.value(profileOpt), &error)) {
        std::fprintf(stderr, "kestrel: %s\n", qPrintable(error));
        return 2;
    }

    kestrel::KestrelWindow window;
    window.Start(parser.positionalArguments().value(0));
    return app.exec();
}
