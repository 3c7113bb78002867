// QQ group albums. They share the QQ site kind with Qzone.
#pragma once

#include <QString>

namespace kestrel {

// The group number of a group-space address (or of what the Qzone cutting
// left of the typed text).
QString CutQqGroupOwner(QString owner);

} // namespace kestrel
