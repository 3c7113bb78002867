#include "gui_support.h"

#include "app/control_ids.h"
#include "gui/combo_box2.h"
#include "gui/my_grid_ctrl.h"
#include "qzone_fixtures.h"
#include "web/cookie_jar.h"
#include "web/program_folder.h"
#include "web/url_source.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace kestrel::test {

// done is asked before the clock is, so a condition that already holds succeeds even with a
// timeout of 0.
bool WaitUntil(const std::function<bool()> &done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qWait(5);
    }
    return true;
}

MessageBoxAnswerer::MessageBoxAnswerer(QList<int> buttons) : buttons_(std::move(buttons))
{
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start(20);
}

void MessageBoxAnswerer::Poll()
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<QMessageBox *>(top);
        if (!box || !box->isVisible())
            continue;
        texts_.append(box->text());
        QAbstractButton *button = nullptr;
        // Each box uses up one listed answer. A box without that button, or one after the list has
        // run out, gets OK, or else No, so it must have one of them.
        if (!buttons_.isEmpty())
            button = box->button(QMessageBox::StandardButton(buttons_.takeFirst()));
        if (!button)
            button = box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok) : box->button(QMessageBox::No);
        button->click();
    }
}

void GuiTest::SetUp()
{
    ASSERT_TRUE(profileDir.isValid());
    SetProgramFolder(profileDir.path());
    // The cookie jar outlives a test, so cookies of the one before would otherwise still be in it.
    CookieJar::Instance().Close();
    CookieJar::Instance().Clear();
    QGuiApplication::clipboard()->setText(clipboardAtStart);
    server = std::make_unique<StandIn>(true);
    ServeQzone(*server);
    server->RouteAllHosts();
    window = std::make_unique<KestrelWindow>();
    window->Start(startAddress);
    ASSERT_TRUE(WaitUntil([this] { return window->Engine().IsReady() && window->isVisible(); }));
    // What start-up queued for the window (the clipboard's text, the site)
    // lands before a test starts typing.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void GuiTest::TearDown()
{
    // The window goes first, as it may still be using the server; then idle connections are closed
    // before the server stops.
    window.reset();
    CloseIdleConnections();
    server.reset();
    SetProgramFolder(QString());
}

void GuiTest::FetchList(const QString &owner)
{
    QLineEdit *edit = window->InputBox()->lineEdit();
    edit->clear();
    QTest::keyClicks(edit, owner);
    ControlOf<QPushButton>(*window, IDC_GET_LIST)->click();
    // The engine's flag and the button's label must both be back, so a test goes on only when the
    // window shows the end too.
    ASSERT_TRUE(WaitUntil([this] {
        return window->Engine().ListStopFlag() == LIST_IDLE
               && ControlOf<QPushButton>(*window, IDC_GET_LIST)->text() == QStringLiteral("获取相册");
    }));
    QCoreApplication::processEvents();
}

void GuiTest::AddAlbums(const QStringList &names)
{
    for (const QString &name : names) {
        ST_PERLISTRECORD album;
        album.name = name;
        album.picCount = 3;
        window->Engine().AddAlbum(album);
    }
}

void GuiTest::SwitchView()
{
    ControlOf<QCheckBox>(*window, IDC_PREVIEW)->click();
    ASSERT_TRUE(WaitUntil([this] { return window->Engine().PreviewState() == 0; }, 20000));
    QCoreApplication::processEvents();
}

void GuiTest::Screenshot(const QString &name)
{
    const QString folder = qEnvironmentVariable("KESTREL_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QCoreApplication::processEvents();
    window->grab().save(folder + u'/' + name + QStringLiteral(".png"));
}

// Adds `count` albums whose covers arrive in 64-byte pieces `delayMs` apart.
void GuiTest::AddAlbumsWithSlowCovers(int count, int delayMs)
{
    // delayMs is captured by value, because the route is called after this function has returned.
    server->Route("", "/slow/*", [delayMs](const StandInRequest &, StandInReply &reply) {
        reply.body = JpegPicture().toStdString();
        reply.contentType = "image/jpeg";
        reply.pieceSize = 64;
        reply.pieceDelayMs = delayMs;
    });
    for (int i = 0; i < count; ++i) {
        ST_PERLISTRECORD album;
        album.name = QStringLiteral("album %1").arg(i);
        album.cover = server->Url(QStringLiteral("/slow/%1.jpg").arg(i));
        window->Engine().AddAlbum(album);
    }
}

} // namespace kestrel::test
