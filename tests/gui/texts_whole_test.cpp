// Every window shows its texts whole in the language of the run (the
// screen-fit runs choose English and Traditional Chinese, at two scales);
// a reason too long for the status line is whole in its tip, with what to
// do about it one click away; site names and the request log's own words
// speak the language too.
#include "gui_support.h"

#include "app/control_ids.h"
#include "app/language.h"
#include "app/status_texts.h"
#include "gui/dlg_find.h"
#include "gui/dlg_settings.h"
#include "gui/dlg_web_open.h"
#include "gui/request_log_window.h"
#include "gui/status_line.h"
#include "sites/site_descriptor.h"
#include "sites/site_kind.h"
#include "web/request_log.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTextEdit>

#include <functional>
#include <string_view>

#if defined(__SANITIZE_THREAD__)
#define KESTREL_UNDER_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KESTREL_UNDER_TSAN 1
#endif
#endif
#ifndef KESTREL_UNDER_TSAN
#define KESTREL_UNDER_TSAN 0
#endif

namespace kestrel::test {
namespace {

QString LanguageName() { return LanguageCode(CurrentLanguage()); }

bool HasHanCharacter(const QString &text)
{
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF; });
}

// The texts of `top` a person cannot read whole: a control reaching past
// the window's edge; a label, button or frame title narrower than its
// text; wrapped lines cut at the bottom; a combo box narrower than its
// longest entry; a menu pushed out of the menu bar.
QStringList CutTexts(QWidget *top)
{
    QStringList cut;
    const auto say = [&cut](const QWidget *control, const QString &text, const QString &why) {
        cut.append(
            QStringLiteral("%1 \"%2\": %3").arg(QString::fromLatin1(control->metaObject()->className()), text, why));
    };
    for (QWidget *control : top->findChildren<QWidget *>()) {
        if (!control->isVisibleTo(top) || control->window() != top || qobject_cast<StatusLine *>(control))
            continue; // a status line is cut on purpose and whole in its tip
        QString text;
        int needed = 0;
        if (auto *bar = qobject_cast<QMenuBar *>(control)) {
            for (QAction *action : bar->actions()) {
                const QRect place = bar->actionGeometry(action);
                if (action->isVisible() && !action->text().trimmed().isEmpty()
                    && (place.isEmpty() || !bar->rect().contains(place)))
                    say(bar, action->text(), QStringLiteral("not in the menu bar"));
            }
            continue;
        }
        if (auto *label = qobject_cast<QLabel *>(control)) {
            text = label->text();
            if (label->wordWrap()) {
                if (!text.isEmpty() && label->heightForWidth(label->width()) > label->height())
                    say(label, text, QStringLiteral("wrapped lines cut"));
                continue;
            }
            needed = label->sizeHint().width();
        } else if (auto *button = qobject_cast<QPushButton *>(control)) {
            // Push buttons ask for a minimum width of their own; the text
            // with the button's margin and frame is what must fit.
            text = button->text();
            const QStyle *style = button->style();
            needed = button->fontMetrics().size(Qt::TextShowMnemonic, text).width()
                     + style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button)
                     + 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
        } else if (auto *button = qobject_cast<QAbstractButton *>(control)) {
            text = button->text();
            needed = button->sizeHint().width();
        } else if (auto *box = qobject_cast<QGroupBox *>(control)) {
            text = box->title();
            needed = box->fontMetrics().horizontalAdvance(text);
        } else if (auto *combo = qobject_cast<QComboBox *>(control); combo && !combo->isEditable()) {
            int widest = 0;
            for (int i = 0; i < combo->count(); ++i) {
                if (const int width = combo->fontMetrics().horizontalAdvance(combo->itemText(i)); width > widest) {
                    widest = width;
                    text = combo->itemText(i);
                }
            }
            QStyleOptionComboBox option;
            option.initFrom(combo);
            needed = combo->style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(widest, 1), combo).width();
        }
        if (text.isEmpty())
            continue;
        if (control->width() < needed)
            say(control, text, QStringLiteral("%1 px for %2").arg(control->width()).arg(needed));
        if (!top->rect().contains(QRect(control->mapTo(top, QPoint(0, 0)), control->size())))
            say(control, text, QStringLiteral("past the window's edge"));
    }
    return cut;
}

// Inside the screen's free area with every text whole; saved as a picture
// when KESTREL_SCREENSHOTS names a folder.
void ExpectWhole(QWidget *top, const QString &name)
{
    const QRect area = top->screen()->availableGeometry();
    EXPECT_TRUE(area.contains(top->frameGeometry()))
        << name.toStdString() << " " << top->frameGeometry().width() << "x" << top->frameGeometry().height();
    const QStringList cut = CutTexts(top);
    EXPECT_TRUE(cut.isEmpty()) << name.toStdString() << ":\n" << cut.join(u'\n').toStdString();
    const QString folder = qEnvironmentVariable("KESTREL_SCREENSHOTS");
    if (!folder.isEmpty()) {
        const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1"));
        top->grab().save(QStringLiteral("%1/%2-%3-x%4.png").arg(folder, name, LanguageName(), scale));
    }
}

