// The login browser against the stand-in: cookies a page sets reach the HTTP
// client's jar, cookies in the jar reach the browser's requests, and a
// reader's login waits for the browser to close.
#include "gui_support.h"

#include "app/control_ids.h"
#include "web/cookie_jar.h"
#include "gui/dlg_web_open.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QLineEdit>
#include <QNetworkCookie>
#include <QWebEngineView>

#include <atomic>
#include <thread>

namespace kestrel::test {
namespace {

class LoginBrowserTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        page_ = std::make_unique<StandIn>();
        page_->Route("", "/login", [](const StandInRequest &request, StandInReply &reply) {
            reply.headers.emplace_back("Set-Cookie", "skey=@k9; Path=/");
            reply.body = "<html><body>logged in as " + request.Query("u") + "</body></html>";
        });
        page_->Route("", "/home", [](const StandInRequest &, StandInReply &reply) {
            reply.body = "<html><body>home</body></html>";
        });
    }
    void TearDown() override
    {
        GuiTest::TearDown();
        page_.reset();
    }
    std::unique_ptr<StandIn> page_;
};

TEST_F(LoginBrowserTest, ReaderLoginWaitsAndLeavesTheSiteCookiesInTheJar)
{
    const QString url = page_->Url(QStringLiteral("/login?u=12345"));
    std::atomic<bool> returned{false};
    std::thread reader([&] {
        window->Engine().SendLogin(url); // the login message, sent from a reader's thread
        returned = true;
    });

    // The modal browser runs its own event loop: look at it from a timer.
    QString title;
    bool cookieWhileOpen = false, returnedWhileOpen = true;
    QElapsedTimer clock;
    clock.start();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *login = qobject_cast<CDlgWebOpen *>(QApplication::activeModalWidget());
        if (!login)
            return;
        title = login->windowTitle();
        cookieWhileOpen = GetURLCookies(page_->Url(QStringLiteral("/"))).contains(QStringLiteral("skey=@k9"));
        if (cookieWhileOpen || clock.elapsed() > 30000) {
            returnedWhileOpen = returned.load();
            login->reject(); // the user closes the browser
        }
    });
    poll.start(50);
    ASSERT_TRUE(WaitUntil([&] { return returned.load(); }, 40000));
    reader.join();
    EXPECT_EQ(title, QStringLiteral("登录成功后手动关闭对话框"));
    EXPECT_TRUE(cookieWhileOpen);
    EXPECT_FALSE(returnedWhileOpen); // the reader waited for the browser
    // Later requests of the HTTP client carry the cookie.
    EXPECT_EQ(GetURLCookies(page_->Url(QStringLiteral("/home"))), QStringLiteral("skey=@k9"));
}

TEST_F(LoginBrowserTest, JarCookiesReachTheBrowserAndMenuLoginsReplaceEachOther)
{
    QNetworkCookie known("uin", "o12345");
    known.setDomain(QStringLiteral("127.0.0.1"));
    known.setPath(QStringLiteral("/"));
    CookieJar::Instance().InsertCookie(known);

    window->OpenLogin(page_->Url(QStringLiteral("/home")), false);
    QPointer<CDlgWebOpen> first = window->LoginWindow();
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->isModal());
    ASSERT_TRUE(WaitUntil([&] {
        for (const StandInRequest &request : page_->Requests())
            if (request.path == "/home")
                return true;
        return false;
    }, 30000));
    bool carried = false;
    for (const StandInRequest &request : page_->Requests())
        carried |= request.path == "/home" && request.Header("Cookie").find("uin=o12345") != std::string::npos;
    EXPECT_TRUE(carried);
    if (const QString folder = qEnvironmentVariable("KESTREL_SCREENSHOTS"); !folder.isEmpty()) {
        QTest::qWait(500); // let the page paint
        first->grab().save(folder + QStringLiteral("/login-browser.png"));
    }

    // A second login item replaces the first browser; with no start page the
    // address box shows the clipboard's text.
    QGuiApplication::clipboard()->setText(QStringLiteral("http://example.invalid/"));
    window->OpenLogin(QString(), false);
    ASSERT_TRUE(WaitUntil([&] { return first.isNull(); }));
    CDlgWebOpen *second = window->LoginWindow();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->Address(), QStringLiteral("http://example.invalid/"));
    EXPECT_TRUE(second->Browser()->url().isEmpty());
}

TEST_F(LoginBrowserTest, QqLoginOpensTheTypedNumbersSpace)
{
    const struct {
        QString input;
        QString address;
    } cases[] = {
        {QStringLiteral("12345"), QStringLiteral("http://user.qzone.qq.com/12345")},
        {QStringLiteral("abc"), QStringLiteral("http://user.qzone.qq.com/")},
        {QString(), QStringLiteral("http://user.qzone.qq.com/")},
    };
    for (const auto &c : cases) {
        window->SetControlText(IDC_INPUT, c.input);
        window->RunMenuCommand(ID_LOGIN_QQ);
        ASSERT_TRUE(window->LoginWindow());
        EXPECT_EQ(window->LoginWindow()->Address(), c.address) << c.input.toStdString();
    }
}

} // namespace
} // namespace kestrel::test
