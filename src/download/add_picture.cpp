#include "download/add_picture.h"

#include "platform/file_handle.h"
#include "web/replacing_file.h"
#include "web/text_cut.h"
#include "web/text_misc.h"

#include <QDir>
#include <QtEndian>

#include <algorithm>

namespace kestrel {

namespace add_picture {
namespace {

QByteArray Utf16LeBytes(const QString &text)
{
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        qToLittleEndian<quint16>(text.at(i).unicode(), bytes.data() + 2 * i);
    return bytes;
}

QString FromUtf16LeBytes(const QByteArray &bytes)
{
    QString text(bytes.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(qFromLittleEndian<quint16>(bytes.constData() + 2 * i));
    return text;
}

// The base of a picture name taken from its address: the part after the
// last "/", unless there is none or it is the first character.
QString NameFromAddress(const QString &url, int serial)
{
    const qsizetype slash = url.lastIndexOf(u'/');
    if (slash <= 0)
        return QString::number(serial);
    return url.mid(slash + 1);
}

QString PictureName(const NamingRules &rules, const AlbumContext &album, const QString &url, const QString &description,
                    int serial)
{
    QString base;
    switch (rules.nameSource) {
    case NAME_FROM_DESCRIPTION: base = description; break;
    case NAME_FROM_ADDRESS: base = NameFromAddress(url, serial); break;
    default: base = QString::number(serial); break;
    }

    QString name = FixedText(rules.namePrefix) + base + FixedText(rules.nameSuffix);
    name.replace(QStringLiteral("?1"), album.name);
    name.replace(QStringLiteral("?2"), QString::number(serial));
    name.replace(QStringLiteral("?3"), QString::number(album.listIndex + 1));
    name.replace(QStringLiteral("?4"), QString::number(album.extra1));
    name.replace(QStringLiteral("?5"), QString::number(album.extra2));
    name.replace(QStringLiteral("?6"), QString::number(album.chosenCount));
    name.replace(QStringLiteral("?7"), QString::number(album.albumCount));
    name.replace(QStringLiteral("?8"), album.ownerName);

    ReplaceList(name, FixedText(rules.replaceFrom), FixedText(rules.replaceTo));
    MakeFileName(name, kTimeStampName, true);
    return name;
}

// `name` without a trailing extension (as it stands, or with its dot cleaned
// to "。") that is `extension` or a picture's: a video gets its own.
QString WithoutExtension(const QString &name, const QString &extension)
{
    for (QChar dot : {u'.', u'。'}) {
        const qsizetype at = name.lastIndexOf(dot);
        if (at <= 0)
            continue;
        const QString tail = u'.' + name.mid(at + 1);
        if (tail.compare(extension, Qt::CaseInsensitive) == 0 || HasPictureExtension(tail))
            return name.left(at);
    }
    return name;
}

// The album's folder name; "" puts the pictures straight into the save root.
QString AlbumFolderName(const NamingRules &rules, const AlbumContext &album)
{
    QString name = rules.folderSource == FOLDER_FROM_ALBUM ? album.name : QString();
    name = FixedText(rules.folderPrefix) + name + FixedText(rules.folderSuffix);
    name.replace(QStringLiteral("?1"), album.name);
    name.replace(QStringLiteral("?2"), QString::number(album.listIndex + 1));
    // The cleaner drops separators and NULs and turns "." into "。", so the
    // name is a single folder level and never "..".
    MakeFileName(name, 0, false);
    return FitFileName(name);
}

// An absolute path made by the reader is taken only inside the save root.
bool IsTargetPath(const DownloadJob &job, const QString &description)
{
    return QDir::isAbsolutePath(description) && IsInsideFolder(description, job.saveRoot);
}

bool IsAtOrInsideRoot(const DownloadJob &job, const QString &folder)
{
    return !job.saveRoot.isEmpty()
           && (QDir::cleanPath(folder) == QDir::cleanPath(job.saveRoot) || IsInsideFolder(folder, job.saveRoot));
}

// The title file is made anew on the album's first picture (replacing
// whatever had its name, a symbolic link included) and appended to after
// that, never through a link; inside the album's open folder when there
// is one.
void AppendTitle(const QString &file, platform::FolderPtr folder, const QString &description, bool first)
{
    const qsizetype slash = file.lastIndexOf(u'/');
    if (!folder)
        folder = platform::Folder::Open(file.left(slash + 1));
    if (!folder)
        return; // a title that cannot be written does not stop the download
    const QByteArray line = Utf16LeBytes(description + QStringLiteral("\r\n"));
    if (first) {
        WriteReplacingFile(file, QByteArray("\xFF\xFE", 2) + line, nullptr, folder);
        return;
    }
    platform::FileHandle title = platform::FileHandle::OpenForAppendIn(*folder, file.mid(slash + 1));
    if (title.IsOpen() && title.IsPlainFile())
        title.Write(line.constData(), line.size());
}

QString LastFirstUrlIn(const platform::Folder &folder)
{
    platform::FileHandle file = platform::FileHandle::OpenForReadingIn(folder, kLastFirstUrlFile);
    return file.IsOpen() && file.IsPlainFile() ? FromUtf16LeBytes(file.ReadAll(1 << 20)) : QString();
}

QString FoldedPath(const QString &path) { return path.toCaseFolded(); }

// Brings the name index up to the rows of the job (rows appended some
// other way are taken in too).
void IndexRows(DownloadJob &job)
{
    if (job.indexedRows > job.paths.size()) {
        job.pathIndex.clear();
        job.nextCounter.clear();
        job.indexedRows = 0;
    }
    for (; job.indexedRows < job.paths.size(); ++job.indexedRows)
        job.pathIndex.insert(FoldedPath(job.paths.at(job.indexedRows)), job.indexedRows); // keeps the first
}

// A row's file name before it is made unique in its album.
struct PictureRowName {
    QString name;            // the file name, or the reader's target path
    QString stem;            // what a " (n)" follows
    QString extension;       // what follows the " (n)"
    bool targetPath = false; // the reader's own path: never shortened
};

// The row's name by the naming rules (or the reader's target path), with
// its extension.
PictureRowName NameOfPictureRow(const DownloadJob &job, const NamingRules &rules, const AlbumContext &album,
                                const QString &url, const QString &description, DescriptionKind kind, bool video)
{
    const int serial = static_cast<int>(job.urls.size()) + 1;
    const QString jpg = QStringLiteral(".jpg");

    PictureRowName row;
    row.targetPath = kind == DescriptionKind::TargetPath && IsTargetPath(job, description);
    if (row.targetPath)
        row.name = QDir::cleanPath(description);
    else
        row.name = PictureName(rules, album, url, description, serial);

    // A video keeps the extension of its address, never a picture's.
    row.extension = video ? VideoExtension(url) : jpg;
    row.stem = row.name;
    if (video) {
        row.stem = WithoutExtension(row.stem, row.extension);
        if (!row.targetPath)
            row.stem = FitFileName(row.stem, row.extension);
        row.name = row.stem + row.extension;
    } else if (!HasPictureExtension(row.name)) {
        if (!row.targetPath)
            row.stem = FitFileName(row.stem, jpg);
        row.name = row.stem + jpg;
    }
    return row;
}

// On the album's first row: the album folder is appended to the job's save
// folder and made (and held open, when the job holds its save root open),
// and the memory of its newest picture read.
void OpenAlbumFolder(DownloadJob &job, const NamingRules &rules, const AlbumContext &album, QString &lastFirstUrl)
{
    const QString folder = AlbumFolderName(rules, album);
    if (!folder.isEmpty())
        job.saveFolder += folder + u'/';
    // A linked album or owner folder is left as it is: nothing of the
    // album goes through it (the pictures are refused one by one).
    const bool mayMake = IsAtOrInsideRoot(job, job.saveFolder) && !WritesThroughLink(job, job.saveFolder + u'-');
    if (job.rootFolder) {
        // Made and held open level by level from the save root: every
        // file of the album is written inside this very folder.
        job.albumFolder = mayMake ? FolderOf(job, job.saveFolder + u'-', true) : nullptr;
        if (job.albumFolder)
            RemoveStaleTemporaryFiles(*job.albumFolder); // what a killed run left unfinished
        lastFirstUrl = job.albumFolder ? LastFirstUrlIn(*job.albumFolder) : QString();
        return;
    }
    if (mayMake) {
        QDir().mkpath(job.saveFolder);
        RemoveStaleTemporaryFiles(job.saveFolder);
    }
    lastFirstUrl = mayMake ? ReadLastFirstUrl(job.saveFolder) : QString();
}

// A name that an earlier row of the album has gets the first free " (n)".
void MakeNameUnique(DownloadJob &job, PictureRowName &row)
{
    IndexRows(job);
    if (FindPath(job, row.name) < 0)
        return;
    // Counters below the one kept for this stem are all taken already: rows
    // are only ever added.
    unsigned &counter = job.nextCounter[FoldedPath(row.stem)];
    unsigned n = std::max(counter, 1u);
    for (;; ++n) {
        const QString tail = QStringLiteral(" (%1)").arg(n) + row.extension;
        row.name = (row.targetPath ? row.stem : FitFileName(row.stem, tail)) + tail;
        if (FindPath(job, row.name) < 0)
            break;
    }
    counter = n + 1;
}

void AppendPictureRow(DownloadJob &job, const QString &url, const QString &name, const QString &headers,
                      const QString &description, const RowFacts &facts)
{
    IndexRows(job);
    job.urls.append(url);
    job.paths.append(name);
    job.referers.append(headers);
    RowFacts rowFacts = facts;
    rowFacts.title = description;
    job.facts.append(rowFacts);
    IndexRows(job);
}

// The picture's title as the newest line of the album's title file.
void WriteTitleLine(const DownloadJob &job, const AlbumContext &album, const QString &description)
{
    const QString titleFile = AlbumFilePath(job, album.name, QStringLiteral(".txt"));
    platform::FolderPtr folder;
    if (WritableFolder(job, titleFile, &folder))
        AppendTitle(titleFile, folder, description, job.urls.size() == 1);
}

} // namespace
} // namespace add_picture

AddPictureResult AddPictureToJob(DownloadJob &job, const NamingRules &rules, const AlbumContext &album,
                                 QString &lastFirstUrl, const QString &url, const QString &description,
                                 const QString &headers, DescriptionKind kind, const RowFacts &facts)
{
    add_picture::PictureRowName row =
        add_picture::NameOfPictureRow(job, rules, album, url, description, kind, facts.video);
    if (job.urls.isEmpty())
        add_picture::OpenAlbumFolder(job, rules, album, lastFirstUrl);
    else
        add_picture::MakeNameUnique(job, row);

    if ((rules.switches & SWITCH_SKIP_OLD) && !lastFirstUrl.isEmpty() && url == lastFirstUrl)
        return AddPictureResult::ListingEnded;

    // Last line of defence: whatever the rules and texts were, the file must
    // end up below the save root.
    const QString target = QDir::isAbsolutePath(row.name) ? row.name : job.saveFolder + row.name;
    if (!IsInsideFolder(target, job.saveRoot))
        return AddPictureResult::Rejected;

    add_picture::AppendPictureRow(job, url, row.name, headers, description, facts);
    if (rules.switches & SWITCH_TITLE_FILE)
        add_picture::WriteTitleLine(job, album, description);
    return AddPictureResult::Added;
}

qsizetype FindPath(const DownloadJob &job, const QString &path)
{
    if (job.indexedRows == job.paths.size()) {
        const auto hit = job.pathIndex.constFind(add_picture::FoldedPath(path));
        if (hit == job.pathIndex.constEnd())
            return -1;
        const QString &entry = job.paths.at(*hit);
        if (entry.size() == path.size() && entry.compare(path, Qt::CaseInsensitive) == 0)
            return *hit;
        // a row changed in place since it was indexed: look the slow way
    }
    for (qsizetype i = 0; i < job.paths.size(); ++i) {
        const QString &entry = job.paths.at(i);
        if (entry.size() == path.size() && entry.compare(path, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool HasPictureExtension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return false;
    const QStringView ext = QStringView(name).mid(dot);
    for (const char *known : {".jpeg", ".jpg", ".bmp", ".gif", ".png"}) {
        if (ext.compare(QLatin1StringView(known), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString VideoExtension(const QString &url)
{
    QString path = url;
    for (QChar end : {u'?', u'#'}) {
        if (const qsizetype at = path.indexOf(end); at >= 0)
            path.truncate(at);
    }
    const QString file = path.mid(path.lastIndexOf(u'/') + 1);
    const qsizetype dot = file.lastIndexOf(u'.');
    const QString extension = dot > 0 ? file.mid(dot).toLower() : QString();
    const bool plain = extension.size() >= 2 && extension.size() <= 6
                       && std::all_of(extension.begin() + 1, extension.end(),
                                      [](QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'); });
    return plain && !HasPictureExtension(extension) ? extension : QStringLiteral(".mp4");
}

QString ReadLastFirstUrl(const QString &folder)
{
    const auto opened = platform::Folder::Open(folder);
    return opened ? add_picture::LastFirstUrlIn(*opened) : QString();
}

bool WriteLastFirstUrl(const QString &url, const QString &folder)
{
    return WriteReplacingFile(folder + kLastFirstUrlFile, add_picture::Utf16LeBytes(url));
}

bool WriteLastFirstUrl(const QString &url, const DownloadJob &job)
{
    const QString file = job.saveFolder + kLastFirstUrlFile;
    platform::FolderPtr folder;
    return WritableFolder(job, file, &folder)
           && WriteReplacingFile(file, add_picture::Utf16LeBytes(url), nullptr, folder);
}

} // namespace kestrel
