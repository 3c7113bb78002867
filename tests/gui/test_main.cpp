// The window tests need a widget application; they run on the offscreen
// platform unless another one is chosen.
#include "app/language.h"
#include "gui/dlg_web_open.h"
#include "web/url_source.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The window makes its default save folder in the user's documents
    // folder: under test that is a folder of the test run's own.
    QTemporaryDir userDirs;
    QDir(userDirs.path()).mkpath(QStringLiteral("Documents"));
    QFile dirsFile(userDirs.filePath(QStringLiteral("user-dirs.dirs")));
    if (dirsFile.open(QIODevice::WriteOnly)) {
        dirsFile.write("XDG_DOCUMENTS_DIR=\"" + userDirs.filePath(QStringLiteral("Documents")).toUtf8() + "\"\n");
        dirsFile.close();
        qputenv("XDG_CONFIG_HOME", userDirs.path().toUtf8());
    }
    // The client's pauses between tries last 20 ms a second here.
    kestrel::SetRetryPauseUnit(std::chrono::milliseconds(20));
    kestrel::PrepareWebEngine();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrel"));
    // As the program does; the screen-fit runs choose another language.
    kestrel::InstallLanguage(app, kestrel::LanguageFromCode(qEnvironmentVariable("KESTREL_TEST_LANG"))
                                      .value_or(kestrel::Language::SimplifiedChinese));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
