/*
 * Supplies the start-up steps a front end goes through around its command line: option objects to
 * register with the parser, the texts for help and version, and the work their values ask for.
 * After parsing, certificate files go to TrustCertificateFiles and the folder to
 * OpenProgramFolder. Both return false with a translated message on failure.
 */
#include "app/front_end_setup.h"

#include "web/ca_certs.h"
#include "web/cookie_jar.h"
#include "web/program_folder.h"

#include <QCoreApplication>
#include <QDir>

namespace kestrel {

QString AppVersion() { return QStringLiteral(KESTREL_VERSION); }

void NameApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("Kestrel"));
    QCoreApplication::setApplicationVersion(kAppVersion);
}

QCommandLineOption ProfileOption()
{
    return QCommandLineOption(QStringLiteral("profile"),
                              QCoreApplication::translate("FrontEnd", "程序文件夹（soft.dat、Cookie、tmp）。"),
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
    // Stops at the first file that fails; files before it stay added. `error` must point to a
    // string, as it is written without a null check.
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
    return QCommandLineOption(QStringLiteral("version"), QCoreApplication::translate("FrontEnd", "显示版本号后退出。"));
}

QString VersionLine(const QString &program) { return program + u' ' + kAppVersion + u'\n'; }

QString HelpText(const QCommandLineParser &parser, const QString &program)
{
    QString text = parser.helpText();
    const qsizetype lineEnd = text.indexOf(u'\n');
    // With program "kestrel", "Usage: ./bin/app [options]" becomes "Usage: kestrel [options]".
    // Without a line end, left(-1) gives the whole text.
    const qsizetype end = text.left(lineEnd).indexOf(QLatin1String(" ["));
    if (end <= 0)
        return text;
    qsizetype start = end;
    // The full-width colon ends the walk too, since a translated label may have no space after it.
    while (start > 0 && !text[start - 1].isSpace() && text[start - 1] != u':' && text[start - 1] != u'\uFF1A')
        --start;
    return text.replace(start, end - start, program);
}

bool OpenProgramFolder(const QString &profile, QString *error)
{
    if (!profile.isEmpty()) {
        if (!QDir().mkpath(profile)) {
            if (error)
                *error = QCoreApplication::translate("FrontEnd", "无法使用程序文件夹：%1").arg(profile);
            return false;
        }
        SetProgramFolder(profile);
    }
    // Must follow SetProgramFolder, so the jar opens in the chosen folder.
    OpenCookieJar();
    return true;
}

} // namespace kestrel
