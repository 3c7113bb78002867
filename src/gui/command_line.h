// The window's command line:
//
//   kestrel [--version] [--profile DIR] [--connect-to RULE]... [--cookies FILE]
//           [--ca-certs FILE]...
//
// Read in two steps: --help is answered before any window system is opened,
// so it works without a display; the rest is read once the application
// exists and is applied before the window starts.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

namespace kestrel {

struct WindowOptions {
    QString profile;
    QStringList connectTo;
    QString cookies;
    QStringList caCerts;    // PEM bundles trusted besides the system's
    QStringList positional; // the arguments that are not options
};

// The translation context of the command line's own texts.
struct WindowOptionsText {
    Q_DECLARE_TR_FUNCTIONS(WindowOptionsText)
};

// The help text of `kestrel`.
QString WindowHelpText();

// True when the raw arguments ask for the help text ("--help", "--help-all",
// "-h", "-?").
bool AsksForHelp(int argc, char *argv[]);

// True when the raw arguments ask for the version ("--version"); answered,
// like the help, without a window system.
bool AsksForVersion(int argc, char *argv[]);

// Reads the arguments (the program name first). False, with a message in
// `error`, on an unknown option or a malformed value.
bool ParseWindowOptions(const QStringList &arguments, WindowOptions *options, QString *error);

// Program folder, routing and imported cookies, as the console does. False,
// with a message in `error`, when the profile folder cannot be made or the
// cookies file cannot be read.
bool ApplyWindowOptions(const WindowOptions &options, QString *error);

} // namespace kestrel
