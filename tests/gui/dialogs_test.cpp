// The settings dialogs: what they accept, what they refuse, and what they
// store; and the about box.
#include "gui_support.h"

#include "gui/about_box.h"
#include "gui/desktop_notice.h"
#include "gui/dlg_settings.h"
#include "gui/splash_screen.h"

#include "app/control_ids.h"
#include "sites/site_kind.h"

#include <QApplication>
#include <QBitmap>
#include <QDBusConnection>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegion>
#include <QStandardPaths>

namespace kestrel::test {
namespace {

// Finds a control by its numeric id, which the dialogs set as the decimal object name. The type
// must match too, or the result is null, and callers use it unchecked.
template <class T = QLineEdit>
T *Child(QWidget &dialog, int id)
{
    return dialog.findChild<T *>(QString::number(id));
}

// Each row gets a fresh record and dialog, is filled in and confirmed with OK. A refused row must
// leave the record untouched and the dialog open; an accepted one is compared with the texts it
// was made of.
TEST(DownloadSettingsDialog, RefusesWhatLoadingWouldRepairAndStoresValidOnes)
{
    // Accepted ranges: threads 1 to 15, time limit 10 to 32767 s, sizes 0 to 32767 K.
    const struct {
        const char *threads, *timeout, *minSize, *maxSize;
        // A refused row has exactly one bad field, so a failure points at that field's check: a
        // value out of range, such as 16 threads or 32768 s, or text that is no whole number, such
        // as "1x", "4.5" or nothing. Blanks around a number are accepted, as in " 7 ".
        bool accepted;
    } cases[] = {
        {"16", "30", "20", "4096", false},       {"0", "30", "20", "4096", false},    {"-1", "30", "20", "4096", false},
        {"5", "9", "20", "4096", false},         {"5", "32768", "20", "4096", false}, {"5", "30", "1x", "4096", false},
        {"5", "30", "-1", "4096", false},        {"5", "30", "20", "65535", false},   {"5", "30", "20", "", false},
        {"5", "30 s", "20", "4096", false},      {"5", "30", "20", "4.5", false},     {"1", "10", "0", "0", true},
        {"15", "32767", "32767", "32767", true}, {" 7 ", "600", "20", "4096", true},
    };
    for (const auto &c : cases) {
        const std::string which = std::string(c.threads) + "/" + c.timeout + "/" + c.minSize + "/" + c.maxSize;
        // The order is least size, greatest size, threads, seconds. No row uses the sizes 1 and 2,
        // so a refused row that stored its sizes would show in the checks at the end.
        DownloadSettings settings{1, 2, 5, 30};
        CDlgDownSet dialog(settings, QStringLiteral("又拍"));
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("设置 - 又拍"));
        EXPECT_EQ(Child(dialog, CDlgDownSet::IDC_THREADS)->text(), QStringLiteral("5"));
        dialog.show();
        Child(dialog, CDlgDownSet::IDC_THREADS)->setText(QString::fromLatin1(c.threads));
        Child(dialog, CDlgDownSet::IDC_TIMEOUT)->setText(QString::fromLatin1(c.timeout));
        Child(dialog, CDlgDownSet::IDC_MIN_SIZE)->setText(QString::fromLatin1(c.minSize));
        Child(dialog, CDlgDownSet::IDC_MAX_SIZE)->setText(QString::fromLatin1(c.maxSize));
        // Must exist before the click: the message box is shown and answered inside click(), by
        // this object's timer, and its texts are checked straight afterwards.
        MessageBoxAnswerer answers;
        Child<QPushButton>(dialog, CDlgDownSet::IDC_OK)->click();
        if (c.accepted) {
            EXPECT_TRUE(answers.Texts().isEmpty()) << which;
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(settings.threadCount, QByteArray(c.threads).trimmed().toInt());
            EXPECT_EQ(settings.timeoutSec, QByteArray(c.timeout).toInt());
            EXPECT_EQ(settings.minSizeK, QByteArray(c.minSize).toInt());
            EXPECT_EQ(settings.maxSizeK, QByteArray(c.maxSize).toInt());
        } else {
            EXPECT_EQ(answers.Texts(), QStringList{QStringLiteral("参数错误")}) << which;
            EXPECT_TRUE(dialog.isVisible()) << which;
            // The record keeps its valid values, every field of it.
            EXPECT_EQ(settings.threadCount, 5) << which;
            EXPECT_EQ(settings.timeoutSec, 30);
            EXPECT_EQ(settings.minSizeK, 1);
            EXPECT_EQ(settings.maxSizeK, 2);
        }
    }
}

TEST(FileNameSettingsDialog, StoresAtMost38CharactersAndTheChoices)
{
    NamingRules rules{};
    SetFixedText(rules.nameSuffix, u"_old");
    rules.nameSource = NAME_FROM_NUMBER;
    CDlgSaveSet dialog(rules, QStringLiteral("百度"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("设置 - 百度"));
    EXPECT_EQ(Child(dialog, CDlgSaveSet::IDC_NAME_SUFFIX)->text(), QStringLiteral("_old"));
    EXPECT_TRUE(Child<QRadioButton>(dialog, CDlgSaveSet::IDC_FROM_NUMBER)->isChecked());
    EXPECT_TRUE(Child<QRadioButton>(dialog, CDlgSaveSet::IDC_FOLDER_ALBUM)->isChecked());

    // Typing stops at 38 characters; what shows is what is stored.
    const QString fifty = QStringLiteral("前缀").repeated(25);
    QLineEdit *prefix = Child(dialog, CDlgSaveSet::IDC_NAME_PREFIX);
    prefix->clear();
    dialog.show();
    for (const QChar ch : fifty) {
        // The characters go in as key presses because typing is what is limited here; the key code
        // is unknown and the text alone carries the character. sendEvent delivers at once, so no
        // event loop has to run.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(prefix, &press);
    }
    // Twelve of the fifty presses are dropped. 38 is also where LoadSettings cuts this text, so
    // what is typed here is not shortened at the next start.
    EXPECT_EQ(prefix->text(), fifty.left(38));
    Child(dialog, CDlgSaveSet::IDC_REPLACE_FROM)->setText(QStringLiteral("a|b"));
    Child(dialog, CDlgSaveSet::IDC_REPLACE_TO)->setText(QStringLiteral("x|y"));
    Child(dialog, CDlgSaveSet::IDC_FOLDER_SUFFIX)->setText(QStringLiteral("-2013"));
    Child<QRadioButton>(dialog, CDlgSaveSet::IDC_FROM_ADDRESS)->setChecked(true);
    Child<QRadioButton>(dialog, CDlgSaveSet::IDC_FOLDER_NONE)->setChecked(true);
    Child<QPushButton>(dialog, CDlgSaveSet::IDC_OK)->click();

    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(FixedText(rules.namePrefix), fifty.left(38));
    EXPECT_EQ(FixedText(rules.nameSuffix), QStringLiteral("_old"));
    EXPECT_EQ(FixedText(rules.replaceFrom), QStringLiteral("a|b"));
    EXPECT_EQ(FixedText(rules.replaceTo), QStringLiteral("x|y"));
    EXPECT_EQ(FixedText(rules.folderSuffix), QStringLiteral("-2013"));
    EXPECT_EQ(rules.nameSource, NAME_FROM_ADDRESS);
    EXPECT_EQ(rules.folderSource, FOLDER_NONE);
}

TEST_F(GuiTest, SettingsFromTheMenuEditTheSelectedSiteOnly)
{
    // The menu opens the dialog modally; the dialog is filled once it shows.
    QTimer::singleShot(50, [] {
        QWidget *dialog = QApplication::activeModalWidget();
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("设置 - 又拍"));
        Child(*dialog, CDlgDownSet::IDC_THREADS)->setText(QStringLiteral("9"));
        Child<QPushButton>(*dialog, CDlgDownSet::IDC_OK)->click();
    });
    window->Engine().OnSiteChanged(Yupoo);
    // Returns once the dialog is closed, so the timer above has to be set beforehand and the
    // checks below see the stored result.
    window->RunMenuCommand(ID_DOWNLOAD_SETTINGS);

    EXPECT_EQ(window->Engine().Download(Yupoo).threadCount, 9);
    EXPECT_EQ(window->Engine().Download(Baidu).threadCount, 5);
    SettingsBlock saved{};
    // Reads soft.dat from the folder that SetUp made the program folder, to show that the change
    // reached the disk and not only the engine.
    LoadSettings(saved, profileDir.path() + u'/');
    EXPECT_EQ(saved.download[Yupoo].threadCount, 9);
}

TEST(Splash, IsShapedByItsBitmapWithoutTheKeyColour)
{
    CSplashScreenEx splash;
    ASSERT_TRUE(splash.SetBitmap(QStringLiteral(":/kestrel/splash137.png")));
    const QImage bitmap(QStringLiteral(":/kestrel/splash137.png"));
    EXPECT_EQ(splash.size(), bitmap.size());
    EXPECT_EQ(bitmap.pixelColor(0, 0), CSplashScreenEx::kKeyColour); // a cut-away corner
    EXPECT_FALSE(splash.mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(splash.mask().contains(QPoint(160, 100)));
    // No shade of the key colour stays inside the shape (the edges blend).
    int keyShadesShown = 0;
    for (int y = 0; y < bitmap.height(); ++y) {
        for (int x = 0; x < bitmap.width(); ++x) {
            const QColor c = bitmap.pixelColor(x, y);
            // A key shade is strong red with middling green and blue that differ by less than 8:
            // (255, 128, 128) counts, (255, 128, 140) does not, as its difference is 12. Blended
            // edge pixels differ slightly from the key colour, so comparing with kKeyColour alone
            // would miss them.
            const bool keyShade = c.red() > 180 && c.green() > 90 && c.green() < 160 && c.blue() > 90 && c.blue() < 160
                                  && std::abs(c.green() - c.blue()) < 8;
            keyShadesShown += keyShade && splash.mask().contains(QPoint(x, y)) ? 1 : 0;
        }
    }
    EXPECT_EQ(keyShadesShown, 0);

    splash.SetText(QStringLiteral("正在启动 Kestrel，请稍候……"));
    const QString folder = qEnvironmentVariable("KESTREL_SCREENSHOTS");
    if (!folder.isEmpty())
        splash.grab().save(folder + QStringLiteral("/splash.png"));
}

// Escape ends the program while it starts, never once the splash is on its
// way out and the window is there (the splash fades for a while after).
TEST(SplashDeathTest, EscapeEndsTheProgramOnlyWhileStartingUp)
{
    // With this style the child process starts the test program afresh instead of continuing a
    // fork of a process that may already have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (bool leaving : {false, true}) {
        // The statement runs in the child. Code 0 means that Escape itself ended the program; code
        // 3 means that sendEvent returned and the exit after it was reached, which is expected
        // only after Hide().
        EXPECT_EXIT(
            {
                CSplashScreenEx splash;
                if (leaving)
                    splash.Hide();
                QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QCoreApplication::sendEvent(&splash, &escape);
                std::exit(3);
            },
            ::testing::ExitedWithCode(leaving ? 3 : 0), "")
            << (leaving ? "leaving" : "starting");
    }
}

TEST(AboutBox, ShowsTheVersion)
{
    CAboutDlg about;
    EXPECT_EQ(about.windowTitle(), QStringLiteral("关于"));
    // Spelled out in full, so a new version number has to be entered here as well.
    EXPECT_EQ(Child<QLabel>(about, CAboutDlg::IDC_VERSION)->text(), QStringLiteral("版本号：13.10.17.01"));
}

} // namespace
} // namespace kestrel::test

