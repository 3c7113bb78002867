#include "gui/desktop_notice.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

namespace kestrel {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

} // namespace

bool NotifyDesktop(const QString &summary, const QString &body, QDBusConnection bus)
{
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(kService))
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
    // app name, id to replace, icon, summary, body, actions, hints, timeout
    call << QStringLiteral("Kestrel") << 0u << QStringLiteral("org.example.kestrel") << summary << body << QStringList()
         << QVariantMap{{QStringLiteral("desktop-entry"), QStringLiteral("org.example.kestrel")}} << -1;
    // Not waited for: a slow service holds nothing up.
    return bus.send(call);
}

} // namespace kestrel
