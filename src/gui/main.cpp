// kestrel: the album downloader's window.
//
//   kestrel [--profile DIR] [--connect-to RULE]... [--cookies FILE]
//
// --profile chooses the program folder (soft.dat, cookies, thumbnails);
// --connect-to and --cookies work as in kestrel-cli.
#include "command_line.h"
#include "dlg_web_open.h"
#include "front_end_setup.h"
#include "kestrel_window.h"
#include "qt_language.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (kestrel::AsksForHelp(argc, argv)) {
        std::fputs(qPrintable(kestrel::WindowHelpText()), stdout);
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
    window.Start();
    return app.exec();
}
