#pragma once

// The form of the monitor's preferences dialog: object names, texts, layout
// and tab order of its widgets. Everything is laid out by layouts, and the
// dialog is never smaller than what they need, so no text is cut: the
// options in a grid inside the group box (thread count, memory, hot folder,
// output folder, source folders), below it the note on restarting, wrapped
// to the dialog's width, and the buttons.

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

class Ui_QPreferencesDlg {
public:
    QVBoxLayout* dialogLayout = nullptr;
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
    // Where jobs from the hot folder write (OutputFolder).
    QLabel* label_output_ctrl = nullptr;
    QLineEdit* outputFolderLineEdit = nullptr;
    QPushButton* outputFolderPushButton = nullptr;
    // Where else their sources may lie (SourceFolder), one folder a row.
    QLabel* label_sources_ctrl = nullptr;
    QListWidget* sourceFoldersList = nullptr;
    QPushButton* sourceFolderAddPushButton = nullptr;
    QPushButton* sourceFolderRemovePushButton = nullptr;
    QLabel* label = nullptr;

    void setupUi(QDialog* dialog);
    void retranslateUi(QDialog* dialog);
};
