#include "QPreferencesDlg.h"

#include "MonitorFolders.h"
#include "Ui_QPreferencesDlg.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QStyle>

#include <algorithm>

namespace {

std::function<QString(QWidget*)> gFolderChooser;

// The width a line edit takes to show `text` whole: the text, the cursor
// after it, and what the edit keeps around its text (frame and margins), as
// its size hint counts them around its 17 "x".
int FieldWidthFor(const QLineEdit& field, const QString& text)
{
    const QFontMetrics metrics(field.font());
    const int around = field.sizeHint().width() - metrics.horizontalAdvance(QLatin1Char('x')) * 17;
    return metrics.horizontalAdvance(text) + around + 1;
}

// The width a list takes to show its longest item whole: the text inside
// the margins the item view keeps on both sides, the frame and a vertical
// scroll bar.
int ListWidthFor(const QListWidget& list)
{
    const QFontMetrics metrics(list.font());
    int widest = 0;
    for (int row = 0; row < list.count(); ++row)
        widest = std::max(widest, metrics.horizontalAdvance(list.item(row)->text()));
    const int margins = 2 * (list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1);
    return widest + margins + 2 * list.frameWidth() +
           list.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &list);
}

// What the window frame around the dialog takes at least (before the
// dialog is mapped its frame is not known).
constexpr int kFrameAllowance = 32;
// The layouts from a field up to the dialog: the grid's widget, the group,
// the dialog.
constexpr int kLayoutLevels = 3;

} // namespace

void QPreferencesDlg::SetFolderChooser(std::function<QString(QWidget*)> chooser)
{
    gFolderChooser = std::move(chooser);
}

QPreferencesDlg::QPreferencesDlg(QWidget* parent)
    : QDialog(parent), _ui(new Ui_QPreferencesDlg), _record(nullptr)
{
    _ui->setupUi(this);
    _record = new QRmPreferences;
    int memory = 256;
    int threads = 2;
    if (_record->Load(QFileInfo(qelripmonitor::PreferencesFile())) == 0) {
        _record->Parse();
        memory = _record->GetMaxMem();
        threads = _record->GetCpuUsage();
    }
    // The slots take each value, clamped by its box, into the record. A
    // box already at the value sends no change: the record takes it here.
    _record->SetMaxMem(memory);
    _record->SetCpuUsage(threads);
    _ui->spin_memory_ctrl->setValue(memory);
    _ui->spin_cpu_ctrl->setValue(threads);
    _record->SetMaxMem(_ui->spin_memory_ctrl->value());
    _record->SetCpuUsage(_ui->spin_cpu_ctrl->value());
    if (_record->GetHotFolderActive()) {
        _ui->hotfolderCheckBox->setChecked(true);
        _ui->hotFolderlineEdit->setEnabled(true);
    } else {
        _ui->hotFolderlineEdit->setEnabled(false);
    }
    ShowPath(_ui->hotFolderlineEdit, _record->GetHotFolderDir().absolutePath());
    ShowPath(_ui->outputFolderLineEdit, QDir::toNativeSeparators(_record->GetOutputFolder()));
    ShowSourceFolders();
}

void QPreferencesDlg::ShowPath(QLineEdit* field, const QString& path)
{
    field->setText(path);
    field->setToolTip(path);
    // One too long for the field shows its end: the folder's own name.
    field->setCursorPosition(int(path.size()));
    FitPaths();
}

void QPreferencesDlg::showEvent(QShowEvent* event)
{
    // Fitted as it shows, once its fields are laid out, and before it is
    // placed on the screen at its size.
    FitPaths();
    QDialog::showEvent(event);
}

