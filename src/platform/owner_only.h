// Files and folders only their owner may read: the cookies, the settings,
// the request log and the data folder holding them.
#pragma once

#include <QString>

namespace kestrel::platform {

// Gives the open file read and write for its owner only.
bool MakeOwnerOnly(int native);
// The file or folder at `path` (a link at it is not followed): read and
// write for the owner only; a folder also keeps its owner's right to enter.
bool MakePathOwnerOnly(const QString &path);
// Makes the folder and the missing ones above it (as the umask gives),
// then gives the folder itself to its owner only.
bool MakeOwnerOnlyFolder(const QString &path);

} // namespace kestrel::platform
