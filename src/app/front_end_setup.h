// What both front ends do before the engine starts: name the application and
// choose the program folder with its cookie store.
#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>

namespace kestrel {

// The project's version (CMakeLists.txt), the one both programs show.
QString AppVersion();
inline const QString kAppVersion = AppVersion();

// Application name "Kestrel" (which names the per-user data folder) and version.
void NameApplication();

// The --profile option both front ends offer.
QCommandLineOption ProfileOption();

// The --version option both front ends offer, and what it prints:
// "<program> <version>" and a line end.
QCommandLineOption VersionOption();
QString VersionLine(const QString &program);
// The parser's help with the program named `program` in its usage line, in
// place of the path it was started by, in any language.
QString HelpText(const QCommandLineParser &parser, const QString &program);

// Makes `profile` (when not empty) the program folder, creating it, then
// opens the cookie store there. False, with a message in `error`, when the
// folder cannot be created.
bool OpenProgramFolder(const QString &profile, QString *error);

} // namespace kestrel
