// The splash window shown while start-up finishes: Kestrel's bitmap with a
// line of text, shaped by the bitmap (pixels of the key colour are cut
// away), fading in and out. Escape ends the program at once.
#pragma once

#include <QColor>
#include <QPixmap>
#include <QRect>
#include <QWidget>

#include <functional>

class QPropertyAnimation;

namespace kestrel {

class CSplashScreenEx : public QWidget {
    Q_OBJECT
public:
    static inline const QColor kKeyColour{212, 120, 120};
    // How far (per channel) a shade may lie from the key colour and still
    // count as it.
    static constexpr int kKeyTolerance = 24;

    explicit CSplashScreenEx(QWidget *parent = nullptr);

    bool SetBitmap(const QString &resource);
    void SetText(const QString &text)
    {
        text_ = text;
        update();
    }
    void SetTextRect(const QRect &rect)
    {
        textRect_ = rect;
        update();
    }
    void SetTextColour(const QColor &colour)
    {
        textColour_ = colour;
        update();
    }
    QString Text() const { return text_; }
    // The line below the bitmap's rule: what the program is and its version.
    void SetFooter(const QString &footer)
    {
        footer_ = footer;
        update();
    }
    QString Footer() const { return footer_; }

    // Centres the window on the screen and fades it in.
    void Show();
    // Runs `then` once the splash has shown its picture: drawn at least
    // once and faded in. A splash the window system never draws holds no
    // one up for long: `then` runs after kLongestWaitMs regardless.
    void WhenShown(std::function<void()> then);
    bool Shown() const { return painted_ && fadedIn_; }
    static constexpr int kLongestWaitMs = 3000;
    // Fades out, then hides and deletes the window. From now on Escape no
    // longer ends the program: the main window is there.
    void Hide();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPixmap bitmap_;
    QString text_;
    QRect textRect_{QPoint(30, 50), QPoint(291, 160)};
    QColor textColour_ = Qt::white;
    QString footer_;
    QRect footerRect_{QPoint(30, 172), QPoint(291, 192)};
    static inline const QColor kFooterColour{207, 224, 238};
    bool painted_ = false;
    bool fadedIn_ = false;
    bool leaving_ = false;
    std::function<void()> whenShown_;
    void RunWhenShown();
};

} // namespace kestrel
