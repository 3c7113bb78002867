// kestrel-cli: the album downloader for terminals and scripts.
//
//   kestrel-cli [options] OWNER
//   kestrel-cli [options] --input FILE
//
// OWNER is what one types into the window's input box: a QQ number, a user
// id or an address; FILE holds one such a line. Exit status: 0 every
// picture saved or skipped on purpose, 1 nothing found or nothing saved, 2
// usage error, 3 some pictures failed, an album's picture list could not
// be read whole or a download list could not be written (the others were
// saved), 128 + the signal when Ctrl-C or
// SIGTERM stopped it (130, 143); of many owners, the worst. -v prints every
// request as it ends.
#include "app/front_end_setup.h"
#include "app/language.h"
#include "cli/cli_options.h"
#include "cli/cli_run.h"

#include <QCoreApplication>

using namespace kestrel;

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
            CliFail(UnknownLanguageText(code));
            return kExitUsage;
        }
        language = *chosen;
    }
    InstallLanguage(app, language);

    CliOptions options;
    if (const std::optional<int> status = ParseCliOptions(QCoreApplication::arguments(), options))
        return *status;
    return RunCli(options);
}
