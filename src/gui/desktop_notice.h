// A desktop notification through the desktop's notification service
// (org.freedesktop.Notifications on the session bus); nothing where there
// is none.
#pragma once

#include <QDBusConnection>
#include <QString>

namespace kestrel {

// Shows `summary` and `body` as a notification of Kestrel's. False when no
// notification service is on `bus` (nothing is shown).
bool NotifyDesktop(const QString &summary, const QString &body, QDBusConnection bus = QDBusConnection::sessionBus());

} // namespace kestrel