namespace kestrel::test {
namespace {

// A stand-in for the desktop's notification service.
class FakeNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    QStringList shown;
public slots:
    // QtDBus derives the method's signature from these parameter types, so their types and order
    // must match the call that NotifyDesktop sends, unused ones included.
    uint Notify(const QString &app, uint, const QString &icon, const QString &summary, const QString &body,
                const QStringList &, const QVariantMap &hints, int)
    {
        shown.append(app + u'|' + icon + u'|' + hints.value(QStringLiteral("desktop-entry")).toString() + u'|' + summary
                     + u'|' + body);
        return uint(shown.size());
    }
};

// The end of a download reaches the notification service when the bus has
// one, and nothing is sent where it has none.
TEST(DesktopNotice, GoesToTheNotificationServiceOnlyWhereThereIsOne)
{
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
        GTEST_SKIP() << "no dbus-daemon";
    // A private bus keeps the test away from the desktop's own. --nofork keeps the daemon a direct
    // child that kill() can reach, and --print-address=1 puts the address on standard output.
    QProcess daemon;
    daemon.start(QStringLiteral("dbus-daemon"),
                 {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    ASSERT_TRUE(daemon.waitForStarted());
    ASSERT_TRUE(daemon.waitForReadyRead(5000));
    const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
    {
        QDBusConnection client = QDBusConnection::connectToBus(address, QStringLiteral("client"));
        ASSERT_TRUE(client.isConnected());
        // Nobody owns the notification name on this bus yet, so the call must report false.
        EXPECT_FALSE(NotifyDesktop(QStringLiteral("done"), QStringLiteral("all saved"), client));

        QDBusConnection service = QDBusConnection::connectToBus(address, QStringLiteral("service"));
        FakeNotifications fake;
        // The object is exported before the name is claimed, so whoever sees the name finds the
        // object.
        ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &fake,
                                           QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.Notifications")));
        // The desktop file name is process-wide and is put back after the call.
        const QString entry = QGuiApplication::desktopFileName();
        QGuiApplication::setDesktopFileName(QStringLiteral("org.example.kestrel"));
        EXPECT_TRUE(NotifyDesktop(QStringLiteral("done"), QStringLiteral("all saved"), client));
        QGuiApplication::setDesktopFileName(entry);
        // The fake receives the call through this thread's event loop, so WaitUntil has to run it
        // before the list is read.
        EXPECT_TRUE(WaitUntil([&] { return !fake.shown.isEmpty(); }, 5000));
        // Under the desktop entry the program named as its own.
        EXPECT_EQ(fake.shown,
                  QStringList{QStringLiteral("Kestrel|org.example.kestrel|org.example.kestrel|done|all saved")});
    }
    // The inner block has ended and released its QDBusConnection objects; a connection stays open
    // while one still refers to it.
    QDBusConnection::disconnectFromBus(QStringLiteral("client"));
    QDBusConnection::disconnectFromBus(QStringLiteral("service"));
    daemon.kill();
    // Waits for the end, because a QProcess must not be destroyed while its process runs.
    daemon.waitForFinished();
}

} // namespace
} // namespace kestrel::test

#include "dialogs_test.moc"
