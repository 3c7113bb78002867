#include "web/replacing_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrel {

FileFault FileFaultOf(int error)
{
    switch (error) {
    case 0: return FileFault::None;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return FileFault::DiskFull;
    case EROFS: return FileFault::ReadOnly;
    case EACCES:
    case EPERM: return FileFault::NoPermission;
    default: return FileFault::Other;
    }
}

QString FileFaultWords(FileFault fault)
{
    switch (fault) {
    case FileFault::None: return QString();
    case FileFault::DiskFull: return QCoreApplication::translate("RequestLog", "磁盘已满");
    case FileFault::ReadOnly: return QCoreApplication::translate("RequestLog", "只读文件系统");
    case FileFault::NoPermission: return QCoreApplication::translate("RequestLog", "没有写入权限");
    case FileFault::Other: break;
    }
    return QCoreApplication::translate("RequestLog", "写入出错");
}

ReplacingFile::~ReplacingFile()
{
    Discard();
}

bool ReplacingFile::Open()
{
    Discard();
    failed_ = false;
    error_ = 0;
    if (target_.isEmpty()) {
        error_ = ENOENT;
        return false;
    }
    const QFileInfo info(target_);
    // The new file is made beside the target with O_EXCL: it is always a new
    // file of ours, whatever already stands in the folder.
    for (int attempt = 0; attempt < 16; ++attempt) {
        // A short name of its own: the target's may already be as long as
        // a name can be.
        const QString name = info.absolutePath()
                             + QStringLiteral("/.kestrel-%1.part").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        temporary_ = QFile::encodeName(name);
        fd_ = ::open(temporary_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd_ < 0) {
            if (errno != EEXIST)
                break;
            continue;
        }
        // The lock marks the file as in use for as long as this process
        // lives; the system drops it when the process ends in any way. A
        // cleaner of another run may have taken the file for a stale one
        // in the moment before the lock: then it is gone, and a new one is
        // made. (Where the file system has no locks, no cleaner removes
        // the file either.)
        struct stat made {};
        if (::flock(fd_, LOCK_EX) != 0 || ::fstat(fd_, &made) != 0 || made.st_nlink > 0)
            return true;
        ::close(fd_);
        fd_ = -1;
    }
    error_ = errno;
    temporary_.clear();
    failed_ = true;
    return false;
}

bool ReplacingFile::Write(const char *data, qint64 length)
{
    if (fd_ < 0 || failed_) {
        failed_ = true;
        return false;
    }
    while (length > 0) {
        const ssize_t n = ::write(fd_, data, size_t(length));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that takes nothing has found the disk full.
            error_ = n < 0 ? errno : ENOSPC;
            failed_ = true;
            return false;
        }
        data += n;
        length -= n;
    }
    return true;
}

bool ReplacingFile::Commit()
{
    if (fd_ < 0)
        return false;
    // close() is where some file systems tell that the data found no room.
    const bool closed = ::close(fd_) == 0;
    if (!closed && error_ == 0)
        error_ = errno;
    fd_ = -1;
    // rename() replaces whatever has the name, a symbolic link included,
    // without following it.
    const bool renamed =
        !failed_ && closed && ::rename(temporary_.constData(), QFile::encodeName(target_).constData()) == 0;
    if (!renamed && error_ == 0)
        error_ = errno;
    if (!renamed) {
        ::unlink(temporary_.constData());
        temporary_.clear();
        failed_ = true;
        return false;
    }
    temporary_.clear();
    return true;
}

void ReplacingFile::Discard()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.isEmpty()) {
        ::unlink(temporary_.constData());
        temporary_.clear();
    }
}

bool IsTemporaryFileName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^\\.kestrel-[0-9a-f]{8}\\.part$"));
    return pattern.match(name).hasMatch();
}

int RemoveStaleTemporaryFiles(const QString &folder)
{
    int removed = 0;
    const QDir dir(folder);
    const QStringList names = dir.entryList({QStringLiteral(".kestrel-*.part")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (!IsTemporaryFileName(name))
            continue;
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        // Never through a link, never anything but a plain file.
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened {};
        struct stat named {};
        // A file still locked is being written by a running process.
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0
            && ::lstat(path.constData(), &named) == 0 && named.st_dev == opened.st_dev
            && named.st_ino == opened.st_ino && ::unlink(path.constData()) == 0)
            ++removed;
        ::close(fd);
    }
    return removed;
}

bool WriteReplacingFile(const QString &target, const QByteArray &bytes, FileFault *fault)
{
    ReplacingFile file(target);
    const bool written = file.Open() && file.Write(bytes) && file.Commit();
    if (fault)
        *fault = written ? FileFault::None : file.Fault();
    return written;
}

} // namespace kestrel