void QPreferencesDlg::FitPaths()
{
    if (!isVisible())
        return;
    QLineEdit* fields[] = {_ui->hotFolderlineEdit, _ui->outputFolderLineEdit};
    QListWidget* list = _ui->sourceFoldersList;
    for (QLineEdit* field : fields)
        field->setMinimumWidth(0);
    list->setMinimumWidth(0);
    layout()->activate();
    // The dialog grows until its frame reaches the screen's width; what the
    // fields' column may take is what the rest of the dialog leaves of it.
    int column = list->minimumSizeHint().width();
    for (QLineEdit* field : fields)
        column = std::max(column, field->minimumSizeHint().width());
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const int room = screen ? screen->availableGeometry().width() : 1024;
    const int frame = std::max(int(frameGeometry().width() - width()), kFrameAllowance);
    const int cap = std::max(column, room - frame - (minimumSizeHint().width() - column));
    for (QLineEdit* field : fields)
        field->setMinimumWidth(std::min(cap, FieldWidthFor(*field, field->text())));
    list->setMinimumWidth(std::min(cap, ListWidthFor(*list)));
    // The fields lie in layouts of widgets within the group: each passes
    // its new minimum up when its layout request is handled. Handled now,
    // level by level, the dialog has its size before it is placed.
    for (int level = 0; level < kLayoutLevels; ++level)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    layout()->activate();
    resize(size().expandedTo(minimumSizeHint()));
}

QString QPreferencesDlg::ChooseFolder()
{
    return gFolderChooser
               ? gFolderChooser(this)
               : QFileDialog::getExistingDirectory(this, tr("Open"), QString(), QFileDialog::ShowDirsOnly);
}

void QPreferencesDlg::ShowSourceFolders()
{
    _ui->sourceFoldersList->clear();
    for (const QString& folder : _record->GetSourceFolders()) {
        auto* item = new QListWidgetItem(QDir::toNativeSeparators(folder), _ui->sourceFoldersList);
        item->setToolTip(item->text());
    }
    FitPaths();
}

QPreferencesDlg::~QPreferencesDlg()
{
    delete _ui;
    delete _record;
}

void QPreferencesDlg::on_spin_cpu_ctrl_valueChanged(int value)
{
    _record->SetCpuUsage(value);
}

void QPreferencesDlg::on_spin_memory_ctrl_valueChanged(int value)
{
    _record->SetMaxMem(value);
}

void QPreferencesDlg::on_hotfolderCheckBox_stateChanged(int state)
{
    const bool ticked = state != Qt::Unchecked;
    _record->SetHotFolderActive(ticked);
    _ui->hotFolderlineEdit->setEnabled(ticked);
}

void QPreferencesDlg::on_hotFolderPushButton_clicked()
{
    const QString folder = ChooseFolder();
    if (folder.isEmpty())
        return;
    _record->SetHotFolderDir(QDir(folder));
    ShowPath(_ui->hotFolderlineEdit, folder);
}

void QPreferencesDlg::on_outputFolderPushButton_clicked()
{
    const QString folder = ChooseFolder();
    if (folder.isEmpty())
        return;
    _record->SetOutputFolder(folder);
    ShowPath(_ui->outputFolderLineEdit, QDir::toNativeSeparators(_record->GetOutputFolder()));
}

void QPreferencesDlg::on_sourceFolderAddPushButton_clicked()
{
    const QString folder = ChooseFolder();
    if (folder.isEmpty())
        return;
    QStringList folders = _record->GetSourceFolders();
    if (!folders.contains(QDir(folder).absolutePath()))
        folders.append(folder);
    _record->SetSourceFolders(folders);
    ShowSourceFolders();
}

void QPreferencesDlg::on_sourceFolderRemovePushButton_clicked()
{
    QStringList folders = _record->GetSourceFolders();
    QStringList kept;
    for (int row = 0; row < folders.size(); ++row) {
        const QListWidgetItem* item = _ui->sourceFoldersList->item(row);
        if (!item || !item->isSelected())
            kept.append(folders[row]);
    }
    _record->SetSourceFolders(kept);
    ShowSourceFolders();
}

void QPreferencesDlg::on_buttonBox_accepted()
{
    if (_record->Save(QFileInfo(qelripmonitor::PreferencesFile())) != 0)
        qWarning("qelRipMonitor: the preferences were not saved to %s",
                 qPrintable(qelripmonitor::PreferencesFile()));
}
