// kestrel: the album downloader's window.
//
//   kestrel [--version] [--profile DIR] [--connect-to RULE]... [--cookies FILE] [ADDRESS]
//
// --profile chooses the program folder (soft.dat, cookies, thumbnails);
// --connect-to and --cookies work as in kestrel-cli. ADDRESS goes into the
// input box, as the clipboard's text does otherwise.
#include "app/front_end_setup.h"
#include "app/language.h"
#include "gui/command_line.h"
#include "gui/dlg_web_open.h"
#include "gui/kestrel_window.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (kestrel::AsksForHelp(argc, argv)) {
        // No window system for the help; the language still counts.
        QCoreApplication core(argc, argv);
        const QString code = kestrel::LanguageArgument(QCoreApplication::arguments());
        kestrel::InstallLanguage(core, kestrel::LanguageFromCode(code).value_or(kestrel::SystemLanguage()));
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
    // The system's language (or --lang) for what the command line says;
    // then, once the program folder is known, the one chosen in the window.
    const QString code = kestrel::LanguageArgument(QCoreApplication::arguments());
    const std::optional<kestrel::Language> asked = kestrel::LanguageFromCode(code);
    kestrel::InstallLanguage(app, asked.value_or(kestrel::SystemLanguage()));

    kestrel::WindowOptions options;
    QString error;
    if (!code.isEmpty() && !asked)
        error = kestrel::UnknownLanguageText(code);
    if (!error.isEmpty() || !kestrel::ParseWindowOptions(QCoreApplication::arguments(), &options, &error)
        || !kestrel::ApplyWindowOptions(options, &error)) {
        std::fprintf(stderr, "kestrel: %s\n", qPrintable(error));
        return 2;
    }
    if (!asked) {
        if (const std::optional<kestrel::Language> remembered = kestrel::RememberedLanguage())
            kestrel::InstallLanguage(app, *remembered);
    }

    kestrel::KestrelWindow window;
    window.Start(options.positional.value(0));
    return app.exec();
}
