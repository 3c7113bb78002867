// The find window: a small captionless pop-up over the main window that
// searches the album grid row by row, wrapping around at either end.
#pragma once

#include <QDialog>
#include <QPoint>

class QCheckBox;
class QLineEdit;

namespace kestrel {

class CMyGridCtrl;
class DialogHost;

class CDlgFind : public QDialog {
    Q_OBJECT
public:
    enum Id {
        IDC_KEYWORD = 1639,
        IDC_MATCH_CASE = 1033,
        IDC_WHOLE_TEXT = 1034,
        IDC_PREVIOUS = 1701,
        IDC_NEXT = 1006,
        IDC_CLOSE = 1699
    };

    CDlgFind(CMyGridCtrl &grid, DialogHost &host, QWidget *owner);

    // Shows the window centred on its owner, with single-row selection on.
    void Open();
    void FindNext();
    void FindPrevious();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void reject() override;

private:
    void Find(bool forward);

    CMyGridCtrl &grid_;
    DialogHost &host_;
    QLineEdit *keyword_;
    QCheckBox *matchCase_;
    QCheckBox *wholeText_;
    QPoint dragOffset_;
};

} // namespace kestrel
