// Writing a file so that nothing is lost and nothing outside is touched:
// the bytes go into a new file beside the target, which takes the target's
// name only once it is complete. A symbolic link standing at the target's
// name is itself replaced, never followed, so the file it points to stays
// as it was.
#pragma once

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
    ~ReplacingFile(); // an uncommitted file is removed
    ReplacingFile(const ReplacingFile &) = delete;
    ReplacingFile &operator=(const ReplacingFile &) = delete;

    void SetTarget(const QString &target) { target_ = target; }
    // Creates the new file beside the target; false when it cannot be made.
    bool Open();
    // Writes all of the bytes; false once any write has failed (a full disk),
    // and every later write fails too.
    bool Write(const char *data, qint64 length);
    bool Write(const QByteArray &bytes) { return Write(bytes.constData(), bytes.size()); }
    // Puts the complete file in the target's place; false (and the target
    // untouched) when any write failed or the file cannot take its name.
    bool Commit();
    // Drops the new file; the target stays as it was.
    void Discard();
    bool IsOpen() const { return fd_ >= 0; }
    bool Failed() const { return failed_; }
    // Why the first failed step failed; None while none has.
    FileFault Fault() const { return failed_ && error_ == 0 ? FileFault::Other : FileFaultOf(error_); }

private:
    QString target_;
    QByteArray temporary_; // the new file's path, as the system takes it
    int fd_ = -1;
    bool failed_ = false;
    int error_ = 0; // errno of the first failed step
};

// Replaces `target` with `bytes` as above. True when the file is in place;
// otherwise `fault`, when given, says why it is not.
bool WriteReplacingFile(const QString &target, const QByteArray &bytes, FileFault *fault = nullptr);

} // namespace kestrel
