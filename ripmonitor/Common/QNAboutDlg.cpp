/*
 * Fills both version labels once, on construction, and closes with result 0; the form object
 * belongs to the dialog, whose destructor deletes it.
 */
#include "QNAboutDlg.h"

#include "RipBinding.h"
#include "Ui_QNAboutDlg.h"

QNAboutDlg::QNAboutDlg(QWidget* parent) : QDialog(parent), _ui(new Ui_QNAboutDlg)
{
    _ui->setupUi(this);
    const auto part = [](int value) { return QString("%1").arg(value, 2, 16, QLatin1Char('0')); };
    _ui->label_qelRipMonitor_Version->setText(
        "v" + QString("%1.%2.%3").arg(part(kVersionMajor), part(kVersionMinor), part(kVersionPatch)));
    // Without this engine function the label shows a bare "v".
    const auto version = qelripmonitor::Engine().VersionLibrary;
    _ui->label_qelRipEngine_Version->setText("v" + QString::fromUtf8(version ? version() : ""));
}

QNAboutDlg::~QNAboutDlg()
{
    delete _ui;
}

void QNAboutDlg::on_close_button_ctrl_clicked()
{
    done(0);
}
