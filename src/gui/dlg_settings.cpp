#include "gui/dlg_settings.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <optional>

namespace kestrel {

namespace dlg_settings {

namespace {

// The box has no validator, so any text can be typed; the range is checked by ReadNumber when the
// user confirms.
QLineEdit *NumberBox(int id, int value, QWidget *parent)
{
    auto *box = new QLineEdit(QString::number(value), parent);
    box->setObjectName(QString::number(id));
    return box;
}

QLineEdit *TextBox(int id, const QString &text, QWidget *parent)
{
    // The starting text is cut to the same limit that typing obeys, counted in UTF-16 units.
    auto *box = new QLineEdit(text.left(kNamingTextLimit), parent);
    box->setObjectName(QString::number(id));
    box->setMaxLength(kNamingTextLimit); // typing stops at the limit instead of being cut on OK
    return box;
}

QPushButton *OkButton(int id, QDialog *dialog)
{
    auto *ok = new QPushButton(QCoreApplication::translate("DlgSettings", "确 定"), dialog);
    ok->setObjectName(QString::number(id));
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    return ok;
}

// The box's number when it holds a whole number from `low` to `high` and
// nothing else, surrounding blanks aside.
std::optional<std::uint16_t> ReadNumber(const QLineEdit *box, int low, int high)
{
    // toInt clears this flag for empty text, for "12a" or "3.5", and for numbers too large for an
    // int. With a range of 1 to 15, " 12 " gives 12 and "16" gives no value.
    bool ok = false;
    const int value = box->text().trimmed().toInt(&ok);
    if (!ok || value < low || value > high)
        return std::nullopt;
    // The cast keeps the value only while callers choose `low` and `high` within 0 to 65535.
    return static_cast<std::uint16_t>(value);
}

QString SettingsTitle(const QString &siteName)
{
    return siteName.isEmpty() ? QCoreApplication::translate("DlgSettings", "设置")
                              : QCoreApplication::translate("DlgSettings", "设置 - %1").arg(siteName);
}

} // namespace

} // namespace dlg_settings

CDlgDownSet::CDlgDownSet(DownloadSettings &settings, const QString &siteName, QWidget *parent)
        : QDialog(parent), settings_(settings)
{
    setObjectName(QStringLiteral("131"));
    setWindowTitle(dlg_settings::SettingsTitle(siteName));
    auto *group = new QGroupBox(QCoreApplication::translate("DlgSettings", "下载参数设置"), this);
    threads_ = dlg_settings::NumberBox(IDC_THREADS, std::int16_t(settings.threadCount), group);
    timeout_ = dlg_settings::NumberBox(IDC_TIMEOUT, std::int16_t(settings.timeoutSec), group);
    minSize_ = dlg_settings::NumberBox(IDC_MIN_SIZE, std::int16_t(settings.minSizeK), group);
    maxSize_ = dlg_settings::NumberBox(IDC_MAX_SIZE, std::int16_t(settings.maxSizeK), group);
    auto *form = new QFormLayout(group);
    form->addRow(QCoreApplication::translate("DlgSettings", "线程数(1~15)："), threads_);
    form->addRow(QCoreApplication::translate("DlgSettings", "超时(S, >=10)："), timeout_);
    form->addRow(QCoreApplication::translate("DlgSettings", "图片最小值(K)："), minSize_);
    form->addRow(QCoreApplication::translate("DlgSettings", "图片最大值(K)："), maxSize_);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(dlg_settings::OkButton(IDC_OK, this));
    layout->addLayout(buttons);
}

void CDlgDownSet::accept()
{
    // The ranges are those that loading soft.dat keeps; anything else, text
    // that is not a plain number included, is refused.
    const auto threads = dlg_settings::ReadNumber(threads_, 1, kMaxThreads);
    const auto timeout = dlg_settings::ReadNumber(timeout_, kMinTimeoutSec, kMaxSettingNumber);
    const auto minSize = dlg_settings::ReadNumber(minSize_, 0, kMaxSettingNumber);
    const auto maxSize = dlg_settings::ReadNumber(maxSize_, 0, kMaxSettingNumber);
    if (!threads || !timeout || !minSize || !maxSize) {
        // Values that fail stay out of the record: a download started after
        // a cancel still gets valid ones.
        QMessageBox::warning(this, windowTitle(), QCoreApplication::translate("DlgSettings", "参数错误"));
        return;
    }
    settings_ = DownloadSettings{*minSize, *maxSize, *threads, *timeout};
    QDialog::accept();
}

CDlgSaveSet::CDlgSaveSet(NamingRules &rules, const QString &siteName, QWidget *parent) : QDialog(parent), rules_(rules)
{
    setObjectName(QStringLiteral("130"));
    setWindowTitle(dlg_settings::SettingsTitle(siteName));

    auto *names = new QGroupBox(QCoreApplication::translate("DlgSettings", "文件名"), this);
    namePrefix_ = dlg_settings::TextBox(IDC_NAME_PREFIX, FixedText(rules.namePrefix), names);
    nameSuffix_ = dlg_settings::TextBox(IDC_NAME_SUFFIX, FixedText(rules.nameSuffix), names);
    replaceFrom_ = dlg_settings::TextBox(IDC_REPLACE_FROM, FixedText(rules.replaceFrom), names);
    replaceTo_ = dlg_settings::TextBox(IDC_REPLACE_TO, FixedText(rules.replaceTo), names);
    const char *sourceTexts[] = {QT_TRANSLATE_NOOP("DlgSettings", "描述"), QT_TRANSLATE_NOOP("DlgSettings", "序号"),
                                 QT_TRANSLATE_NOOP("DlgSettings", "网址")};
    const int sourceIds[] = {IDC_FROM_DESCRIPTION, IDC_FROM_NUMBER, IDC_FROM_ADDRESS};
    auto *sources = new QButtonGroup(this);
    auto *sourceRow = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        nameSource_[i] = new QRadioButton(QCoreApplication::translate("DlgSettings", sourceTexts[i]), names);
        nameSource_[i]->setObjectName(QString::number(sourceIds[i]));
        sources->addButton(nameSource_[i], i);
        sourceRow->addWidget(nameSource_[i]);
    }
    sourceRow->addStretch();
    nameSource_[rules.nameSource <= 2 ? rules.nameSource : 0]->setChecked(true);
    auto *nameGrid = new QGridLayout(names);
    nameGrid->addWidget(new QLabel(QCoreApplication::translate("DlgSettings", "前缀"), names), 0, 0);
    nameGrid->addWidget(namePrefix_, 0, 1);
    nameGrid->addWidget(new QLabel(QCoreApplication::translate("DlgSettings", "后缀"), names), 0, 2);
    nameGrid->addWidget(nameSuffix_, 0, 3);
    nameGrid->addLayout(sourceRow, 1, 0, 1, 4);
    nameGrid->addWidget(replaceFrom_, 2, 0, 1, 2);
    nameGrid->addWidget(new QLabel(QCoreApplication::translate("DlgSettings", "替换为"), names), 2, 2);
    nameGrid->addWidget(replaceTo_, 2, 3);

