// Pictures in the fixtures are drawn and encoded with Qt's image classes,
// which want a GUI application (offscreen here).
#include <QGuiApplication>

#include "web/url_source.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The client's pauses between tries last 20 ms a second here; a test that
    // measures a pause sets the unit it wants.
    kestrel::SetRetryPauseUnit(std::chrono::milliseconds(20));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
