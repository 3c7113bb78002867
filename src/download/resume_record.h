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

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QString>

#include <mutex>
#include <optional>

namespace kestrel {

inline const QString kResumeRecordFile = QStringLiteral(".kestrel.saved");

struct SavedPicture {
    QString name;     // the file: a name in the album folder, or an absolute path
    qint64 size = -1; // its size once saved
};

// One line of the record, its line end included.
QByteArray ResumeRecordLine(const QString &url, const SavedPicture &picture);

// The pictures of a record's text by address; a later line of an address
// replaces an earlier one. Lines that are cut, broken or damaged are passed
// over.
QHash<QString, SavedPicture> ParseResumeRecord(const QByteArray &text);

class ResumeRecord {
public:
    // The record of album folder `folder` (ending in '/'), read at once; an
    // empty one when there is none.
    explicit ResumeRecord(const QString &folder);
    ResumeRecord(const ResumeRecord &) = delete;
    ResumeRecord &operator=(const ResumeRecord &) = delete;

    // The picture recorded for `url`; none when the record has no line of it.
    std::optional<SavedPicture> Find(const QString &url) const;
    // Every address recorded.
    QList<QString> Urls() const;
    qsizetype Count() const;
    const QString &Folder() const { return folder_; }

    // Records that the picture at `url` is saved whole as `name`, with the
    // size its file has now. The line is in the file when this returns;
    // false when it could not be written (or the record's file is a link).
    // Safe from any thread.
    bool Add(const QString &url, const QString &name);

private:
    QString folder_;
    mutable std::mutex mutex_;
    QHash<QString, SavedPicture> pictures_;
    QFile file_;            // opened at the first line added
    bool endsOpen_ = false; // the file ends inside a line (it was cut)
};

} // namespace kestrel
