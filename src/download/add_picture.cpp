#include "download/add_picture.h"

#include "web/text_cut.h"
#include "web/text_misc.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QtEndian>

namespace kestrel {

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

QString PictureName(const NamingRules &rules, const AlbumContext &album, const QString &url,
                    const QString &description, int serial)
{
    QString base;
    switch (rules.nameSource) {
    case NAME_FROM_DESCRIPTION:
        base = description;
        break;
    case NAME_FROM_ADDRESS:
        base = NameFromAddress(url, serial);
        break;
    default:
        base = QString::number(serial);
        break;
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

void AppendTitle(const QString &file, const QString &description, bool first)
{
    QFile f(file);
    if (!f.open(first ? QIODevice::WriteOnly | QIODevice::Truncate : QIODevice::WriteOnly | QIODevice::Append))
        return;
    QByteArray bytes;
    if (first)
        bytes = QByteArray("\xFF\xFE", 2);
    bytes += Utf16LeBytes(description + QStringLiteral("\r\n"));
    f.write(bytes);
}

} // namespace

AddPictureResult AddPictureToJob(DownloadJob &job, const NamingRules &rules, const AlbumContext &album,
                                 QString &lastFirstUrl, const QString &url, const QString &description,
                                 const QString &headers, DescriptionKind kind)
{
    const int serial = static_cast<int>(job.urls.size()) + 1;
    const QString jpg = QStringLiteral(".jpg");

    QString name;
    const bool targetPath = kind == DescriptionKind::TargetPath && IsTargetPath(job, description);
    if (targetPath)
        name = QDir::cleanPath(description);
    else
        name = PictureName(rules, album, url, description, serial);

    QString stem = name;
    if (!HasPictureExtension(name)) {
        if (!targetPath)
            stem = FitFileName(stem, jpg);
        name = stem + jpg;
    }

    if (job.urls.isEmpty()) {
        const QString folder = AlbumFolderName(rules, album);
        if (!folder.isEmpty())
            job.saveFolder += folder + u'/';
        if (IsAtOrInsideRoot(job, job.saveFolder))
            QDir().mkpath(job.saveFolder);
        lastFirstUrl = ReadLastFirstUrl(job.saveFolder);
    } else {
        for (unsigned n = 1; FindPath(job, name) >= 0; ++n) {
            const QString tail = QStringLiteral(" (%1).jpg").arg(n);
            name = (targetPath ? stem : FitFileName(stem, tail)) + tail;
        }
    }

    if ((rules.switches & SWITCH_SKIP_OLD) && !lastFirstUrl.isEmpty() && url == lastFirstUrl)
        return AddPictureResult::ListingEnded;

    // Last line of defence: whatever the rules and texts were, the file must
    // end up below the save root.
    const QString target = QDir::isAbsolutePath(name) ? name : job.saveFolder + name;
    if (!IsInsideFolder(target, job.saveRoot))
        return AddPictureResult::Rejected;

    job.urls.append(url);
    job.paths.append(name);
    job.referers.append(headers);

    if (rules.switches & SWITCH_TITLE_FILE)
        AppendTitle(AlbumFilePath(job, album.name, QStringLiteral(".txt")), description, job.urls.size() == 1);
    return AddPictureResult::Added;
}

qsizetype FindPath(const DownloadJob &job, const QString &path)
{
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

QString ReadLastFirstUrl(const QString &folder)
{
    QFile f(folder + kLastFirstUrlFile);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return FromUtf16LeBytes(f.readAll());
}

bool WriteLastFirstUrl(const QString &url, const QString &folder)
{
    QSaveFile f(folder + kLastFirstUrlFile);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(Utf16LeBytes(url));
    return f.commit();
}

} // namespace kestrel
