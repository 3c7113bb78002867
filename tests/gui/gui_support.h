// Helpers for driving the window in tests: waiting on the event loop,
// answering message boxes as they open, and a started window on the Qzone
// stand-in with a profile folder of its own.
#pragma once

#include "gui/kestrel_window.h"
#include "qt_printers.h"
#include "qzone_fixtures.h"
#include "standin.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace kestrel::test {

// Runs the event loop until `done` holds or `timeoutMs` has passed.
bool WaitUntil(const std::function<bool()> &done, int timeoutMs = 10000);

// While it lives, every message box that opens is recorded and closed with
// the next scripted button (QMessageBox::StandardButton), OK/No when none is
// left.
class MessageBoxAnswerer {
public:
    explicit MessageBoxAnswerer(QList<int> buttons = {});
    QStringList Texts() const { return texts_; }

private:
    void Poll();
    QTimer timer_;
    QList<int> buttons_;
    QStringList texts_;
};

template <class T = QWidget>
T *ControlOf(KestrelWindow &window, int id)
{
    return qobject_cast<T *>(window.Control(id));
}

class GuiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Types the owner into the input box, presses "获取相册" and waits until
    // the fetch has ended.
    void FetchList(const QString &owner);
    // Adds albums named `names` as a list reader would (no covers).
    void AddAlbums(const QStringList &names);
    // Clicks "预览图" and waits until the grid is rebuilt.
    void SwitchView();
    // Adds `count` albums whose covers arrive in 64-byte pieces `delayMs` apart.
    void AddAlbumsWithSlowCovers(int count, int delayMs);
    // Saves a picture of the window when KESTREL_SCREENSHOTS names a folder.
    void Screenshot(const QString &name);

    QString clipboardAtStart;
    QString startAddress; // as given to the program on its command line
    QTemporaryDir profileDir;
    std::unique_ptr<StandIn> server;
    std::unique_ptr<KestrelWindow> window;
};

} // namespace kestrel::test
