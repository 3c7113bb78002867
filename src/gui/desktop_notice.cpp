#include "gui/desktop_notice.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

namespace kestrel {

namespace desktop_notice {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

} // namespace

} // namespace desktop_notice

bool NotifyDesktop(const QString &summary, const QString &body, QDBusConnection bus)
{
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(desktop_notice::kService))
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(desktop_notice::kService, desktop_notice::kPath,
                                                       desktop_notice::kService, QStringLiteral("Notify"));
    // app name, id to replace, icon, summary, body, actions, hints, timeout
    call << QStringLiteral("Kestrel") << 0u << QStringLiteral("org.example.kestrel") << summary << body << QStringList()
         << QVariantMap{{QStringLiteral("desktop-entry"), QStringLiteral("org.example.kestrel")}} << -1;
    // Not waited for: a slow service holds nothing up.
    return bus.send(call);
}

} // namespace kestrel
