#include "gui/combo_box2.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStringListModel>

namespace kestrel {

CComboBox2::CComboBox2(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr); // the offer below replaces Qt's own completion
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(12);

    // The offer is a completer popup bound to the edit: keys keep going to
    // the edit while it is open, unlike the combo's own drop-down.
    offerModel_ = new QStringListModel(this);
    offer_ = new QCompleter(offerModel_, this);
    offer_->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    offer_->setCaseSensitivity(Qt::CaseInsensitive);
    offer_->setWidget(lineEdit());
    connect(offer_, qOverload<const QString &>(&QCompleter::activated), this, [this](const QString &entry) {
        lineEdit()->setText(entry);
        emit EntrySelected(entry);
    });

    // Installed after the completer's own filter, so it sees the popup's
    // events first.
    offer_->popup()->installEventFilter(this);

    connect(lineEdit(), &QLineEdit::textEdited, this, &CComboBox2::OnTextEdited);
    connect(this, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { emit EntrySelected(itemText(index)); });
}

void CComboBox2::AddEntry(const QString &entry) { entries_.append(entry); }

void CComboBox2::ClearEntries()
{
    entries_.clear();
    offerModel_->setStringList({});
}

QStringList CComboBox2::Offered() const { return offerModel_->stringList(); }

QAbstractItemView *CComboBox2::OfferList() const { return offer_->popup(); }

bool CComboBox2::OfferShown() const { return offer_->popup() && offer_->popup()->isVisible(); }

void CComboBox2::OnTextEdited(const QString &text)
{
    if (text.isEmpty()) {
        offer_->popup()->hide();
        emit EditChanged();
        return;
    }
    QStringList matches;
    for (const QString &entry : entries_) {
        if (!entry.contains(text, Qt::CaseInsensitive))
            continue;
        const qsizetype marker = entry.indexOf(kMarker);
        matches.append(marker >= 0 ? entry.left(marker) : entry);
    }
    offerModel_->setStringList(matches);
    if (!matches.isEmpty()) {
        offer_->complete(lineEdit()->rect());
        offer_->popup()->setCursor(Qt::ArrowCursor);
        // Nothing is picked until the user picks it: Enter keeps the text.
        offer_->popup()->setCurrentIndex(QModelIndex());
    } else {
        offer_->popup()->hide();
    }
    emit EditChanged();
}

bool CComboBox2::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == replayTarget_ && event->type() == QEvent::MouseButtonRelease) {
        replayTarget_->removeEventFilter(this);
        replayTarget_->releaseMouse();
        replayTarget_ = nullptr;
        return false;
    }
    QAbstractItemView *popup = offer_->popup();
    if (watched != popup || !popup->isVisible())
        return QComboBox::eventFilter(watched, event);

    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && !popup->selectionModel()->hasSelection()) {
            // No entry picked: the offer closes and Enter acts on the text
            // as typed, as it does without the offer.
            popup->hide();
            QKeyEvent again(key->type(), key->key(), key->modifiers(), key->text());
            QApplication::sendEvent(lineEdit(), &again);
            return true;
        }
        return false;
    }

    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint global = mouse->globalPosition().toPoint();
        if (popup->rect().contains(popup->mapFromGlobal(global)))
            return false; // a pick in the list
        // A press outside closes the offer and still reaches what it was
        // meant for (a button, the menu), instead of being spent on closing.
        popup->hide();
        QWidget *target = QApplication::widgetAt(global);
        if (target && target->window() == window()) {
            QMouseEvent press(QEvent::MouseButtonPress, target->mapFromGlobal(mouse->globalPosition()),
                              target->window()->mapFromGlobal(mouse->globalPosition()), mouse->globalPosition(),
                              mouse->button(), mouse->buttons(), mouse->modifiers());
            QApplication::sendEvent(target, &press);
            // The release that follows has no pressed widget to go to: the
            // press went to the offer. Hold the mouse until it comes.
            if (target->isVisible() && !QApplication::activePopupWidget() && !QWidget::mouseGrabber()) {
                replayTarget_ = target;
                target->installEventFilter(this);
                target->grabMouse();
            }
        }
        return true;
    }
    return QComboBox::eventFilter(watched, event);
}

void CComboBox2::showPopup()
{
    // The drop-down lists every remembered entry as stored; the edit keeps
    // its text and caret.
    const QString text = lineEdit()->text();
    const int caret = lineEdit()->cursorPosition();
    offer_->popup()->hide();
    const QSignalBlocker block(this);
    clear();
    addItems(entries_);
    setCurrentIndex(-1);
    lineEdit()->setText(text);
    lineEdit()->setCursorPosition(caret);
    QComboBox::showPopup();
}

} // namespace kestrel
