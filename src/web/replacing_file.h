// Writing a file so that nothing is lost and nothing outside is touched:
// the bytes go into a new file beside the target, which takes the target's
// name only once it is complete. A symbolic link standing at the target's
// name is itself replaced, never followed, so the file it points to stays
// as it was.
#pragma once

#include "platform/file_handle.h"
#include "platform/folder.h"

#include <QByteArray>
#include <QString>

namespace kestrel {

// Why a file could not be written, as far as the system said.
enum class FileFault {
    None,
    DiskFull,     // no space left (or the user's quota is used up)
    ReadOnly,     // a read-only file system
    NoPermission, // the folder takes no writing from this user
    Other,        // anything else: a name too long, an input/output error...
};

// The fault an errno value stands for (None for 0).
FileFault FileFaultOf(int error);
// The fault in English words for logs ("disk full"); "" for None.
QString FileFaultWords(FileFault fault);

class ReplacingFile {
public:
    ReplacingFile() = default;
    explicit ReplacingFile(const QString &target) : target_(target) {}
    // The target is the file of that name (the last part of `target`) in
    // `folder`, reached through the open folder and never through a link;
    // a null folder means the plain path.
    ReplacingFile(const QString &target, platform::FolderPtr folder) : target_(target), folder_(std::move(folder)) {}
    ~ReplacingFile(); // an uncommitted file is removed
    ReplacingFile(const ReplacingFile &) = delete;
    ReplacingFile &operator=(const ReplacingFile &) = delete;

    void SetTarget(const QString &target) { target_ = target; }
    // Creates the new file beside the target; false when it cannot be made.
    bool Open();
    // Gives the new file to its owner only (it keeps that in the target's
    // place); call after Open().
    bool MakeOwnerOnly();
    // Writes all of the bytes; false once any write has failed (a full disk),
    // and every later write fails too.
    bool Write(const char *data, qint64 length);
    bool Write(const QByteArray &bytes) { return Write(bytes.constData(), bytes.size()); }
    // Puts the complete file in the target's place; false (and the target
    // untouched) when any write failed or the file cannot take its name.
    bool Commit();
    // Drops the new file; the target stays as it was.
    void Discard();
    bool IsOpen() const { return file_.IsOpen(); }
    bool Failed() const { return failed_; }
    // Why the first failed step failed; None while none has.
    FileFault Fault() const { return failed_ && error_ == 0 ? FileFault::Other : FileFaultOf(error_); }

private:
    QString TargetName() const;
    void RemoveTemporary();

    QString target_;
    platform::FolderPtr folder_;
    QString temporary_; // the new file's path, or its name in folder_
    platform::FileHandle file_;
    bool failed_ = false;
    int error_ = 0; // errno of the first failed step
};

// True for the name of a new file as Open() makes it: ".kestrel-" and eight
// hexadecimal digits, then ".part".
bool IsTemporaryFileName(const QString &name);

// Removes the new files a process left in `folder` when it ended before it
// could put them in place or drop them (killed outright, a crash). A file
// another running process is still writing is left alone; so is any other
// name. Returns how many went.
int RemoveStaleTemporaryFiles(const QString &folder);
int RemoveStaleTemporaryFiles(const platform::Folder &folder);

// Replaces `target` with `bytes` as above. True when the file is in place;
// otherwise `fault`, when given, says why it is not.
bool WriteReplacingFile(const QString &target, const QByteArray &bytes, FileFault *fault = nullptr,
                        platform::FolderPtr folder = nullptr);

} // namespace kestrel
