// The program folder: where soft.dat, the cookie jar and "tmp" live. It is
// the per-user data folder unless a profile folder is chosen (--profile).
#pragma once

#include <QString>

namespace kestrel {

// The program folder with a trailing "/", created when missing.
QString ProgramFolder();

// Chooses another program folder for the rest of the process; an empty path
// goes back to the per-user data folder.
void SetProgramFolder(const QString &path);

} // namespace kestrel
