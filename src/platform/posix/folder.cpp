#include "platform/folder.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <mutex>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrel::platform {

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

std::mutex g_hookMutex;
std::function<void()> g_hook;

bool IsOneLevel(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") && !name.contains(u'/')
           && !name.contains(QChar(0));
}

} // namespace

void Folder::SetStepHook(std::function<void()> hook)
{
    std::lock_guard lock(g_hookMutex);
    g_hook = std::move(hook);
}

void Folder::Step()
{
    std::function<void()> hook;
    {
        std::lock_guard lock(g_hookMutex);
        hook = g_hook;
    }
    if (hook)
        hook();
}

Folder::~Folder()
{
    if (native_ >= 0)
        ::close(native_);
}

std::shared_ptr<Folder> Folder::Open(const QString &path)
{
    Step();
    const int fd = ::open(QFile::encodeName(path).constData(), kFolderFlags);
    if (fd < 0)
        return nullptr;
    QString shown = path;
    if (!shown.endsWith(u'/'))
        shown += u'/';
    return std::shared_ptr<Folder>(new Folder(fd, shown));
}

std::shared_ptr<Folder> Folder::Child(const QString &name, bool create, int *error) const
{
    const auto failed = [error](int number) -> std::shared_ptr<Folder> {
        if (error)
            *error = number;
        return nullptr;
    };
    if (!IsOneLevel(name))
        return failed(EINVAL);
    const QByteArray encoded = QFile::encodeName(name);
    if (create) {
        Step();
        if (::mkdirat(native_, encoded.constData(), 0777) != 0 && errno != EEXIST)
            return failed(errno); // no room, no right to write, a read-only disk
    }
    Step();
    // O_NOFOLLOW with O_DIRECTORY: a link at the name fails, whatever it
    // points to.
    const int fd = ::openat(native_, encoded.constData(), kFolderFlags | O_NOFOLLOW);
    if (fd < 0)
        return failed(errno);
    return std::shared_ptr<Folder>(new Folder(fd, path_ + name + u'/'));
}

std::shared_ptr<Folder> Folder::Below(const QString &relative, bool create, int *error) const
{
    const QStringList levels = relative.split(u'/', Qt::SkipEmptyParts);
    if (levels.isEmpty()) {
        const int fd = ::fcntl(native_, F_DUPFD_CLOEXEC, 0);
        return fd < 0 ? nullptr : std::shared_ptr<Folder>(new Folder(fd, path_));
    }
    std::shared_ptr<Folder> folder;
    for (const QString &level : levels) {
        folder = (folder ? folder.get() : this)->Child(level, create, error);
        if (!folder)
            return nullptr;
    }
    return folder;
}

bool Folder::Rename(const QString &from, const QString &to, bool keepExisting, int *error) const
{
    if (!IsOneLevel(from) || !IsOneLevel(to)) {
        if (error)
            *error = EINVAL;
        return false;
    }
    Step();
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    int result;
    if (keepExisting) {
#ifdef RENAME_NOREPLACE
        result = ::renameat2(native_, source.constData(), native_, target.constData(), RENAME_NOREPLACE);
        if (result != 0 && (errno == EINVAL || errno == ENOSYS))
#endif
        {
            // A hard link cannot replace anything; the old name then goes.
            result = ::linkat(native_, source.constData(), native_, target.constData(), 0);
            if (result == 0)
                ::unlinkat(native_, source.constData(), 0);
        }
    } else {
        result = ::renameat(native_, source.constData(), native_, target.constData());
    }
    if (result != 0 && error)
        *error = errno;
    return result == 0;
}

bool Folder::Remove(const QString &name) const
{
    if (!IsOneLevel(name))
        return false;
    Step();
    return ::unlinkat(native_, QFile::encodeName(name).constData(), 0) == 0;
}

bool Folder::HasPlainFile(const QString &name) const
{
    if (!IsOneLevel(name))
        return false;
    struct stat info {};
    return ::fstatat(native_, QFile::encodeName(name).constData(), &info, AT_SYMLINK_NOFOLLOW) == 0
           && S_ISREG(info.st_mode);
}

QStringList Folder::Names() const
{
    QStringList names;
    const int fd = ::openat(native_, ".", kFolderFlags);
    if (fd < 0)
        return names;
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return names;
    }
    while (const dirent *entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name != QLatin1String(".") && name != QLatin1String(".."))
            names.append(name);
    }
    ::closedir(dir);
    return names;
}

bool Folder::SetFileTimes(const QString &name, qint64 seconds) const
{
    if (seconds <= 0 || !HasPlainFile(name))
        return false;
    Step();
    const struct timespec times[2] = {{time_t(seconds), 0}, {time_t(seconds), 0}};
    return ::utimensat(native_, QFile::encodeName(name).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

} // namespace kestrel::platform
