#include "app/front_end_setup.h"

#include "web/ca_certs.h"
#include "web/cookie_jar.h"
#include "web/program_folder.h"

#include <QCoreApplication>
#include <QDir>

namespace kestrel {

QString AppVersion()
{
    return QStringLiteral(KESTREL_VERSION);
}

void NameApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("Kestrel"));
    QCoreApplication::setApplicationVersion(kAppVersion);
}

QCommandLineOption ProfileOption()
{
    return QCommandLineOption(QStringLiteral("profile"), QStringLiteral("Program folder (soft.dat, cookies, tmp)."),
                              QStringLiteral("DIR"));
}

QCommandLineOption CaCertsOption()
{
    return QCommandLineOption(
        QStringLiteral("ca-certs"),
        QCoreApplication::translate("FrontEndSetup", "除系统证书外，还信任这个 PEM 文件里的证书（可重复）。"),
        QStringLiteral("FILE"));
}

bool TrustCertificateFiles(const QStringList &files, QString *error)
{
    for (const QString &file : files) {
        if (!AddTrustedCertificates(file)) {
            *error = QCoreApplication::translate("FrontEndSetup", "无法从 %1 读取证书").arg(file);
            return false;
        }
    }
    return true;
}

QCommandLineOption VersionOption()
{
    return QCommandLineOption(QStringLiteral("version"), QStringLiteral("Print the version and exit."));
}

QString VersionLine(const QString &program)
{
    return program + u' ' + kAppVersion + u'\n';
}

bool OpenProgramFolder(const QString &profile, QString *error)
{
    if (!profile.isEmpty()) {
        if (!QDir().mkpath(profile)) {
            if (error)
                *error = QStringLiteral("cannot use the profile folder %1").arg(profile);
            return false;
        }
        SetProgramFolder(profile);
    }
    OpenCookieJar();
    return true;
}

} // namespace kestrel
