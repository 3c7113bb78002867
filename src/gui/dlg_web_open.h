// The login browser: a small web browser in which the user logs in to a
// site. Its cookies and those of Kestrel's HTTP client are one set: what the
// site sets during the login is sent with every later request, and cookies
// the client already holds reach the browser.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QLineEdit;
class QWebEngineProfile;
class QWebEngineView;

namespace kestrel {

// Chromium's settings, before the application object exists: no sandbox
// when running as root, and no calls home.
void PrepareWebEngine();

// The --connect-to rules ("HOST:PORT:CONNECT-HOST:CONNECT-PORT", see
// web/connect_to.h) as Chromium's host mapping rules ("MAP HOST:PORT
// CONNECT-HOST:CONNECT-PORT", comma separated). A rule that keeps the host
// and only changes the port has no mapping form and is left out.
QString HostResolverRules(const QStringList &connectTo);
// Lets the login browser reach the servers the HTTP client is routed to.
// Chromium reads it once, when the first browser is made.
void RouteWebEngine(const QStringList &connectTo);

// The browser profile the login windows share, its cookie store kept in
// step with the HTTP client's cookie jar. Made on first use (GUI thread).
QWebEngineProfile *LoginProfile();

class CDlgWebOpen : public QDialog {
    Q_OBJECT
public:
    enum Id { IDC_BROWSER = 1025, IDC_ADDRESS = 1001, IDC_OPEN = 1026 };

    CDlgWebOpen(const QString &startAddress, const QString &clipboardText, QWidget *owner);

    QWebEngineView *Browser() const { return browser_; }
    QString Address() const;

    // Navigates to the address box's text.
    void OnOpen();

private:
    QLineEdit *address_;
    QWebEngineView *browser_;
};

} // namespace kestrel
