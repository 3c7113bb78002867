#include "platform/owner_only.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>

namespace kestrel::platform {

bool MakeOwnerOnly(int native) { return ::fchmod(native, S_IRUSR | S_IWUSR) == 0; }

bool MakePathOwnerOnly(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(name.constData(), &info) != 0 || S_ISLNK(info.st_mode))
        return false;
    const mode_t mode = S_ISDIR(info.st_mode) ? S_IRWXU : (S_IRUSR | S_IWUSR);
    return (info.st_mode & 07777) == mode || ::chmod(name.constData(), mode) == 0;
}

bool MakeOwnerOnlyFolder(const QString &path) { return QDir().mkpath(path) && MakePathOwnerOnly(path); }

} // namespace kestrel::platform
