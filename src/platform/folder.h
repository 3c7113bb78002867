// A folder held open: every name below it is reached relative to the
// folder itself, never through a symbolic link, so a folder on the way
// that is swapped for a link after it was opened cannot send a write
// anywhere else.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace kestrel::platform {

class Folder {
public:
    ~Folder();
    Folder(const Folder &) = delete;
    Folder &operator=(const Folder &) = delete;

    // The folder at `path`, links followed (a folder the user chose may be
    // a link); null when there is none.
    static std::shared_ptr<Folder> Open(const QString &path);

    // The folder `name` (one level) inside this one, made when missing and
    // `create` is true; null when it is missing, is a link or is no folder.
    // *error gets the system's error number when it fails.
    std::shared_ptr<Folder> Child(const QString &name, bool create, int *error = nullptr) const;
    // Child() level by level along `relative` ("a/b/"; "" gives this folder).
    // Levels "." and ".." are refused.
    std::shared_ptr<Folder> Below(const QString &relative, bool create, int *error = nullptr) const;

    // Renames `from` to `to`, both names in this folder; an existing `to`
    // is replaced (a link at it included, never followed). With
    // `keepExisting` an existing `to` makes it fail instead.
    bool Rename(const QString &from, const QString &to, bool keepExisting = false, int *error = nullptr) const;
    // Removes the file `name` (a link at it is removed, not followed).
    bool Remove(const QString &name) const;
    // True when `name` is a plain file here (not a link, not a folder).
    bool HasPlainFile(const QString &name) const;
    // The names of the folder's entries ("." and ".." left out).
    QStringList Names() const;
    // Sets access and modification time of the file `name` to `seconds`
    // since 1970 UTC, a link at the name left as it is.
    bool SetFileTimes(const QString &name, qint64 seconds) const;

    // The path it was reached by, for messages and logs only.
    const QString &Path() const { return path_; }
    int Native() const { return native_; }

    // For tests: runs before every step on a folder or on a file inside
    // one (opening, making, renaming, removing, writing a file's times), so
    // a test can change the tree between any two steps. Null removes it.
    static void SetStepHook(std::function<void()> hook);
    static void Step();

private:
    Folder(int native, QString path) : native_(native), path_(std::move(path)) {}
    int native_ = -1;
    QString path_;
};

using FolderPtr = std::shared_ptr<const Folder>;

} // namespace kestrel::platform