// A reason long enough for any window: a page whose marker was missing.
ListOutcome LongReason()
{
    ListOutcome outcome;
    outcome.loss = ListOutcome::NothingFound;
    outcome.reason.kind = WhyEmpty::NotUnderstood;
    outcome.reason.address = QStringLiteral("http://photo.zol.com.cn/xiaoming/album_1.html?")
                             + QStringLiteral("page=2&sort=time&order=desc&view=list&").repeated(4);
    outcome.reason.detail = QStringLiteral("class=\"album-list\"");
    outcome.reason.status = 200;
    outcome.reason.bytes = 23100;
    return outcome;
}

TEST_F(GuiTest, EveryWindowShowsItsTextsWhole)
{
    AddAlbums({QStringLiteral("a1"), QStringLiteral("a2")});
    window->ListFetched(LongReason());
    ASSERT_TRUE(WaitUntil([this] { return window->AdviceLink()->isVisible(); }));

    DownloadSettings settings{1, 2, 5, 30};
    NamingRules rules{};
    const QString site = SiteNameText(SiteNames().value(QQ));
    const struct {
        const char *name;
        std::function<QWidget *()> open;
    } windows[] = {
        {"main-window", [&] { return window.get(); }},
        {"download-settings", [&] { return new CDlgDownSet(settings, site, window.get()); }},
        {"name-settings", [&] { return new CDlgSaveSet(rules, site, window.get()); }},
        {"find",
         [&] {
             window->OpenFind();
             return static_cast<QWidget *>(window->FindWindow());
         }},
        {"login", [&] { return new CDlgWebOpen(QStringLiteral("about:blank"), QString(), window.get()); }},
        {"request-log", [&] { return static_cast<QWidget *>(ShowRequestLog(window.get())); }},
    };
    for (const auto &shown : windows) {
#if KESTREL_UNDER_TSAN
        // The login browser stays out of ThreadSanitizer runs: Chromium and
        // the libraries under it are not built for it.
        if (std::string_view(shown.name) == "login")
            continue;
#endif
        QWidget *top = shown.open();
        ASSERT_TRUE(top) << shown.name;
        top->show();
        QCoreApplication::processEvents();
        ExpectWhole(top, QString::fromLatin1(shown.name));
        if (top != window.get())
            top->close();
    }
    // The menus: every title in the bar (checked with the main window),
    // and each menu inside the screen.
    for (QMenu *menu : window->findChildren<QMenu *>())
        EXPECT_LE(menu->sizeHint().width(), window->screen()->availableGeometry().width())
            << menu->title().toStdString();

    // The boxes that ask and tell, looked at while they run: the advice on
    // a long reason, a question, and a notice with a folder in it.
    QStringList boxes;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QDialog *>(top);
            if (!box || !box->isVisible()
                || !(qobject_cast<QMessageBox *>(box) || box->objectName() == QStringLiteral("adviceBox")))
                continue;
            boxes.append(QStringLiteral("box-%1").arg(boxes.size() + 1));
            ExpectWhole(box, boxes.last());
            box->reject();
        }
    });
    poll.start(50);
    window->ShowAdvice();
    window->ShowNotice(Notice::PreviewBusy, QString());
    window->ShowNotice(Notice::FolderReadOnly, QStringLiteral("/home/xiaoming/Pictures/相册下载/2013年夏天的旅行照片"));
    EXPECT_EQ(boxes.size(), 3);
}

