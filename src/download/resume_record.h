// The record an album folder keeps of the pictures saved into it whole:
// one line per picture (its address, its file and that file's size),
// appended the moment the picture is in its file. A later download of the
// album takes it to skip what is there already.
//
// Lines are only ever added, each in one write, and each carries a check
// of its own: a record cut at any byte (a crash while it was written) reads
// as the lines before the cut, and the next line added starts on a line of
// its own.
#pragma once

#include "platform/folder.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QString>

#include <mutex>

namespace kestrel {

inline const QString kResumeRecordFile = QStringLiteral(".kestrel.saved");

struct SavedPicture {
    QString name;     // the file: a name in the album folder, or an absolute path
    qint64 size = -1; // its size once saved
};

// One line of the record, its line end included.
QByteArray ResumeRecordLine(const QString &url, const SavedPicture &picture);

struct RecordLine {
    QString url;
    SavedPicture picture;
};

// The lines of a record's text, in order. Lines that are cut, broken or
// damaged are passed over.
QList<RecordLine> ParseResumeRecord(const QByteArray &text);

class ResumeRecord {
public:
    // The record of album folder `folder` (ending in '/'), read at once; an
    // empty one when there is none. With `held` (the album folder held
    // open) it is read and written inside that very folder, never through a
    // link; without, inside the folder the path leads to.
    explicit ResumeRecord(const QString &folder, platform::FolderPtr held = nullptr);
    ResumeRecord(const ResumeRecord &) = delete;
    ResumeRecord &operator=(const ResumeRecord &) = delete;

    // The files recorded for `url` (an album may list one address under
    // two names), the last line of each name winning; none when the record
    // has no line of it.
    QList<SavedPicture> Find(const QString &url) const;
    // Every address recorded.
    QList<QString> Urls() const;
    qsizetype Count() const;
    const QString &Folder() const { return folder_; }

    // Records that the picture at `url` is saved whole as `name`, with the
    // size its file has now. The line is in the file when this returns;
    // false when it could not be written (or the record's name holds a
    // link, a folder or a pipe, which the record never writes to).
    // Safe from any thread.
    bool Add(const QString &url, const QString &name);

private:
    QString folder_;
    platform::FolderPtr held_;
    mutable std::mutex mutex_;
    void Take(const RecordLine &line);

    QHash<QString, QList<SavedPicture>> pictures_;
    QFile file_;            // opened at the first line added
    bool endsOpen_ = false; // the file ends inside a line (it was cut)
};

} // namespace kestrel
