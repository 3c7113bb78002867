#include "gui/dlg_find.h"

#include "gui/my_grid_ctrl.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

namespace kestrel {

CDlgFind::CDlgFind(CMyGridCtrl &grid, DialogHost &host, QWidget *owner)
        : QDialog(owner, Qt::Tool | Qt::FramelessWindowHint), grid_(grid), host_(host)
{
    setObjectName(QStringLiteral("704"));
    setModal(false);
    auto *frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);

    auto *title = new QLabel(QCoreApplication::translate("DlgFind", "相册搜索"), frame);
    auto *close = new QPushButton(QStringLiteral("×"), frame);
    close->setObjectName(QString::number(IDC_CLOSE));
    close->setFlat(true);
    close->setAutoDefault(false);
    close->setFixedSize(22, 20);
    keyword_ = new QLineEdit(frame);
    keyword_->setObjectName(QString::number(IDC_KEYWORD));
    matchCase_ = new QCheckBox(QCoreApplication::translate("DlgFind", "区分大小写"), frame);
    matchCase_->setObjectName(QString::number(IDC_MATCH_CASE));
    wholeText_ = new QCheckBox(QCoreApplication::translate("DlgFind", "全字匹配"), frame);
    wholeText_->setObjectName(QString::number(IDC_WHOLE_TEXT));
    auto *previous = new QPushButton(QCoreApplication::translate("DlgFind", "上一个"), frame);
    previous->setObjectName(QString::number(IDC_PREVIOUS));
    previous->setAutoDefault(false);
    auto *next = new QPushButton(QCoreApplication::translate("DlgFind", "下一个"), frame);
    next->setObjectName(QString::number(IDC_NEXT));
    next->setDefault(true);

    auto *layout = new QGridLayout(frame);
    auto *top = new QHBoxLayout;
    top->addWidget(title);
    top->addStretch();
    top->addWidget(close);
    layout->addLayout(top, 0, 0, 1, 2);
    auto *keywordRow = new QHBoxLayout;
    keywordRow->addWidget(new QLabel(QCoreApplication::translate("DlgFind", "关键字:"), frame));
    keywordRow->addWidget(keyword_);
    layout->addLayout(keywordRow, 1, 0, 1, 2);
    layout->addWidget(matchCase_, 2, 0);
    layout->addWidget(wholeText_, 2, 1);
    layout->addWidget(previous, 3, 0);
    layout->addWidget(next, 3, 1);

    connect(close, &QPushButton::clicked, this, &CDlgFind::reject);
    connect(next, &QPushButton::clicked, this, &CDlgFind::FindNext);
    connect(previous, &QPushButton::clicked, this, &CDlgFind::FindPrevious);
}

void CDlgFind::Open()
{
    grid_.SetSingleRowSelection(true);
    // The size must be settled before the move, because the centring below is worked out from
    // rect().
    adjustSize();
    if (QWidget *owner = parentWidget()) {
        const QRect frame = owner->frameGeometry();
        move(frame.center() - rect().center());
    }
    show();
    raise();
    activateWindow();
    keyword_->setFocus();
}

void CDlgFind::reject()
{
    // The close button and Escape both arrive here, so the grid gets its normal selection back
    // either way.
    grid_.SetSingleRowSelection(false);
    hide();
}

void CDlgFind::Find(bool forward)
{
    const QString keyword = keyword_->text().trimmed();
    const bool ignoreCase = !matchCase_->isChecked();
    const bool whole = wholeText_->isChecked();
    if (FindInGrid(grid_.FocusRow(), grid_, keyword, forward, ignoreCase, whole, host_))
        return;
    // Wrap around: once more from before the first row, or after the last.
    const int restart = forward ? grid_.FixedRows() - 1 : grid_.GridRows();
    if (!FindInGrid(restart, grid_, keyword, forward, ignoreCase, whole, host_))
        host_.ShowMessage(QCoreApplication::translate("DlgFind", "找不到“%1”").arg(keyword),
                          QCoreApplication::translate("DlgFind", "相册搜索"), BOX_OK);
}

void CDlgFind::FindNext() { Find(true); }

void CDlgFind::FindPrevious() { Find(false); }

void CDlgFind::mousePressEvent(QMouseEvent *event)
{
    // Without a title bar the window has to move itself. A press at (310, 215) on a window whose
    // corner is at (300, 200) stores (10, 15); dragging to (350, 260) then puts the corner at
    // (340, 245), so the grabbed point stays under the cursor.
    if (event->button() == Qt::LeftButton)
        dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
    QDialog::mousePressEvent(event);
}

void CDlgFind::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPosition().toPoint() - dragOffset_);
    QDialog::mouseMoveEvent(event);
}

} // namespace kestrel
