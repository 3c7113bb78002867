#include "download/album_info.h"

#include "download/saved_rows.h"
#include "platform/file_handle.h"
#include "web/replacing_file.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace kestrel {

namespace album_info {

namespace {

QJsonValue TimeValue(qint64 secs)
{
    if (secs <= 0)
        return QJsonValue::Null;
    return QDateTime::fromSecsSinceEpoch(secs, Qt::UTC).toString(Qt::ISODate);
}

QJsonObject PictureObject(const DownloadJob &job, qsizetype row)
{
    const RowFacts facts = job.facts.value(row);
    QJsonObject picture;
    picture.insert(QStringLiteral("file"), job.paths.at(row));
    picture.insert(QStringLiteral("address"), job.urls.at(row));
    picture.insert(QStringLiteral("title"), facts.title);
    picture.insert(QStringLiteral("description"), facts.caption);
    picture.insert(QStringLiteral("time"), TimeValue(facts.takenSecs));
    picture.insert(QStringLiteral("kind"), facts.video ? QStringLiteral("video") : QStringLiteral("picture"));
    return picture;
}

} // namespace

} // namespace album_info

QByteArray AlbumInfoJson(const AlbumFacts &album, const DownloadJob &job, const ResumeRecord &record,
                         const QByteArray &earlier)
{
    QJsonObject head;
    head.insert(QStringLiteral("site"), album.site);
    head.insert(QStringLiteral("owner"), album.owner);
    head.insert(QStringLiteral("ownerName"), album.ownerName);
    head.insert(QStringLiteral("name"), album.name);
    head.insert(QStringLiteral("address"), album.address);
    head.insert(QStringLiteral("count"), album.count >= 0 ? QJsonValue(album.count) : QJsonValue::Null);

    QJsonArray pictures;
    for (qsizetype row = 0; row < job.size(); ++row) {
        if (RowIsSaved(job, row, record))
            pictures.append(album_info::PictureObject(job, row));
    }
    // Pictures of earlier downloads that this one did not list (it ended at
    // the picture remembered) stay while their files do.
    const QSet<QString> listed(job.urls.cbegin(), job.urls.cend());
    const QJsonArray before = QJsonDocument::fromJson(earlier).object().value(QStringLiteral("pictures")).toArray();
    for (const QJsonValue &value : before) {
        const QJsonObject picture = value.toObject();
        const QString address = picture.value(QStringLiteral("address")).toString();
        const QString file = picture.value(QStringLiteral("file")).toString();
        if (!address.isEmpty() && !file.isEmpty() && !listed.contains(address) && IsSavedFile(job, file))
            pictures.append(picture);
    }

    QJsonObject root;
    root.insert(QStringLiteral("album"), head);
    root.insert(QStringLiteral("pictures"), pictures);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool WriteAlbumInfo(const AlbumFacts &album, const DownloadJob &job, const ResumeRecord &record)
{
    const QString file = AlbumFilePath(job, album.name, QStringLiteral(".json"));
    platform::FolderPtr folder;
    if (!IsInsideFolder(file, job.saveRoot) || !WritableFolder(job, file, &folder))
        return false;
    // Like the album's other side files, it is reached inside its folder:
    // the earlier file is read only when it is one (never through a link,
    // never a pipe, which would never end), and a link at its name is
    // replaced, not followed.
    if (!folder)
        folder = platform::Folder::Open(job.saveFolder);
    if (!folder)
        return false;
    platform::FileHandle old = platform::FileHandle::OpenForReadingIn(*folder, file.mid(file.lastIndexOf(u'/') + 1));
    const QByteArray earlier = old.IsOpen() && old.IsPlainFile() ? old.ReadAll(old.Size()) : QByteArray();
    old.Close();
    return WriteReplacingFile(file, AlbumInfoJson(album, job, record, earlier), nullptr, folder);
}

} // namespace kestrel
