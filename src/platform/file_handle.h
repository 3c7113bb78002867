// An open file of the system's own, for the few places that need more than
// QFile gives: a new file made exclusively and never through a link at its
// name, writes that report why they failed, locks shared between runs.
#pragma once

#include <QByteArray>
#include <QString>

namespace kestrel::platform {

class Folder;

// How a file is locked against other processes (and other handles of this
// one). The system drops a lock when its handle closes or the process ends.
enum class LockKind { Shared, Exclusive };

class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(int native) : native_(native) {}
    ~FileHandle() { Close(); }
    FileHandle(FileHandle &&other) noexcept : native_(other.Release()) {}
    FileHandle &operator=(FileHandle &&other) noexcept;
    FileHandle(const FileHandle &) = delete;
    FileHandle &operator=(const FileHandle &) = delete;

    // A new file of the given name that did not exist before (a link at the
    // name counts as existing), for writing, with the modes the umask
    // leaves. *error gets the system's error number on failure.
    static FileHandle CreateNew(const QString &path, int *error = nullptr);
    // The same inside `folder`: `name` is one level, no separator.
    static FileHandle CreateNewIn(const Folder &folder, const QString &name, int *error = nullptr);
    // An existing plain file for reading, never through a link at its name.
    static FileHandle OpenForReading(const QString &path);
    static FileHandle OpenForReadingIn(const Folder &folder, const QString &name);
    // Appends to `name` in `folder`, creating it when missing; never
    // through a link at its name, never waiting on a pipe there (check
    // IsPlainFile() before writing).
    static FileHandle OpenForAppendIn(const Folder &folder, const QString &name);

    bool IsOpen() const { return native_ >= 0; }
    int Native() const { return native_; }
    int Release();

    // Writes all bytes; false with *error set when a write failed or took
    // nothing (a full disk).
    bool Write(const char *data, qint64 length, int *error = nullptr);
    // Up to `most` bytes from the start on.
    QByteArray ReadAll(qint64 most);
    // Closes; false with *error set when the system reported a failure
    // (some file systems tell of a full disk only here).
    bool Close(int *error = nullptr);

    bool Lock(LockKind kind, bool wait = true);
    void Unlock();

    // What the open file is: a plain file, its size, its count of names
    // (0 once every name is gone).
    bool IsPlainFile() const;
    qint64 Size() const;
    long Links() const;
    // True when `path` names this very file (not a copy, not a link).
    bool IsNamedBy(const QString &path) const;
    bool IsNamedIn(const Folder &folder, const QString &name) const;

private:
    int native_ = -1;
};

// Locks and unlocks a file opened some other way (QFile::handle()).
bool LockNative(int native, LockKind kind, bool wait = true);
void UnlockNative(int native);
// True when `path` names the file open as `native`.
bool NamesNative(const QString &path, int native);

} // namespace kestrel::platform
