#include "web/program_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include <mutex>

namespace kestrel {

namespace {

std::mutex g_folderMutex;
QString g_override;

QString DefaultFolder()
{
    // The front ends name the application "Kestrel"; anything else (a test
    // program, a library user) still shares the same per-user folder.
    if (QCoreApplication::applicationName() == QLatin1String("Kestrel"))
        return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + QLatin1String("/Kestrel");
}

} // namespace

QString ProgramFolder()
{
    QString folder;
    {
        std::lock_guard lock(g_folderMutex);
        folder = g_override;
    }
    if (folder.isEmpty())
        folder = DefaultFolder();
    folder = QDir::cleanPath(QDir(folder).absolutePath());
    QDir().mkpath(folder);
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

void SetProgramFolder(const QString &path)
{
    std::lock_guard lock(g_folderMutex);
    g_override = path;
}

} // namespace kestrel
