// A combo box that remembers entries and, while the user types, offers the
// remembered entries that contain the typed text, regardless of case. What is
// typed or pasted stays as it is: an address's path and query may depend on
// their case. Used for the owner input (1001) and the save folder (1000).
#pragma once

#include <QComboBox>
#include <QPointer>
#include <QStringList>

class QAbstractItemView;
class QCompleter;
class QStringListModel;

namespace kestrel {

class CComboBox2 : public QComboBox {
    Q_OBJECT
public:
    // An entry's shown part ends before this marker.
    static inline const QString kMarker = QStringLiteral("zel?!oxff");

    explicit CComboBox2(QWidget *parent = nullptr);

    void AddEntry(const QString &entry);
    void ClearEntries();
    QStringList Entries() const { return entries_; }

    // The entries offered for the text typed last, as shown.
    QStringList Offered() const;
    bool OfferShown() const;
    // The list in which the offer is shown.
    QAbstractItemView *OfferList() const;

    void showPopup() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    // The user changed the edit text (not the program).
    void EditChanged();
    // The user picked an entry from the drop-down or from the offer.
    void EntrySelected(const QString &entry);

private:
    void OnTextEdited(const QString &text);

    QStringList entries_;
    QCompleter *offer_ = nullptr;
    QStringListModel *offerModel_ = nullptr;
    QPointer<QWidget> replayTarget_; // holds the mouse between a replayed press and its release
};

} // namespace kestrel
