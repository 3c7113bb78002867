/*
 * Decides where the files of a download job go and whether they may be written there. A reset
 * fixes the folders and opens the topmost one, and later folder lookups start from that handle.
 * Containment is judged on cleaned path text, links by asking the file system. With no root held
 * open, writing falls back to the link check alone.
 */
#include "download/download_job.h"

#include "web/text_misc.h"

#include <QDir>
#include <QFileInfo>

namespace kestrel {

void DownloadJob::reset(const QString &root, const QString &chosen)
{
    urls.clear();
    paths.clear();
    referers.clear();
    facts.clear();
    // Cleared with the rows, since its entries are row numbers into `paths`.
    pathIndex.clear();
    nextCounter.clear();
    indexedRows = 0;
    saveRoot = root;
    if (!saveRoot.isEmpty() && !saveRoot.endsWith(u'/'))
        saveRoot += u'/';
    saveFolder = saveRoot;
    chosenRoot = chosen;
    if (!chosenRoot.isEmpty() && !chosenRoot.endsWith(u'/'))
        chosenRoot += u'/';
    albumFolder.reset();
    // LinkFreeBelow() reads both roots, so they must be set by now.
    rootFolder = LinkFreeBelow().isEmpty() ? nullptr : platform::Folder::Open(LinkFreeBelow());
}

bool IsInsideFolder(const QString &path, const QString &folder)
{
    // System calls stop at a NUL, so the path opened would differ from the text compared.
    if (folder.isEmpty() || path.contains(QChar(0)) || folder.contains(QChar(0)))
        return false;
    QString base = QDir::cleanPath(folder);
    // The slash keeps "/a/bc" from counting as inside "/a/b".
    if (!base.endsWith(u'/'))
        base += u'/';
    const QString cleaned = QDir::cleanPath(path);
    return cleaned.size() > base.size() && cleaned.startsWith(base);
}

bool HasLinkOnTheWay(const QString &path, const QString &root)
{
    const QString base = QDir::cleanPath(root);
    QString folder = QFileInfo(QDir::cleanPath(path)).path();
    // For root "/s", "/s/a/b.jpg" has "/s/a" tested, then stops; "/t/b.jpg" tests nothing and
    // gives false.
    while (folder.size() > base.size() && folder.startsWith(base)) {
        if (QFileInfo(folder).isSymLink())
            return true;
        folder = QFileInfo(folder).path();
    }
    return false;
}

bool WritesThroughLink(const DownloadJob &job, const QString &path)
{
    return HasLinkOnTheWay(path, job.LinkFreeBelow());
}

QString RowFilePath(const DownloadJob &job, qsizetype row)
{
    const QString &path = job.paths.at(row);
    return QDir::isAbsolutePath(path) ? path : job.saveFolder + path;
}

platform::FolderPtr FolderOf(const DownloadJob &job, const QString &path, bool create, int *error)
{
    if (!job.rootFolder)
        return nullptr;
    const QString base = QDir::cleanPath(job.LinkFreeBelow());
    const QString folder = QFileInfo(QDir::cleanPath(path)).path();
    // IsInsideFolder() is strict, so the base itself is allowed separately.
    if (folder != base && !IsInsideFolder(folder, base))
        return nullptr;
    return job.rootFolder->Below(folder.mid(base.size()), create, error);
}

bool WritableFolder(const DownloadJob &job, const QString &path, platform::FolderPtr *folder)
{
    // Cleaning drops the trailing '/', which the file's folder path lacks too.
    const QString saveFolder = QDir::cleanPath(job.saveFolder);
    *folder = job.albumFolder && QFileInfo(QDir::cleanPath(path)).path() == saveFolder ? job.albumFolder
                                                                                       : FolderOf(job, path);
    // A job that holds no root reaches the file by its path: then no link
    // may stand on the way.
    return job.rootFolder ? *folder != nullptr : !WritesThroughLink(job, path);
}

QString AlbumFilePath(const DownloadJob &job, const QString &albumName, const QString &suffix)
{
    QString name = albumName;
    MakeFileName(name, 0, false);
    return job.saveFolder + FitFileName(name, suffix) + suffix;
}

} // namespace kestrel
