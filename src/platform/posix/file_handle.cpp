#include "platform/file_handle.h"

#include "platform/folder.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrel::platform {

namespace {

constexpr int kNewFile = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW;
constexpr int kReading = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
// Not waiting either: a pipe at the name without a reader fails at once
// instead of holding the caller until one comes.
constexpr int kAppending = O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

FileHandle Opened(int fd, int *error)
{
    if (fd < 0 && error)
        *error = errno;
    return FileHandle(fd);
}

bool SameNode(const struct stat &a, const struct stat &b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

} // namespace

FileHandle &FileHandle::operator=(FileHandle &&other) noexcept
{
    if (this != &other) {
        Close();
        native_ = other.Release();
    }
    return *this;
}

FileHandle FileHandle::CreateNew(const QString &path, int *error)
{
    Folder::Step();
    return Opened(::open(QFile::encodeName(path).constData(), kNewFile, 0666), error);
}

FileHandle FileHandle::CreateNewIn(const Folder &folder, const QString &name, int *error)
{
    Folder::Step();
    return Opened(::openat(folder.Native(), QFile::encodeName(name).constData(), kNewFile, 0666), error);
}

FileHandle FileHandle::OpenForReading(const QString &path)
{
    return FileHandle(::open(QFile::encodeName(path).constData(), kReading));
}

FileHandle FileHandle::OpenForReadingIn(const Folder &folder, const QString &name)
{
    Folder::Step();
    return FileHandle(::openat(folder.Native(), QFile::encodeName(name).constData(), kReading));
}

FileHandle FileHandle::OpenForAppendIn(const Folder &folder, const QString &name)
{
    Folder::Step();
    return FileHandle(::openat(folder.Native(), QFile::encodeName(name).constData(), kAppending, 0666));
}

int FileHandle::Release()
{
    const int native = native_;
    native_ = -1;
    return native;
}

bool FileHandle::Write(const char *data, qint64 length, int *error)
{
    while (length > 0) {
        const ssize_t n = ::write(native_, data, size_t(length));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that takes nothing has found the disk full.
            if (error)
                *error = n < 0 ? errno : ENOSPC;
            return false;
        }
        data += n;
        length -= n;
    }
    return true;
}

QByteArray FileHandle::ReadAll(qint64 most)
{
    QByteArray bytes;
    char buffer[16384];
    while (bytes.size() < most) {
        const ssize_t n =
            ::pread(native_, buffer, size_t(std::min<qint64>(sizeof buffer, most - bytes.size())), off_t(bytes.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        bytes.append(buffer, n);
    }
    return bytes;
}

bool FileHandle::Close(int *error)
{
    if (native_ < 0)
        return true;
    const bool closed = ::close(native_) == 0;
    if (!closed && error)
        *error = errno;
    native_ = -1;
    return closed;
}

bool FileHandle::Lock(LockKind kind, bool wait) { return LockNative(native_, kind, wait); }

void FileHandle::Unlock() { UnlockNative(native_); }

bool FileHandle::IsPlainFile() const
{
    struct stat info {};
    return ::fstat(native_, &info) == 0 && S_ISREG(info.st_mode);
}

qint64 FileHandle::Size() const
{
    struct stat info {};
    return ::fstat(native_, &info) == 0 ? qint64(info.st_size) : -1;
}

long FileHandle::Links() const
{
    struct stat info {};
    return ::fstat(native_, &info) == 0 ? long(info.st_nlink) : -1;
}

bool FileHandle::IsNamedBy(const QString &path) const { return NamesNative(path, native_); }

bool FileHandle::IsNamedIn(const Folder &folder, const QString &name) const
{
    struct stat named {
    }, open{};
    return ::fstatat(folder.Native(), QFile::encodeName(name).constData(), &named, AT_SYMLINK_NOFOLLOW) == 0
           && ::fstat(native_, &open) == 0 && SameNode(named, open);
}

bool LockNative(int native, LockKind kind, bool wait)
{
    const int operation = (kind == LockKind::Shared ? LOCK_SH : LOCK_EX) | (wait ? 0 : LOCK_NB);
    for (;;) {
        if (::flock(native, operation) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

void UnlockNative(int native) { ::flock(native, LOCK_UN); }

bool NamesNative(const QString &path, int native)
{
    struct stat named {
    }, open{};
    return ::lstat(QFile::encodeName(path).constData(), &named) == 0 && ::fstat(native, &open) == 0
           && SameNode(named, open);
}

} // namespace kestrel::platform
