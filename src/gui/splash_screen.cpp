/*
 * Shows a borderless picture window, cut to shape by a key colour, while the program starts. Two
 * things must happen before it counts as shown, the first paint and the end of the fade-in; each
 * then calls RunWhenShown(), and whichever comes last starts the waiting function. A timer stands
 * in for both if they take too long. SetBitmap() belongs before Show(), which centres the window
 * by the size the bitmap gave it. Hide() ends the window's life.
 */
#include "gui/splash_screen.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTimer>

#include <cstdlib>

namespace kestrel {

CSplashScreenEx::CSplashScreenEx(QWidget *parent)
        : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("SplashScreenExClass"));
    setAttribute(Qt::WA_TranslucentBackground, false);
    // The window needs the keyboard focus for Escape to reach keyPressEvent().
    setFocusPolicy(Qt::StrongFocus);
    QFont font = this->font();
    font.setPointSize(10);
    font.setWeight(QFont::Normal);
    setFont(font);
}

// Returns false and keeps the former picture and shape when the image cannot be loaded.
bool CSplashScreenEx::SetBitmap(const QString &resource)
{
    QImage image(resource);
    if (image.isNull())
        return false;
    bitmap_ = QPixmap::fromImage(image);
    setFixedSize(bitmap_.size());
    // The pixels of the key colour fall outside the window's shape, and so
    // do its near shades: the artwork's edges blend into the key colour.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    QImage keyMask(rgb.size(), QImage::Format_Mono);
    keyMask.fill(0);
    // All three channels must be near: red from 188 to 236, green and blue from 96 to 144.
    const auto near = [](int a, int b) { return std::abs(a - b) <= kKeyTolerance; };
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            if (near(qRed(line[x]), kKeyColour.red()) && near(qGreen(line[x]), kKeyColour.green())
                && near(qBlue(line[x]), kKeyColour.blue()))
                keyMask.setPixel(x, y, 1);
        }
    }
    // In a new Format_Mono image index 1 is white, which QBitmap takes as the transparent colour,
    // so the pixels set to 1 above are the ones cut away.
    setMask(QBitmap::fromImage(keyMask));
    return true;
}

void CSplashScreenEx::Show()
{
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Set before show(), or the window would appear at full strength before the fade begins.
    setWindowOpacity(0.0);
    show();
    raise();
    activateWindow();
    setFocus();
    auto *fade = new QPropertyAnimation(this, "windowOpacity", this);
    fade->setDuration(500);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    connect(fade, &QPropertyAnimation::finished, this, [this] {
        fadedIn_ = true;
        RunWhenShown();
    });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

// Holds one function at a time; a second call replaces one still waiting. If the splash has
// already been shown, `then` runs inside this call.
void CSplashScreenEx::WhenShown(std::function<void()> then)
{
    whenShown_ = std::move(then);
    if (Shown()) {
        RunWhenShown();
        return;
    }
    // If the function has run by then, RunWhenShown() finds nothing waiting.
    QTimer::singleShot(kLongestWaitMs, this, [this] {
        painted_ = fadedIn_ = true;
        RunWhenShown();
    });
}

void CSplashScreenEx::RunWhenShown()
{
    if (!Shown() || !whenShown_)
        return;
    // Taken out before the call, so it runs once only and may itself call WhenShown(). The member
    // is emptied explicitly because a moved-from std::function has no defined content.
    std::function<void()> then = std::move(whenShown_);
    whenShown_ = nullptr;
    then();
}

// The window deletes itself after the fade, so it must have been made with new, and pointers to it
// must not be used afterwards.
void CSplashScreenEx::Hide()
{
    leaving_ = true;
    setFocusPolicy(Qt::NoFocus);
    auto *fade = new QPropertyAnimation(this, "windowOpacity", this);
    fade->setDuration(200);
    // Starts from the present opacity, which may be below 1.0 if the fade-in was not finished.
    fade->setStartValue(windowOpacity());
    fade->setEndValue(0.0);
    connect(fade, &QPropertyAnimation::finished, this, [this] {
        hide();
        deleteLater();
    });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void CSplashScreenEx::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, bitmap_);
    painter.setPen(textColour_);
    painter.drawText(textRect_, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, text_);
    if (!footer_.isEmpty()) {
        QFont small = font();
        // The 10-point font gives a footer of 8 points.
        small.setPointSizeF(font().pointSizeF() * 0.8);
        painter.setFont(small);
        painter.setPen(kFooterColour);
        painter.drawText(footerRect_, Qt::AlignVCenter | Qt::AlignLeft, footer_);
    }
    if (!painted_) {
        painted_ = true;
        // Not from inside the paint: what waits may show other windows.
        QTimer::singleShot(0, this, [this] { RunWhenShown(); });
    }
}

void CSplashScreenEx::keyPressEvent(QKeyEvent *event)
{
    // _Exit() ends the process without running destructors or exit handlers.
    if (event->key() == Qt::Key_Escape && !leaving_)
        std::_Exit(0);
    QWidget::keyPressEvent(event);
}

} // namespace kestrel
