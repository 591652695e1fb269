/*
 * Builds the about box on a dialog the caller passes in and leaves the widget pointers in the
 * class's public fields. setupUi creates and names the widgets, has retranslateUi fill in the
 * texts, then connects slots by name. retranslateUi needs the pointers setupUi stored, but can run
 * again alone after a language change. The two version labels get no text in either method and
 * stay empty until other code sets them.
 */
#include "Ui_QNAboutDlg.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace {

QFont AboutFont(bool bold = false)
{
    QFont font("Helvetica Neue");
    font.setPointSize(11);
    font.setBold(bold);
    return font;
}

// The fixed horizontal policy holds the name at its natural width, so the value label beside it
// takes the rest of the row.
QLabel* NameLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setFont(AboutFont(true));
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

QLabel* ValueLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setFont(AboutFont());
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

} // namespace

void Ui_QNAboutDlg::setupUi(QDialog* dialog)
{
    // A name the caller has already given is kept.
    if (dialog->objectName().isEmpty())
        dialog->setObjectName("QNAboutDlg");
    dialog->setWindowModality(Qt::WindowModal);
    // The children have fixed positions, so the minimum equals the start size: the Close button
    // ends at 390 + 75 = 465 across and 260 + 23 = 283 down, inside 485 by 296.
    dialog->resize(485, 296);
    dialog->setMinimumSize(485, 296);

    logo_ctrl = new QLabel(dialog);
    logo_ctrl->setObjectName("logo_ctrl");
    logo_ctrl->setGeometry(10, 10, 461, 61);
    logo_ctrl->setFont(AboutFont());
    logo_ctrl->setPixmap(QPixmap(":/images/Quorvex_About.bmp"));

    layoutWidget = new QWidget(dialog);
    layoutWidget->setObjectName("layoutWidget");
    layoutWidget->setGeometry(180, 120, 281, 122);
    verticalLayout = new QVBoxLayout(layoutWidget);
    verticalLayout->setObjectName("verticalLayout");
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    // The row has no parent until addLayout hands it to verticalLayout, which then owns it.
    auto* monitorRow = new QHBoxLayout;
    label_qelRipMonitor = NameLabel(layoutWidget, "label_qelRipMonitor");
    label_qelRipMonitor_Version = ValueLabel(layoutWidget, "label_qelRipMonitor_Version");
    monitorRow->addWidget(label_qelRipMonitor);
    monitorRow->addWidget(label_qelRipMonitor_Version);
    verticalLayout->addLayout(monitorRow);
    auto* engineRow = new QHBoxLayout;
    label_qelRipEngine = NameLabel(layoutWidget, "label_qelRipEngine");
    label_qelRipEngine_Version = ValueLabel(layoutWidget, "label_qelRipEngine_Version");
    engineRow->addWidget(label_qelRipEngine);
    engineRow->addWidget(label_qelRipEngine_Version);
    verticalLayout->addLayout(engineRow);
    label_notice = ValueLabel(layoutWidget, "label_notice");
    verticalLayout->addWidget(label_notice);
    label_web = ValueLabel(layoutWidget, "label_web");
    verticalLayout->addWidget(label_web);

    rm_picture_ctrl = new QLabel(dialog);
    rm_picture_ctrl->setObjectName("rm_picture_ctrl");
    rm_picture_ctrl->setGeometry(20, 110, 128, 128);
    rm_picture_ctrl->setPixmap(QPixmap(":/images/monitor.png"));
    rm_picture_ctrl->setScaledContents(true);

    close_button_ctrl = new QPushButton(dialog);
    close_button_ctrl->setObjectName("close_button_ctrl");
    close_button_ctrl->setGeometry(390, 260, 75, 23);

    retranslateUi(dialog);
    // Looks for slots such as on_close_button_ctrl_clicked in the dialog, so a changed object name
    // breaks such a link without a compile error.
    QMetaObject::connectSlotsByName(dialog);
}

void Ui_QNAboutDlg::retranslateUi(QDialog* dialog)
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("QNAboutDlg", text); };
    dialog->setWindowTitle(tr("About"));
    label_qelRipMonitor->setText(tr("qelRipMonitor"));
    label_qelRipEngine->setText(tr("qelRipEngine"));
    label_notice->setText(tr("\302\251 Quorvex Software. All rights reserved."));
    label_web->setText(tr("www.quorvex.com"));
    close_button_ctrl->setText(tr("Close"));
}
