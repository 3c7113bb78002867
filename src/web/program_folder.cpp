#include "web/program_folder.h"

#include "platform/owner_only.h"
#include <QCoreApplication>

#include <QDir>
#include <QFileInfo>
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
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1String("/Kestrel");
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
    // The cookies, the settings with what the user typed, the request log:
    // a folder of the user's alone. A folder named with --profile that
    // stood there before keeps the modes it has.
    if (!QFileInfo::exists(folder) || folder == QDir::cleanPath(DefaultFolder()))
        platform::MakeOwnerOnlyFolder(folder);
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
