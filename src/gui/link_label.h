// A label that holds one link and behaves like a button for the keyboard.
#pragma once

#include <QLabel>

namespace kestrel {

// Tab and Shift+Tab leave it in one step (a plain label first walks its
// links, and going back stays on the link), and the keys of a button follow
// the link.
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

protected:
    bool focusNextPrevChild(bool next) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

// A link label showing `text`; activating it emits linkActivated("#").
QLabel *Link(const QString &text, QWidget *parent);

} // namespace kestrel
