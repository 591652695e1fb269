#pragma once

// The form of the monitor's preferences dialog: object names, texts,
// geometry and tab order of its widgets.

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

class Ui_QPreferencesDlg {
public:
    QDialogButtonBox* buttonBox = nullptr;
    QGroupBox* group_Options_ctrl = nullptr;
    QWidget* gridLayoutWidget = nullptr;
    QGridLayout* gridLayout = nullptr;
    QLabel* label_cpu_ctrl = nullptr;
    QSpinBox* spin_cpu_ctrl = nullptr;
    QLabel* label_memory_ctrl = nullptr;
    QSpinBox* spin_memory_ctrl = nullptr;
    QCheckBox* hotfolderCheckBox = nullptr;
    QLineEdit* hotFolderlineEdit = nullptr;
    QPushButton* hotFolderPushButton = nullptr;
    QLabel* label = nullptr;

    void setupUi(QDialog* dialog);
    void retranslateUi(QDialog* dialog);
};
