// Setting a file's times.
#pragma once

#include <QString>

namespace kestrel::platform {

// Sets the access and modification times of the plain file at `path` to
// `seconds` since 1970-01-01 UTC. A link at the path is left alone (false),
// and so is a missing file; seconds <= 0 changes nothing and gives false.
// (Inside a held folder: Folder::SetFileTimes.)
bool SetFileTimes(const QString &path, qint64 seconds);

} // namespace kestrel::platform
