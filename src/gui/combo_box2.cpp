#include "gui/combo_box2.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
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

    connect(lineEdit(), &QLineEdit::textEdited, this, &CComboBox2::OnTextEdited);
    connect(this, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        emit EntrySelected(itemText(index));
    });
}

void CComboBox2::AddEntry(const QString &entry)
{
    entries_.append(entry);
}

void CComboBox2::ClearEntries()
{
    entries_.clear();
    offerModel_->setStringList({});
}

QStringList CComboBox2::Offered() const
{
    return offerModel_->stringList();
}

bool CComboBox2::OfferShown() const
{
    return offer_->popup() && offer_->popup()->isVisible();
}

void CComboBox2::OnTextEdited(const QString &text)
{
    if (text.isEmpty()) {
        offer_->popup()->hide();
        emit EditChanged();
        return;
    }
    const int caret = lineEdit()->hasSelectedText() ? lineEdit()->selectionStart() : lineEdit()->cursorPosition();
    const QString typed = text.toLower();
    QStringList matches;
    for (const QString &entry : entries_) {
        QString shown = entry.toLower();
        if (!shown.contains(typed))
            continue;
        const qsizetype marker = shown.indexOf(kMarker);
        if (marker >= 0)
            shown.truncate(marker);
        matches.append(shown);
    }
    offerModel_->setStringList(matches);
    if (!matches.isEmpty()) {
        offer_->complete(lineEdit()->rect());
        offer_->popup()->setCursor(Qt::ArrowCursor);
    } else {
        offer_->popup()->hide();
    }
    if (foldCase_ && typed != text) {
        lineEdit()->setText(typed);
        lineEdit()->setCursorPosition(caret);
    }
    emit EditChanged();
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
