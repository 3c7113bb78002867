// The window as a new user meets it: where the keys go at start, what a
// typed or pasted address becomes, what happens when nothing can open a page,
// where the grid sits before and after the first list, and which window an
// Escape belongs to.
#include "gui_support.h"

#include "app/control_ids.h"
#include "app/messages.h"
#include "gui/combo_box2.h"
#include "gui/dlg_find.h"
#include "gui/dlg_settings.h"
#include "gui/my_grid_ctrl.h"
#include "sites/site_kind.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

namespace kestrel::test {
namespace {

// Maps the control's top-left corner into window coordinates, so that controls with different
// parents can be compared and one that moves with its container is noticed.
QRect PlaceIn(KestrelWindow &window, QWidget *control)
{
    return QRect(control->mapTo(&window, QPoint(0, 0)), control->size());
}

TEST_F(GuiTest, FirstKeysGoToTheInputBoxAndEveryControlShowsItsFocus)
{
    Screenshot(QStringLiteral("first-start"));
    // The input box is a combo box with a line edit inside it. Focus may be reported on either of
    // the two, so both are accepted.
    QLineEdit *edit = window->InputBox()->lineEdit();
    QWidget *focus = QApplication::focusWidget();
    ASSERT_TRUE(focus == window->InputBox() || focus == edit)
        << (focus ? focus->metaObject()->className() + std::string(" ") + focus->objectName().toStdString() : "none");
    // Remembered before typing, so the check further down holds whatever site the window started
    // with.
    const int site = window->Engine().SiteKind();
    // "z" would pick ZOL on the site selector; in the box it is only a letter.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("z12345"));
    EXPECT_EQ(edit->text(), QStringLiteral("z12345"));
    EXPECT_EQ(window->Engine().SiteKind(), site);

    // Focus changes how each control in the Tab chain looks.
    AddAlbums({"a1", "a2"});
    QCoreApplication::processEvents();
    for (int id : {IDC_SITE, IDC_INPUT, IDC_GET_LIST, IDC_DOWNLOAD, IDC_SAVE_PATH, IDC_BROWSE, IDC_OPEN, IDC_GRID,
                   IDC_SELECT_ALL, IDC_PREVIEW, IDC_FIND, IDC_SPONSOR, IDC_MAKER}) {
        QWidget *control = window->Control(id);
        // A disabled control cannot take the focus, so it is left out rather than failed.
        if (!control->isEnabled())
            continue;
        // Focus is parked on another control before the first picture, or a control that already
        // had it would be compared with itself. IDC_MAKER is the usual parking place; when it is
        // the control under test, IDC_SPONSOR takes that part.
        window->Control(id == IDC_MAKER ? IDC_SPONSOR : IDC_MAKER)->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        // Compared as QImage because QPixmap offers no comparison of its contents.
        const QImage without = control->grab().toImage();
        // The Tab reason matters: some Qt styles draw the focus frame only after the focus was
        // moved by keyboard.
        control->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        // Checked before the pictures are compared. A control that refused the focus would give
        // two equal pictures and be blamed for a missing mark.
        ASSERT_TRUE(control->hasFocus()) << id;
        EXPECT_NE(control->grab().toImage(), without) << "no focus mark on control " << id;
    }
}

TEST_F(GuiTest, TypedAndPastedAddressesKeepTheirCaseAndPickTheirSite)
{
    // Three hosts and one scheme carry capitals, which must not hinder the recognition, while
    // parts such as "/Zhang/" and "tagId" must come through with their case unchanged.
    const struct {
        QString address;
        int site;
    } cases[] = {
        {QStringLiteral("http://zhan.renren.com/democlub?tagId=5"), Renren},
        {QStringLiteral("HTTP://Photo.163.COM/Zhang/"), NetEase},
        {QStringLiteral("https://WWW.Yupoo.com/photos/SomeOne/albums/"), Yupoo},
        {QStringLiteral("http://Shop1.TAOBAO.com/Search.htm?Cat=7"), Taobao},
    };
    QLineEdit *edit = window->InputBox()->lineEdit();
    // The address and the site can each be read in two places: the text from the line edit and
    // from the window, the site from the engine and from the selector. A change that updates one
    // place and forgets the other fails here.
    const auto check = [&](const QString &how, const QString &address, int site) {
        SCOPED_TRACE((how + u' ' + address).toStdString());
        EXPECT_EQ(edit->text(), address);
        EXPECT_EQ(window->ControlText(IDC_INPUT), address); // what a fetch reads
        EXPECT_EQ(window->Engine().SiteKind(), site);
        EXPECT_EQ(ControlOf<QComboBox>(*window, IDC_SITE)->currentIndex(), site);
    };
    for (const auto &c : cases) {
        // Both the window and the engine go back to QQ before each entry. No case expects QQ, so
        // an address that was not recognised cannot pass on the site left by the previous one.
        window->SetCurrentSite(QQ);
        window->Engine().OnSiteChanged(QQ);
        edit->clear();
        QTest::keyClicks(edit, c.address);
        check(QStringLiteral("typed"), c.address, c.site);

        window->SetCurrentSite(QQ);
        window->Engine().OnSiteChanged(QQ);
        edit->clear();
        QGuiApplication::clipboard()->setText(c.address);
        // The paste goes through the shortcut and not through setText, because QLineEdit emits
        // textEdited for a user's edit but not for a text set by code.
        QTest::keySequence(edit, QKeySequence::Paste);
        check(QStringLiteral("pasted"), c.address, c.site);
    }
    // An entry offered for a typed part comes as it was remembered.
    CComboBox2 *box = window->InputBox();
    box->ClearEntries();
    box->AddEntry(QStringLiteral("http://zhan.renren.com/democlub?tagId=5"));
    edit->clear();
    // "TAGID" differs in case from the "tagId" of the entry and matches near its end, so one offer
    // shows that neither case nor position counts.
    QTest::keyClicks(edit, QStringLiteral("TAGID"));
    EXPECT_EQ(box->Offered(), QStringList{QStringLiteral("http://zhan.renren.com/democlub?tagId=5")});
    EXPECT_EQ(edit->text(), QStringLiteral("TAGID"));
}

TEST_F(GuiTest, WhatNothingCanOpenIsNamedWithItsPath)
{
    QList<QUrl> asked;
    bool launcher = false;
    // The opener holds both variables by reference. Turning launcher to true later makes the same
    // opener report success, without installing a second one.
    window->SetUrlOpener([&](const QUrl &url) {
        asked.append(url);
        return launcher;
    });

    // No launcher: the help page and the save folder are named where they are.
    const QString helpFile =
        QDir::toNativeSeparators(QDir(profileDir.path()).filePath(QStringLiteral("help/index.html")));
    {
        // This answerer ends with its block, so first() in the next block reads the message of
        // that action and not of this one.
        MessageBoxAnswerer answers;
        window->MenuAction(ID_HELP)->trigger();
        ASSERT_TRUE(WaitUntil([&] { return !answers.Texts().isEmpty(); }));
        // The message must give the path with native separators, and the help file must be there
        // even though nothing could open it.
        EXPECT_TRUE(answers.Texts().first().contains(helpFile)) << answers.Texts().first().toStdString();
        EXPECT_TRUE(QFile::exists(QDir::fromNativeSeparators(helpFile)));
    }
    {
        MessageBoxAnswerer answers;
        ControlOf<QPushButton>(*window, IDC_OPEN)->click();
        ASSERT_TRUE(WaitUntil([&] { return !answers.Texts().isEmpty(); }));
        EXPECT_TRUE(answers.Texts().first().contains(window->SaveBox()->currentText()))
            << answers.Texts().first().toStdString();
    }

    // "前后缀说明" in the file-name dialog opens the part of the help on naming.
    launcher = true;
    // Drops what the two failed attempts recorded, so that the count of one below belongs to the
    // link alone.
    asked.clear();
    // The dialog is modal and trigger() returns only after it closes. The steps are therefore
    // queued first and run inside the dialog's own event loop.
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<CDlgSaveSet *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // The dialogs' child widgets carry their control id, written as a decimal number, as
        // object name.
        auto *link = dialog->findChild<QLabel *>(QString::number(CDlgSaveSet::IDC_HELP_LINK));
        emit link->linkActivated(QStringLiteral("#"));
        QCoreApplication::processEvents();
        dialog->reject();
    });
    window->MenuAction(ID_NAME_SETTINGS)->trigger();
    QCoreApplication::processEvents();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().fragment(), QStringLiteral("naming"));
    // toLocalFile() leaves the fragment out, so the page opens as a plain file. It must contain an
    // element with that id, or the fragment would lead nowhere.
    QFile page(asked.first().toLocalFile());
    ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << asked.first().toString().toStdString();
    EXPECT_TRUE(page.readAll().contains("id=\"naming\""));
}

