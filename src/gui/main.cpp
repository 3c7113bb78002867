// kestrel: the album downloader's window.
//
//   kestrel [--version] [--profile DIR] [--connect-to RULE]... [--cookies FILE] [ADDRESS]
//
// --profile chooses the program folder (soft.dat, cookies, thumbnails);
// --connect-to and --cookies work as in kestrel-cli. ADDRESS goes into the
// input box, as the clipboard's text does otherwise.
#include "app/front_end_setup.h"
#include "gui/command_line.h"
#include "gui/dlg_web_open.h"
#include "gui/kestrel_window.h"
#include "gui/qt_language.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (kestrel::AsksForHelp(argc, argv)) {
        std::fputs(qPrintable(kestrel::WindowHelpText()), stdout);
        return 0;
    }
    if (kestrel::AsksForVersion(argc, argv)) {
        std::fputs(qPrintable(kestrel::VersionLine(QStringLiteral("kestrel"))), stdout);
        return 0;
    }

    kestrel::PrepareWebEngine();
    QApplication app(argc, argv);
    kestrel::NameApplication();
    kestrel::LoadQtTranslations(app);

    kestrel::WindowOptions options;
    QString error;
    if (!kestrel::ParseWindowOptions(QCoreApplication::arguments(), &options, &error) ||
        !kestrel::ApplyWindowOptions(options, &error)) {
        std::fprintf(stderr, "kestrel: %s\n", qPrintable(error));
        return 2;
    }

    kestrel::KestrelWindow window;
    window.Start(options.positional.value(0));
    return app.exec();
}
