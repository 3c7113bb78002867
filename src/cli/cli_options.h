// The command line of kestrel-cli, read into one record before anything runs.
#pragma once

#include "cli/console_host.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// The translation context of the console's own texts.
struct CliText {
    Q_DECLARE_TR_FUNCTIONS(CliText)
};

namespace kestrel {

// Exit statuses of kestrel-cli (a stop by a signal is 128 + its number).
constexpr int kExitDone = 0;
constexpr int kExitNothing = 1;
constexpr int kExitUsage = 2;
constexpr int kExitSomeFailed = 3;

struct CliOptions {
    QString owner;            // the one OWNER, or "" with --input
    QString inputFile;        // --input: a file of owners, "-" standard input
    int site = -1;            // --site, when given
    bool list = false;        // --list
    bool albumsGiven = false; // --albums was given
    QString albums;           // its value
    QString save;             // --save, made absolute (with a trailing '/'), or ""
    QString profile;          // --profile
    QString cookies;          // --cookies
    QStringList connectTo;    // --connect-to rules, checked
    QStringList caCerts;      // --ca-certs: PEM bundles trusted besides the system's
    ConsoleHost::Answer answer = ConsoleHost::Answer::Ask;
    int threads = 0;            // --threads, 0 when not given
    std::uint16_t switches = 0; // OptionSwitch bits of this run only (--export-list, --fix-formats)
    std::uint16_t keep = 0;     // KeepSwitch bits of this run only (--redownload, --shot-times, ...)
    bool quiet = false;
    bool verbose = false;
};

// Reads `arguments` (the program's name first). Returns the exit status
// when the run ends here: the help or the version printed (0), or a usage
// error told on stderr (2); none when `options` is ready to run.
std::optional<int> ParseCliOptions(const QStringList &arguments, CliOptions &options);

// "all", or numbers and ranges as the list shows them ("1,3-5"), as list
// indexes among `count` albums; none when the text is no such list.
std::optional<QList<int>> ParseAlbumChoice(const QString &text, int count);

// The owners of an --input text: one a line, trimmed; blank lines and lines
// starting with "#" are left out.
QStringList OwnersOfInput(const QString &text);

// Prints "kestrel-cli: <text>" on stderr.
void CliFail(const QString &text);

} // namespace kestrel
