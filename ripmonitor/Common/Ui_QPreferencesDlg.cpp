#include "Ui_QPreferencesDlg.h"

#include <QMetaObject>

namespace {

QFont FormFont()
{
    QFont font("Helvetica Neue");
    font.setPointSize(11);
    return font;
}

template <typename W> W* Named(W* widget, const char* name)
{
    widget->setObjectName(name);
    widget->setFont(FormFont());
    return widget;
}

} // namespace

void Ui_QPreferencesDlg::setupUi(QDialog* dialog)
{
    dialog->setObjectName("QPreferencesDlg");
    dialog->resize(423, 222);
    dialog->setMinimumSize(0, 0);
    dialog->setMaximumSize(999999, 9999999);

    buttonBox = Named(new QDialogButtonBox(dialog), "buttonBox");
    buttonBox->setGeometry(130, 190, 171, 32);
    buttonBox->setOrientation(Qt::Horizontal);
    buttonBox->setStandardButtons(QDialogButtonBox::Cancel | QDialogButtonBox::Ok);

    group_Options_ctrl = Named(new QGroupBox(dialog), "group_Options_ctrl");
    group_Options_ctrl->setGeometry(10, 10, 401, 151);

    gridLayoutWidget = new QWidget(group_Options_ctrl);
    gridLayoutWidget->setObjectName("gridLayoutWidget");
    gridLayoutWidget->setGeometry(8, 30, 381, 111);
    QFont small = gridLayoutWidget->font();
    small.setPointSize(11);
    gridLayoutWidget->setFont(small);
    gridLayout = new QGridLayout(gridLayoutWidget);
    gridLayout->setObjectName("gridLayout");
    gridLayout->setContentsMargins(0, 0, 0, 0);

    const QSizePolicy fixed(QSizePolicy::Maximum, QSizePolicy::Fixed);
    label_cpu_ctrl = Named(new QLabel(gridLayoutWidget), "label_cpu_ctrl");
    gridLayout->addWidget(label_cpu_ctrl, 0, 0);
    spin_cpu_ctrl = Named(new QSpinBox(gridLayoutWidget), "spin_cpu_ctrl");
    spin_cpu_ctrl->setRange(0, 99);
    spin_cpu_ctrl->setSizePolicy(fixed);
    gridLayout->addWidget(spin_cpu_ctrl, 0, 1);
    label_memory_ctrl = Named(new QLabel(gridLayoutWidget), "label_memory_ctrl");
    gridLayout->addWidget(label_memory_ctrl, 1, 0);
    spin_memory_ctrl = Named(new QSpinBox(gridLayoutWidget), "spin_memory_ctrl");
    spin_memory_ctrl->setRange(0, 9999);
    spin_memory_ctrl->setSizePolicy(fixed);
    gridLayout->addWidget(spin_memory_ctrl, 1, 1);
    hotfolderCheckBox = Named(new QCheckBox(gridLayoutWidget), "hotfolderCheckBox");
    gridLayout->addWidget(hotfolderCheckBox, 2, 0);
    hotFolderlineEdit = Named(new QLineEdit(gridLayoutWidget), "hotFolderlineEdit");
    gridLayout->addWidget(hotFolderlineEdit, 2, 1);
    hotFolderPushButton = Named(new QPushButton(gridLayoutWidget), "hotFolderPushButton");
    hotFolderPushButton->setSizePolicy(QSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed));
    gridLayout->addWidget(hotFolderPushButton, 2, 2);

    label = Named(new QLabel(dialog), "label");
    label->setGeometry(10, 160, 391, 31);

    QWidget::setTabOrder(spin_cpu_ctrl, spin_memory_ctrl);
    QWidget::setTabOrder(spin_memory_ctrl, hotfolderCheckBox);
    QWidget::setTabOrder(hotfolderCheckBox, hotFolderlineEdit);
    QWidget::setTabOrder(hotFolderlineEdit, hotFolderPushButton);

    retranslateUi(dialog);
    QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    QMetaObject::connectSlotsByName(dialog);
}

void Ui_QPreferencesDlg::retranslateUi(QDialog* dialog)
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("QPreferencesDlg", text); };
    dialog->setWindowTitle(tr("Preferences"));
    group_Options_ctrl->setTitle(tr("Options"));
    label_cpu_ctrl->setText(tr("CPU's number:"));
    label_memory_ctrl->setText(tr("Max. memory:"));
    hotfolderCheckBox->setText(tr("Hot folder"));
    hotFolderPushButton->setText(tr("..."));
    label->setText(tr("Changes will have effect after restart the application."));
}
