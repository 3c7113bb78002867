#include "platform/file_times.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>

namespace kestrel::platform {

bool SetFileTimes(const QString &path, qint64 seconds)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (seconds <= 0 || ::lstat(name.constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    const struct timespec times[2] = {{time_t(seconds), 0}, {time_t(seconds), 0}};
    return ::utimensat(AT_FDCWD, name.constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

} // namespace kestrel::platform
