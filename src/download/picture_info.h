// Writes what the site told of a picture into the picture file itself:
// XMP dc:title and dc:description, and EXIF DateTimeOriginal where the file
// has none. Only JPEG, PNG and WebP files are written; the image data stays
// as it is, and the new file replaces the old one whole.
#pragma once

#include "platform/folder.h"

#include <QString>

namespace kestrel {

struct PictureInfo {
    QString title;
    QString description;
    qint64 takenSecs = 0; // seconds since 1970 UTC; 0: unknown
};

// What writing the information came to.
struct InfoWriteResult {
    bool written = false;
    QString reason; // why not (a source text of the "PictureInfo" context, or the library's words), when the file is of
                    // a kind written here; "" otherwise
};

// Writes `info` into the file at `path` when it is a JPEG, PNG or WebP
// file (by its content). A file of another kind is left alone (nothing
// written, no reason); one the metadata library refuses keeps its bytes.
// Safe from any thread (the library's work is done one file at a time).
// The file is the last part of `path` in `folder` (the album's, held
// open) or, without one, in the folder `path` leads to; it is read and
// replaced there, never through a link at its name.
InfoWriteResult WritePictureInfo(const QString &path, const PictureInfo &info, platform::FolderPtr folder = nullptr);

// The time as EXIF writes it ("2019:05:01 16:00:00"), in China's time
// (UTC+8), where the sites' pictures are taken.
QString ExifTimeText(qint64 secs);

} // namespace kestrel
