// A desktop notification through the desktop's notification service
// (org.freedesktop.Notifications on the session bus); nothing where there
// is none.
#pragma once

#include <QString>

namespace kestrel {

// Shows `summary` and `body` as a notification of Kestrel's. False when no
// notification service answers on the session bus (nothing is shown).
bool NotifyDesktop(const QString &summary, const QString &body);

} // namespace kestrel
