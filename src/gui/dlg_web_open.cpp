#include "gui/dlg_web_open.h"

#include "gui/screen_fit.h"
#include "platform/process.h"
#include "web/cookie_jar.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkCookie>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace kestrel {

void PrepareWebEngine()
{
    // Chromium refuses to start its sandbox as root; elsewhere it keeps it.
    if (platform::RunsAsSuperUser())
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    for (const char *flag :
         {"--disable-background-networking", "--disable-component-update", "--disable-domain-reliability",
          "--disable-client-side-phishing-detection", "--disable-sync", "--no-pings", "--no-default-browser-check",
          "--disable-features=Translate,MediaRouter,OptimizationHints"}) {
        if (!flags.contains(flag))
            flags += (flags.isEmpty() ? "" : " ") + QByteArray(flag);
    }
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

QString HostResolverRules(const QStringList &connectTo)
{
    QStringList maps;
    for (const QString &rule : connectTo) {
        const QStringList parts = rule.split(u':');
        // A rule that does not split into exactly four parts, such as one with a bare IPv6
        // address, is left out, as is one without a target host.
        if (parts.size() != 4 || parts[2].isEmpty())
            continue;
        QString pattern = parts[0].isEmpty() ? QStringLiteral("*") : parts[0];
        if (!parts[1].isEmpty())
            pattern += u':' + parts[1];
        QString target = parts[2];
        if (!parts[3].isEmpty())
            target += u':' + parts[3];
        maps << QStringLiteral("MAP %1 %2").arg(pattern, target);
    }
    return maps.join(u',');
}

void RouteWebEngine(const QStringList &connectTo)
{
    const QString rules = HostResolverRules(connectTo);
    if (rules.isEmpty())
        return;
    // The rules hold spaces: quoted, they stay one switch.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    flags += (flags.isEmpty() ? "\"" : " \"") + ("--host-resolver-rules=" + rules).toUtf8() + '"';
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
}

namespace dlg_web_open {

namespace {

// Keeps the browser's cookie store and the cookie jar in step. A change
// that comes from one side is not echoed back to it.
class CookieBridge : public QObject {
public:
    // As a child of the store, the bridge is deleted along with it.
    explicit CookieBridge(QWebEngineCookieStore *store) : QObject(store), store_(store)
    {
        connect(store, &QWebEngineCookieStore::cookieAdded, this, [](const QNetworkCookie &cookie) {
            FromBrowser guard;
            CookieJar::Instance().InsertCookie(cookie);
        });
        connect(store, &QWebEngineCookieStore::cookieRemoved, this, [](const QNetworkCookie &cookie) {
            FromBrowser guard;
            CookieJar::Instance().DeleteCookie(cookie);
        });
        // Filling the store before subscribing needs no guard: cookies the store reports back
        // enter the jar through the handler above, which marks them as coming from the browser.
        for (const QNetworkCookie &cookie : CookieJar::Instance().AllCookies())
            store->setCookie(cookie);

        // The jar changes on any thread; the store is served on this one.
        QPointer<CookieBridge> self(this);
        listener_ = CookieJar::Instance().Subscribe([self](const QNetworkCookie &cookie, bool removed) {
            if (fromBrowser)
                return;
            // The queued call moves the change to the bridge's thread and may run after the bridge
            // is gone, hence the second look at `self`. The store then announces the change, but
            // the guard in the handlers above ends the round trip there.
            QMetaObject::invokeMethod(
                self.data(),
                [self, cookie, removed] {
                    if (!self)
                        return;
                    if (removed)
                        self->store_->deleteCookie(cookie);
                    else
                        self->store_->setCookie(cookie);
                },
                Qt::QueuedConnection);
        });
    }

    // Without this the jar would go on calling a listener whose bridge no longer exists.
    ~CookieBridge() override { CookieJar::Instance().Unsubscribe(listener_); }

private:
    struct FromBrowser {
        FromBrowser() { fromBrowser = true; }
        ~FromBrowser() { fromBrowser = false; }
    };
    // One flag per thread: while this thread passes on a browser change, a jar change made on
    // another thread still reaches the store. A shared flag would drop it.
    static inline thread_local bool fromBrowser = false;

    QWebEngineCookieStore *store_;
    int listener_ = 0;
};

} // namespace

} // namespace dlg_web_open

QWebEngineProfile *LoginProfile()
{
    // Off the record: the jar is the one place cookies are kept on disk.
    static QPointer<QWebEngineProfile> profile;
    if (!profile) {
        profile = new QWebEngineProfile(QCoreApplication::instance());
        profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        new dlg_web_open::CookieBridge(profile->cookieStore());
    }
    return profile;
}

CDlgWebOpen::CDlgWebOpen(const QString &startAddress, const QString &clipboardText, QWidget *owner)
        : QDialog(owner, Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("133"));
    setWindowTitle(QCoreApplication::translate("DlgWebOpen", "登录成功后手动关闭对话框"));
    setSizeGripEnabled(true);

    address_ = new QLineEdit(this);
    address_->setObjectName(QString::number(IDC_ADDRESS));
    auto *open = new QPushButton(QCoreApplication::translate("DlgWebOpen", "打开"), this);
    open->setObjectName(QString::number(IDC_OPEN));
    open->setDefault(true);
    browser_ = new QWebEngineView(this);
    browser_->setObjectName(QString::number(IDC_BROWSER));
    browser_->setPage(new QWebEnginePage(LoginProfile(), browser_));

    auto *top = new QHBoxLayout;
    top->setContentsMargins(4, 4, 4, 0);
    top->addWidget(new QLabel(QCoreApplication::translate("DlgWebOpen", "网址："), this));
    top->addWidget(address_, 1);
    top->addSpacing(5);
    top->addWidget(open);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addLayout(top);
    layout->addWidget(browser_, 1);
    FitInsideScreen(this, QSize(940, 760));

    connect(open, &QPushButton::clicked, this, &CDlgWebOpen::OnOpen);
    connect(browser_, &QWebEngineView::urlChanged, this, [this](const QUrl &url) {
        if (!address_->hasFocus())
            address_->setText(url.toString());
    });

    if (!startAddress.isEmpty()) {
        address_->setText(startAddress);
        OnOpen();
    } else {
        address_->setText(clipboardText);
    }
}

QString CDlgWebOpen::Address() const { return address_->text(); }

void CDlgWebOpen::OnOpen()
{
    const QString text = address_->text().trimmed();
    if (!text.isEmpty())
        browser_->setUrl(QUrl::fromUserInput(text));
}

} // namespace kestrel
