// The login browser against the stand-in: cookies a page sets reach the HTTP
// client's jar, cookies in the jar reach the browser's requests, and a
// reader's login waits for the browser to close; routed like the HTTP
// client, the browser logs in under a site's own host name.
#include "gui_support.h"

#include "app/control_ids.h"
#include "gui/dlg_web_open.h"
#include "gui/my_grid_ctrl.h"
#include "qzone_fixtures.h"
#include "web/cookie_jar.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QNetworkCookie>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <atomic>
#include <thread>

namespace kestrel::test {
namespace {

// Chromium reads its host mapping once, when the first browser is made: the
// Qzone owner's space is routed to a stand-in that lives for the whole run.
class RoutedQzone : public ::testing::Environment {
public:
    void SetUp() override
    {
        server = std::make_unique<StandIn>(true);
        ServeQzone(*server);
        RouteWebEngine({QStringLiteral("user.qzone.qq.com::127.0.0.1:%1").arg(server->Port())});
    }
    void TearDown() override { server.reset(); }
    std::unique_ptr<StandIn> server;
};
RoutedQzone *const routedQzone = static_cast<RoutedQzone *>(::testing::AddGlobalTestEnvironment(new RoutedQzone));

TEST(HostResolverRulesTest, ConnectToRulesBecomeMappings)
{
    const struct {
        QStringList connectTo;
        QString rules;
    } cases[] = {
        {{QStringLiteral("::127.0.0.1:8080")}, QStringLiteral("MAP * 127.0.0.1:8080")},
        {{QStringLiteral("a.qq.com:80:127.0.0.1:"), QStringLiteral(":443:10.0.0.1:8443")},
         QStringLiteral("MAP a.qq.com:80 127.0.0.1,MAP *:443 10.0.0.1:8443")},
        {{QStringLiteral("a.qq.com:80::8080")}, QString()}, // only the port changes: no mapping
        {{QStringLiteral("[::1]:80:127.0.0.1:81")}, QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HostResolverRules(c.connectTo), c.rules) << c.connectTo.join(u' ').toStdString();
}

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
    // Opens the login browser on the routed Qzone's `address`, sends the
    // album password form it shows, and waits until the jar holds `cookie`
    // for `cookieUrl`; the browser is closed then.
    void SubmitTheLoginPage(const QString &address, const QString &cookieUrl, const QString &cookie)
    {
        window->OpenLogin(address, false);
        CDlgWebOpen *login = window->LoginWindow();
        ASSERT_TRUE(login);
        ASSERT_TRUE(WaitUntil([&] { return login->Browser()->title() == QStringLiteral("相册密码"); }, 30000));
        login->Browser()->page()->runJavaScript(QStringLiteral("document.forms[0].submit()"));
        ASSERT_TRUE(WaitUntil([&] { return GetURLCookies(cookieUrl).contains(cookie); }, 30000));
        login->close();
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
    ASSERT_TRUE(WaitUntil(
        [&] {
            for (const StandInRequest &request : page_->Requests())
                if (request.path == "/home")
                    return true;
            return false;
        },
        30000));
    bool carried = false;
    for (const StandInRequest &request : page_->Requests())
        carried |= request.path == "/home" && request.Header("Cookie").find("uin=o12345") != std::string::npos;
    EXPECT_TRUE(carried);
    if (const QString folder = qEnvironmentVariable("KESTREL_SCREENSHOTS"); !folder.isEmpty()) {
        // The page has painted once the picture holds more than one colour.
        QImage shot;
        WaitUntil(
            [&] {
                shot = first->grab().toImage();
                return shot.pixel(0, 0) != shot.pixel(shot.width() / 2, shot.height() / 2);
            },
            5000);
        shot.save(folder + QStringLiteral("/login-browser.png"));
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
        window->RunMenuCommand(ID_LOGIN_FIRST); // QQ, the first item
        ASSERT_TRUE(window->LoginWindow());
        EXPECT_EQ(window->LoginWindow()->Address(), c.address) << c.input.toStdString();
    }
}

TEST_F(LoginBrowserTest, RoutedLoginUnderTheSiteNameOpensTheEncryptedAlbum)
{
    ASSERT_NO_FATAL_FAILURE(SubmitTheLoginPage(QStringLiteral("http://user.qzone.qq.com/12345/photo/A2"),
                                               QStringLiteral("http://xaview.photo.qq.com/"),
                                               QStringLiteral("albumpass=1")));
    bool underSiteName = false;
    for (const StandInRequest &request : routedQzone->server->Requests())
        underSiteName |= request.path == "/12345/photo/A2" && request.Header("Host") == "user.qzone.qq.com";
    EXPECT_TRUE(underSiteName);

    // The HTTP client now passes the album's password check.
    QTemporaryDir saveDir;
    FetchList(QStringLiteral("12345"));
    window->SetControlText(IDC_SAVE_PATH, saveDir.path() + u'/');
    window->Grid()->clearSelection();
    window->Grid()->selectionModel()->select(window->Grid()->model()->index(1, 1), QItemSelectionModel::Select); // 家人
    ControlOf<QPushButton>(*window, IDC_DOWNLOAD)->click();
    ASSERT_TRUE(WaitUntil([this] { return window->Engine().DownloadStopFlag() == DOWN_IDLE; }, 30000));
    QStringList files = QDir(saveDir.path() + QStringLiteral("/12345/家人")).entryList(QDir::Files);
    files.removeIf([](const QString &name) { return name.contains(QStringLiteral("pic.zel")); });
    EXPECT_EQ(files.size(), 2) << files.join(u' ').toStdString();
}

// The login sets today's key as well (secure, for the space's domain): the
// owner whom only today's services list is read through it.
TEST_F(LoginBrowserTest, TheLoginsKeyReachesTodaysServices)
{
    ASSERT_NO_FATAL_FAILURE(SubmitTheLoginPage(QStringLiteral("http://user.qzone.qq.com/30001"),
                                               QStringLiteral("https://user.qzone.qq.com/"),
                                               QStringLiteral("p_skey=demo-key")));

    FetchList(QStringLiteral("30001"));
    EXPECT_EQ(window->Engine().AlbumCount(), 2);
}

} // namespace
} // namespace kestrel::test
