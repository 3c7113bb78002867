// What both front ends do before the engine starts: name the application and
// choose the program folder with its cookie store.
#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>

namespace kestrel {

// The project's version (CMakeLists.txt), the one both programs show.
QString AppVersion();
inline const QString kAppVersion = AppVersion();

// Application name "Kestrel" (which names the per-user data folder) and version.
void NameApplication();

// The --profile option both front ends offer.
QCommandLineOption ProfileOption();

// The --ca-certs option both front ends offer (it may be repeated), and
// taking its files: each PEM bundle is trusted besides the system's
// certificates. False, with a message in `error`, for the first file that
// cannot be read or holds no certificate.
QCommandLineOption CaCertsOption();
bool TrustCertificateFiles(const QStringList &files, QString *error);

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
