#include "QPreferencesDlg.h"

#include "MonitorFolders.h"
#include "Ui_QPreferencesDlg.h"

#include <QFileDialog>

namespace {

std::function<QString(QWidget*)> gFolderChooser;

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
    _ui->hotFolderlineEdit->setText(_record->GetHotFolderDir().absolutePath());
    _ui->outputFolderLineEdit->setText(QDir::toNativeSeparators(_record->GetOutputFolder()));
    ShowSourceFolders();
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
    for (const QString& folder : _record->GetSourceFolders())
        _ui->sourceFoldersList->addItem(QDir::toNativeSeparators(folder));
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
    _ui->hotFolderlineEdit->setText(folder);
    _record->SetHotFolderDir(QDir(folder));
}

void QPreferencesDlg::on_outputFolderPushButton_clicked()
{
    const QString folder = ChooseFolder();
    if (folder.isEmpty())
        return;
    _record->SetOutputFolder(folder);
    _ui->outputFolderLineEdit->setText(QDir::toNativeSeparators(_record->GetOutputFolder()));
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