    auto *folders = new QGroupBox(QCoreApplication::translate("DlgSettings", "相册路径(相册名)"), this);
    folderPrefix_ = dlg_settings::TextBox(IDC_FOLDER_PREFIX, FixedText(rules.folderPrefix), folders);
    folderSuffix_ = dlg_settings::TextBox(IDC_FOLDER_SUFFIX, FixedText(rules.folderSuffix), folders);
    auto *folderChoices = new QButtonGroup(this);
    folderSource_[0] = new QRadioButton(QCoreApplication::translate("DlgSettings", "相册名"), folders);
    folderSource_[0]->setObjectName(QString::number(IDC_FOLDER_ALBUM));
    folderSource_[1] = new QRadioButton(QCoreApplication::translate("DlgSettings", "无"), folders);
    folderSource_[1]->setObjectName(QString::number(IDC_FOLDER_NONE));
    folderChoices->addButton(folderSource_[0], 0);
    folderChoices->addButton(folderSource_[1], 1);
    folderSource_[rules.folderSource == FOLDER_NONE ? 1 : 0]->setChecked(true);
    auto *folderGrid = new QGridLayout(folders);
    folderGrid->addWidget(new QLabel(QCoreApplication::translate("DlgSettings", "前缀"), folders), 0, 0);
    folderGrid->addWidget(folderPrefix_, 0, 1);
    folderGrid->addWidget(new QLabel(QCoreApplication::translate("DlgSettings", "后缀"), folders), 0, 2);
    folderGrid->addWidget(folderSuffix_, 0, 3);
    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(folderSource_[0]);
    folderRow->addWidget(folderSource_[1]);
    folderRow->addStretch();
    folderGrid->addLayout(folderRow, 1, 0, 1, 4);

    auto *help = new QLabel(QCoreApplication::translate("DlgSettings", "<a href=\"#\">前后缀说明</a>"), this);
    help->setObjectName(QString::number(IDC_HELP_LINK));
    help->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(help, &QLabel::linkActivated, this, &CDlgSaveSet::HelpAsked);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(names);
    layout->addWidget(folders);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(help);
    buttons->addStretch();
    buttons->addWidget(dlg_settings::OkButton(IDC_OK, this));
    layout->addLayout(buttons);
}

void CDlgSaveSet::accept()
{
    // The lambda is generic so that it accepts fields of different types. text() returns a
    // temporary string that the view points into; it lives until the end of this statement, so the
    // view must not be kept in a variable for later use.
    const auto store = [](auto &field, const QLineEdit *box) {
        SetFixedText(field, QStringView(box->text()).left(kNamingTextLimit));
    };
    store(rules_.namePrefix, namePrefix_);
    store(rules_.nameSuffix, nameSuffix_);
    store(rules_.replaceFrom, replaceFrom_);
    store(rules_.replaceTo, replaceTo_);
    store(rules_.folderPrefix, folderPrefix_);
    store(rules_.folderSuffix, folderSuffix_);
    // The button group keeps the choices exclusive and the constructor checks one, so exactly one
    // index is stored.
    for (int i = 0; i < 3; ++i) {
        if (nameSource_[i]->isChecked())
            rules_.nameSource = std::uint8_t(i);
    }
    rules_.folderSource = folderSource_[1]->isChecked() ? FOLDER_NONE : FOLDER_FROM_ALBUM;
    // The base call comes last because it closes the dialog and emits accepted; whoever reacts to
    // that already finds the new rules.
    QDialog::accept();
}

} // namespace kestrel
