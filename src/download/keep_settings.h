// The switches of what a download keeps besides the pictures: whether
// pictures saved before are fetched again, the pictures' file times, the
// album's information file and the information written into the pictures.
// Per site kind, in a settings file of their own beside soft.dat (whose
// layout has no room for them).
#pragma once

#include "download/settings.h"

#include <QString>

#include <array>
#include <cstdint>

namespace kestrel {

enum KeepSwitch : std::uint16_t {
    KEEP_REDOWNLOAD = 0x01, // fetch every picture again, saved before or not
    KEEP_SHOT_TIMES = 0x02, // a picture's file time is when it was taken, where the site tells
    KEEP_WRITE_INFO = 0x04, // one JSON file per album with the album's and the pictures' facts
    KEEP_EMBED_INFO = 0x08, // title, description and time written into JPEG, PNG and WebP files
};

inline const QString kKeepSettingsFile = QStringLiteral("keep.ini");

using KeepSwitches = std::array<std::uint16_t, kSiteSlots>;

// The switches kept in `folder`; all clear where the file or a site's
// entry is missing. Lines of keys it does not know are passed over.
KeepSwitches LoadKeepSwitches(const QString &folder);

// Replaces the file in `folder` with `switches`. True when it was written.
bool SaveKeepSwitches(const KeepSwitches &switches, const QString &folder);

} // namespace kestrel