TEST_F(GuiTest, GridAndItsBoxesKeepTheirPlaceWhenTheFirstListArrives)
{
    const int ids[] = {IDC_GRID, IDC_SELECT_ALL, IDC_PREVIEW, IDC_FIND};
    // Taken while no album is listed; the same order of ids is used again for the comparison.
    QList<QRect> before;
    for (int id : ids)
        before.append(PlaceIn(*window, window->Control(id)));
    FetchList(QStringLiteral("12345"));
    // Stops here if the list did not arrive, since an unchanged empty window would pass the
    // comparison without showing anything.
    ASSERT_EQ(window->Engine().AlbumCount(), 4);
    for (int i = 0; i < int(std::size(ids)); ++i)
        EXPECT_EQ(PlaceIn(*window, window->Control(ids[i])), before[i]) << "control " << ids[i];
}

TEST_F(GuiTest, EscapeAfterAFindMessageClosesOnlyTheFindWindow)
{
    AddAlbums({"spring", "summer"});
    window->OpenFind();
    CDlgFind *find = window->FindWindow();
    // The next key goes to whichever widget has the focus, so the find window must be active first
    // or the main window would get it.
    ASSERT_TRUE(WaitUntil([find] { return QApplication::activeWindow() == find; }));
    find->findChild<QLineEdit *>(QString::number(CDlgFind::IDC_KEYWORD))->setText(QStringLiteral("winter"));
    MessageBoxAnswerer answers;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // "下一个": nothing found
    ASSERT_EQ(answers.Texts(), QStringList{QStringLiteral("找不到“winter”")});
    // While the message box is still modal it would take the Escape itself.
    ASSERT_TRUE(WaitUntil([] { return QApplication::activeModalWidget() == nullptr; }));
    QCoreApplication::processEvents();

    // Escape goes where the keys go now.
    QWidget *keys = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    ASSERT_NE(keys, nullptr);
    QTest::keyClick(keys, Qt::Key_Escape);
    EXPECT_TRUE(WaitUntil([find] { return !find->isVisible(); }));
    EXPECT_TRUE(window->isVisible());
    // A second text here would mean that the Escape also reached the main window and raised its
    // close question.
    EXPECT_EQ(answers.Texts().size(), 1) << answers.Texts().join(u'|').toStdString();
}

