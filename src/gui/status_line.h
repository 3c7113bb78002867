// One line of the window's status: it keeps the window's width whatever it
// says, so a long line is cut at the edge with "…" and its tooltip holds
// it whole, with the advice on what to do when there is some.
#pragma once

#include <QLabel>

namespace kestrel {

class StatusLine : public QLabel {
    Q_OBJECT
public:
    explicit StatusLine(QWidget *parent = nullptr);

    // Sets the line and what the user can do about it ("" for nothing).
    void SetLine(const QString &text, const QString &advice = QString());
    void SetAdvice(const QString &advice);
    QString Advice() const { return advice_; }

    // The line as drawn now: whole when it fits, else cut with "…".
    QString ShownText() const;
    // Whether the line is drawn whole.
    bool ShownWhole() const { return ShownText() == text(); }

    QSize minimumSizeHint() const override;

signals:
    void AdviceChanged(bool shown);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void UpdateTip();

    QString advice_;
};

} // namespace kestrel
