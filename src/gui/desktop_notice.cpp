#include "gui/desktop_notice.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QGuiApplication>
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
    // app name, id to replace, icon, summary, body, actions, hints, timeout;
    // the icon and the entry are those of the desktop entry the program
    // names as its own.
    const QString entry = QGuiApplication::desktopFileName();
    call << QStringLiteral("Kestrel") << 0u << entry << summary << body << QStringList()
         << QVariantMap{{QStringLiteral("desktop-entry"), entry}} << -1;
    // Not waited for: a slow service holds nothing up.
    return bus.send(call);
}

} // namespace kestrel
