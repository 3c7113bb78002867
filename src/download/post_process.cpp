#include "download/post_process.h"

#include "platform/file_handle.h"
#include "web/codepage.h"
#include "web/replacing_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kestrel {

namespace {

// The extension a picture's first bytes call for, or "" when they match no
// known kind.
QString ExtensionOfContent(const QByteArray &head)
{
    // Positions past the end read as 0. An empty file therefore matches nothing, as each test
    // needs at least one nonzero byte.
    const auto b = [&head](int i) { return i < head.size() ? static_cast<unsigned char>(head[i]) : 0u; };
    if (b(0) == 0xFF && b(1) == 0xD8)
        return QStringLiteral(".jpg");
    if (b(0) == 0x89 && b(1) == 0x50)
        return QStringLiteral(".png");
    if (b(0) == 0x47 && b(1) == 0x49 && b(2) == 0x46)
        return QStringLiteral(".gif");
    if (b(0) == 0x42 && b(1) == 0x4D)
        return QStringLiteral(".bmp");
    // The fifth byte separates this from .cur: 00 00 02 00 00 ends here, 00 00 02 00 01 goes on.
    if (b(0) == 0 && b(1) == 0 && b(3) == 0 && b(4) == 0 && (b(2) == 0x02 || b(2) == 0x10))
        return QStringLiteral(".tga");
    if (b(0) == 0 && b(1) == 0 && b(2) == 0x01 && b(3) == 0 && b(4) == 0x01)
        return QStringLiteral(".ico");
    if (b(0) == 0 && b(1) == 0 && b(2) == 0x02 && b(3) == 0 && b(4) == 0x01)
        return QStringLiteral(".cur");
    if ((b(0) == 0x4D && b(1) == 0x4D) || (b(0) == 0x49 && b(1) == 0x49))
        return QStringLiteral(".tiff");
    return QString();
}

} // namespace

bool EnsureFolderPath(QString &path, QString *failedFolder)
{
    path = path.trimmed();
    if (!path.endsWith(u'/'))
        path += u'/';
    // Starting at 1 skips the root slash, so "/a/b/" yields "/a", then "/a/b". Parents must come
    // first because mkdir creates a single level. Levels made before a failure stay.
    for (qsizetype slash = path.indexOf(u'/', 1); slash >= 0; slash = path.indexOf(u'/', slash + 1)) {
        const QString folder = path.left(slash);
        if (QFileInfo(folder).isDir() || QDir().mkdir(folder))
            continue;
        if (failedFolder)
            *failedFolder = folder;
        return false;
    }
    return true;
}

bool ExportThunderList(const DownloadJob &job, const QString &listFile)
{
    platform::FolderPtr folder;
    if (!IsInsideFolder(listFile, job.saveRoot) || !WritableFolder(job, listFile, &folder))
        return false;
    QByteArray list;
    for (const QString &url : job.urls)
        list += WideToGbk(url) + "\r\n";
    return WriteReplacingFile(listFile, list, nullptr, folder);
}

namespace {

QString FileName(const QString &path) { return path.mid(path.lastIndexOf(u'/') + 1); }

// The folder `path` names a file in, opened as the path leads (links on the
// way followed, as a path is); the file itself is then reached inside it.
platform::FolderPtr FolderOfFile(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return platform::Folder::Open(slash >= 0 ? path.left(slash + 1) : QStringLiteral("."));
}

// The extension the picture `name` in `folder` should have ("" when its
// content says nothing or it is no plain file).
QString ContentExtensionIn(const platform::Folder &folder, const QString &name)
{
    platform::FileHandle file = platform::FileHandle::OpenForReadingIn(folder, name);
    if (!file.IsOpen() || !file.IsPlainFile())
        return QString();
    return ExtensionOfContent(file.ReadAll(7));
}

// FixExtension on the file of `fullPath` inside `folder`. A picture that
// was not saved may have left a symbolic link at its name: that is not ours
// to read or rename.
bool FixExtensionIn(const platform::Folder &folder, QString &fullPath)
{
    const QString name = FileName(fullPath);
    if (!folder.HasPlainFile(name))
        return false;
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString stem = dot >= 0 ? name.left(dot) : name;
    QString extension = ContentExtensionIn(folder, name);
    if (extension.isEmpty())
        extension = name.mid(stem.size());
    const QString renamed = stem + extension;
    if (renamed == name)
        return true;
    if (!folder.Rename(name, renamed, true))
        return false;
    fullPath = fullPath.left(fullPath.size() - name.size()) + renamed;
    return true;
}

} // namespace

bool FixExtension(QString &fullPath)
{
    const platform::FolderPtr folder = FolderOfFile(fullPath);
    return folder && FixExtensionIn(*folder, fullPath);
}

void FixFormats(DownloadJob &job)
{
    for (qsizetype row = 0; row < job.paths.size(); ++row) {
        if (row < job.facts.size() && job.facts.at(row).video)
            continue; // a video keeps its address's extension: its bytes are no picture's
        QString full = RowFilePath(job, row);
        platform::FolderPtr folder;
        if (!WritableFolder(job, full, &folder))
            continue; // not reachable without a link: not ours to rename
        if (!(folder ? FixExtensionIn(*folder, full) : FixExtension(full)))
            continue;
        job.paths[row] = QDir::isAbsolutePath(job.paths[row]) ? full : full.mid(job.saveFolder.size());
    }
}

bool SetFileTimes(const QString &path, qint64 seconds)
{
    const platform::FolderPtr folder = FolderOfFile(path);
    return folder && folder->SetFileTimes(FileName(path), seconds);
}

bool SetRowFileTimes(const DownloadJob &job, qsizetype row, qint64 seconds)
{
    const QString path = RowFilePath(job, row);
    platform::FolderPtr folder;
    if (!WritableFolder(job, path, &folder))
        return false; // not reachable without a link
    return folder ? folder->SetFileTimes(FileName(path), seconds) : SetFileTimes(path, seconds);
}

bool SetSavedFileTimes(const URLRequest &request, qint64 seconds)
{
    return request.saveIn ? request.saveIn->SetFileTimes(FileName(request.savePath), seconds)
                          : SetFileTimes(request.savePath, seconds);
}

void FixOrder(const DownloadJob &job)
{
    qint64 t = QDateTime::currentSecsSinceEpoch();
    for (qsizetype row = 0; row < job.paths.size(); ++row, t -= 60)
        SetRowFileTimes(job, row, t);
}

} // namespace kestrel