// After "否" on the close question the window carries on: the download
// settings open and close (by Escape and by OK) with the window still there.
TEST_F(GuiTest, WindowStaysAfterNoToTheCloseQuestionAndTheDownloadSettings)
{
    // The list is needed for the question below: without one, Escape closes the window at once.
    FetchList(QStringLiteral("12345"));
    {
        MessageBoxAnswerer no({QMessageBox::No});
        QTest::keyClick(window.get(), Qt::Key_Escape);
        ASSERT_EQ(no.Texts(), QStringList{msg::CloseWithList()});
    }
    for (bool byEscape : {true, false}) {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<CDlgDownSet *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            seen = true;
            if (byEscape)
                QTest::keyClick(dialog, Qt::Key_Escape);
            else
                dialog->findChild<QPushButton *>(QString::number(CDlgDownSet::IDC_OK))->click();
        });
        window->MenuAction(ID_DOWNLOAD_SETTINGS)->trigger();
        QCoreApplication::processEvents();
        // Without this check a menu action that opened no dialog would pass, since the window
        // would be just as visible and the list just as full.
        EXPECT_TRUE(seen);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->Engine().AlbumCount(), 4);
    }
    // The window still answers its engine's calls.
    window->SetControlText(IDC_STATUS1, QStringLiteral("ok"));
    EXPECT_EQ(ControlOf<QLabel>(*window, IDC_STATUS1)->text(), QStringLiteral("ok"));
}

} // namespace
} // namespace kestrel::test