TEST_F(GuiTest, ALongReasonIsWholeInItsTipWithWhatToDo)
{
    // The reason in the run's language.
    const struct {
        Language language;
        const char *starts;
    } prefixes[] = {{Language::SimplifiedChinese, "什么也没找到："},
                    {Language::TraditionalChinese, "找不到任何內容："},
                    {Language::English, "nothing found: "}};
    for (const auto &prefix : prefixes) {
        if (prefix.language == CurrentLanguage()) {
            EXPECT_TRUE(ListOutcomeText(LongReason()).startsWith(QString::fromUtf8(prefix.starts)))
                << ListOutcomeText(LongReason()).toStdString();
        }
    }

    auto *line = ControlOf<StatusLine>(*window, IDC_STATUS2);
    ASSERT_TRUE(line);
    QLabel *advice = window->AdviceLink();
    EXPECT_FALSE(advice->isVisible());

    const ListOutcome outcome = LongReason();
    const QString whole = ListOutcomeText(outcome);
    const QString todo = AdviceText(outcome.reason);
    window->ListFetched(outcome);
    ASSERT_TRUE(WaitUntil([&] { return advice->isVisible(); }));
    EXPECT_EQ(line->text(), whole);
    EXPECT_FALSE(line->ShownWhole());
    EXPECT_TRUE(whole.startsWith(line->ShownText().chopped(1))) << line->ShownText().toStdString();
    EXPECT_TRUE(line->toolTip().contains(whole.toHtmlEscaped())) << line->toolTip().toStdString();
    EXPECT_TRUE(line->toolTip().contains(todo.toHtmlEscaped())) << line->toolTip().toStdString();
    if (CurrentLanguage() == Language::English) {
        EXPECT_FALSE(HasHanCharacter(line->toolTip())) << line->toolTip().toStdString();
    }

    // The link gives the whole line and the advice, from the keyboard too,
    // in a box that fits the screen.
    QString shownReason, shownAdvice;
    QTimer::singleShot(200, [&] {
        QWidget *box = QApplication::activeModalWidget();
        ASSERT_TRUE(box);
        ASSERT_EQ(box->objectName(), QStringLiteral("adviceBox"));
        shownReason = box->findChild<QTextEdit *>(QStringLiteral("reason"))->toPlainText();
        shownAdvice = box->findChild<QLabel *>(QStringLiteral("advice"))->text();
        ExpectWhole(box, QStringLiteral("advice"));
        static_cast<QDialog *>(box)->accept();
    });
    advice->setFocus();
    QTest::keyClick(advice, Qt::Key_Space);
    EXPECT_EQ(shownReason, whole);
    EXPECT_EQ(shownAdvice, todo);

    // Each reason has its own advice; a short one is whole on the line; an
    // album that came short at the end of a download brings its own.
    WhyEmpty refused;
    refused.kind = WhyEmpty::Refused;
    refused.status = 403;
    refused.address = QStringLiteral("http://a.test/x");
    ListOutcome refusal;
    refusal.loss = ListOutcome::NothingFound;
    refusal.reason = refused;
    window->ListFetched(refusal);
    ASSERT_TRUE(WaitUntil([&] { return line->Advice() == AdviceText(refused); }));
    EXPECT_TRUE(line->ShownWhole());
    EXPECT_NE(AdviceText(refused), todo);
    DownloadProgress progress;
    progress.ended = true;
    WhyEmpty login;
    login.kind = WhyEmpty::LoginAsked;
    login.address = refused.address;
    progress.albumNotes = {AlbumNote{QStringLiteral("秋天"), false, login}};
    window->DownloadCounted(progress);
    ASSERT_TRUE(WaitUntil([&] { return line->Advice() == AdviceText(login); }));
    EXPECT_TRUE(line->text().endsWith(ReasonText(login)));

    // The next fetch clears the line and its advice.
    window->StatusChanged({EnginePhase::FetchStarted});
    ASSERT_TRUE(WaitUntil([&] { return !advice->isVisible(); }));
    EXPECT_TRUE(line->toolTip().isEmpty());
}

TEST_F(GuiTest, SiteNamesAndTheRequestLogSpeakTheLanguage)
{
    const struct {
        Language language;
        const char *renren, *weibo, *oneTry, *twoTries;
    } cases[] = {
        {Language::SimplifiedChinese, "人人", "新浪微博", "尝试1次", "尝试2次"},
        {Language::TraditionalChinese, "人人網", "新浪微博", "嘗試 1 次", "嘗試 2 次"},
        {Language::English, "Renren", "Sina Weibo", "1 try", "2 tries"},
    };
    RequestRecord record;
    record.url = QStringLiteral("http://a.test/p");
    record.status = 200;
    for (const auto &c : cases) {
        if (c.language != CurrentLanguage())
            continue;
        auto *sites = ControlOf<QComboBox>(*window, IDC_SITE);
        ASSERT_EQ(sites->count(), kSiteKindCount);
        EXPECT_EQ(sites->itemText(Renren), QString::fromUtf8(c.renren));
        const QList<QAction *> logins = window->Menus().first()->actions();
        EXPECT_TRUE(std::any_of(logins.begin(), logins.end(),
                                [&](QAction *a) { return a->text() == QString::fromUtf8(c.weibo); }));
        record.tries = 1;
        EXPECT_TRUE(RequestLine(record).endsWith(QString::fromUtf8(c.oneTry))) << RequestLine(record).toStdString();
        record.tries = 2;
        EXPECT_TRUE(RequestLine(record).endsWith(QString::fromUtf8(c.twoTries))) << RequestLine(record).toStdString();
    }
    // No name is left in Chinese in English.
    if (CurrentLanguage() == Language::English) {
        for (int i = 0; i < kSiteKindCount; ++i)
            EXPECT_FALSE(HasHanCharacter(ControlOf<QComboBox>(*window, IDC_SITE)->itemText(i))) << i;
        for (QAction *action : window->Menus().first()->actions())
            EXPECT_FALSE(HasHanCharacter(action->text())) << action->text().toStdString();
    }
}

} // namespace
} // namespace kestrel::test
