// The album's own facts beside its pictures: one UTF-8 JSON file per album
// folder with the album (site, owner, name, address, count) and every
// picture saved in it (file, address, title, description, time, kind).
#pragma once

#include "download/download_job.h"
#include "download/resume_record.h"

#include <QByteArray>
#include <QString>

namespace kestrel {

struct AlbumFacts {
    QString site;      // the site's key ("qq")
    QString owner;     // the owner as the user named it
    QString ownerName; // the owner's name as the site gave it (the owner folder); "" when none
    QString name;      // the album's name
    QString address;   // what the site's picture reader was given: an address or an id
    int count = -1;    // the pictures the site says the album holds; -1: not told
};

// The JSON text of the album: its facts, then its saved rows in row order
// (RowIsSaved), then the pictures of `earlier` (an earlier text of the
// file) that this download did not list and whose files still exist.
QByteArray AlbumInfoJson(const AlbumFacts &album, const DownloadJob &job, const ResumeRecord &record,
                         const QByteArray &earlier = QByteArray());

// Writes the album's file "<saveFolder><album name>.json" (through a new
// file that replaces the old one), keeping the pictures it held of earlier
// downloads. False when it could not be written.
bool WriteAlbumInfo(const AlbumFacts &album, const DownloadJob &job, const ResumeRecord &record);

} // namespace kestrel
