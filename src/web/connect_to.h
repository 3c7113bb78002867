// Routing: sends connections for chosen hosts and ports to another address,
// while the request keeps its own host name (Host header, cookies, TLS name).
// Off by default; tests and demos use it to serve the sites' real host names
// from a local server.
#pragma once

#include <QString>
#include <QStringList>

namespace kestrel {

// Each rule is "HOST:PORT:CONNECT-HOST:CONNECT-PORT"; an empty HOST or PORT
// matches any, an empty CONNECT-HOST or CONNECT-PORT keeps the original.
// "::127.0.0.1:8080" sends every request to 127.0.0.1, port 8080. The first
// matching rule wins. The rules apply to exchanges that start afterwards.
void SetConnectTo(const QStringList &rules);
void AddConnectTo(const QString &rule);
void ClearConnectTo();
QStringList ConnectToRules();

} // namespace kestrel
