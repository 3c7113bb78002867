#include "web/replacing_file.h"

#include "platform/owner_only.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>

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

ReplacingFile::~ReplacingFile() { Discard(); }

QString ReplacingFile::TargetName() const { return target_.mid(target_.lastIndexOf(u'/') + 1); }

bool ReplacingFile::Open()
{
    Discard();
    failed_ = false;
    error_ = 0;
    if (target_.isEmpty() || (folder_ && TargetName().isEmpty())) {
        error_ = ENOENT;
        failed_ = true;
        return false;
    }
    // The new file is made beside the target, exclusively: it is always a
    // new file of ours, whatever already stands in the folder.
    for (int attempt = 0; attempt < 16; ++attempt) {
        // A short name of its own: the target's may already be as long as
        // a name can be.
        const QString name =
            QStringLiteral(".kestrel-%1.part").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        int error = 0;
        if (folder_) {
            temporary_ = name;
            file_ = platform::FileHandle::CreateNewIn(*folder_, name, &error);
        } else {
            temporary_ = QFileInfo(target_).absolutePath() + u'/' + name;
            file_ = platform::FileHandle::CreateNew(temporary_, &error);
        }
        if (!file_.IsOpen()) {
            error_ = error;
            if (error != EEXIST)
                break;
            continue;
        }
        // The lock marks the file as in use for as long as this process
        // lives; the system drops it when the process ends in any way. A
        // cleaner of another run may have taken the file for a stale one
        // in the moment before the lock: then it is gone, and a new one is
        // made. (Where the file system has no locks, no cleaner removes
        // the file either.)
        if (!file_.Lock(platform::LockKind::Exclusive) || file_.Links() != 0)
            return true;
        file_.Close();
    }
    temporary_.clear();
    failed_ = true;
    return false;
}

bool ReplacingFile::MakeOwnerOnly() { return file_.IsOpen() && platform::MakeOwnerOnly(file_.Native()); }

bool ReplacingFile::Write(const char *data, qint64 length)
{
    if (!file_.IsOpen() || failed_) {
        failed_ = true;
        return false;
    }
    if (!file_.Write(data, length, &error_)) {
        failed_ = true;
        return false;
    }
    return true;
}

bool ReplacingFile::Commit()
{
    if (!file_.IsOpen())
        return false;
    // Closing is where some file systems tell that the data found no room.
    int error = 0;
    const bool closed = file_.Close(&error);
    if (!closed && error_ == 0)
        error_ = error;
    // The rename replaces whatever has the name, a symbolic link included,
    // without following it.
    bool renamed = false;
    if (!failed_ && closed) {
        if (folder_) {
            renamed = folder_->Rename(temporary_, TargetName(), false, &error);
        } else {
            renamed =
                std::rename(QFile::encodeName(temporary_).constData(), QFile::encodeName(target_).constData()) == 0;
            error = errno;
        }
    }
    if (!renamed && error_ == 0)
        error_ = error;
    if (!renamed) {
        RemoveTemporary();
        failed_ = true;
        return false;
    }
    temporary_.clear();
    return true;
}

void ReplacingFile::RemoveTemporary()
{
    if (temporary_.isEmpty())
        return;
    if (folder_)
        folder_->Remove(temporary_);
    else
        QFile::remove(temporary_);
    temporary_.clear();
}

void ReplacingFile::Discard()
{
    file_.Close();
    RemoveTemporary();
}

bool IsTemporaryFileName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^\\.kestrel-[0-9a-f]{8}\\.part$"));
    return pattern.match(name).hasMatch();
}

int RemoveStaleTemporaryFiles(const platform::Folder &folder)
{
    int removed = 0;
    for (const QString &name : folder.Names()) {
        if (!IsTemporaryFileName(name))
            continue;
        // Never through a link, never anything but a plain file; a file
        // still locked is being written by a running process.
        platform::FileHandle file = platform::FileHandle::OpenForReadingIn(folder, name);
        if (file.IsOpen() && file.IsPlainFile() && file.Lock(platform::LockKind::Exclusive, false)
            && file.IsNamedIn(folder, name) && folder.Remove(name))
            ++removed;
    }
    return removed;
}

int RemoveStaleTemporaryFiles(const QString &folder)
{
    const auto opened = platform::Folder::Open(folder);
    return opened ? RemoveStaleTemporaryFiles(*opened) : 0;
}

bool WriteReplacingFile(const QString &target, const QByteArray &bytes, FileFault *fault, platform::FolderPtr folder)
{
    ReplacingFile file(target, std::move(folder));
    const bool written = file.Open() && file.Write(bytes) && file.Commit();
    if (fault)
        *fault = written ? FileFault::None : file.Fault();
    return written;
}

} // namespace kestrel
