#pragma once

// The form of the monitor's about box: the vendor logo, the program's
// picture, the monitor's and the engine's names and versions, the vendor's
// notice and the Close button.

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

class Ui_QNAboutDlg {
public:
    QLabel* logo_ctrl = nullptr;
    QWidget* layoutWidget = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* label_qelRipMonitor = nullptr;
    QLabel* label_qelRipMonitor_Version = nullptr;
    QLabel* label_qelRipEngine = nullptr;
    QLabel* label_qelRipEngine_Version = nullptr;
    QLabel* label_notice = nullptr;
    QLabel* label_web = nullptr;
    QLabel* rm_picture_ctrl = nullptr;
    QPushButton* close_button_ctrl = nullptr;

    void setupUi(QDialog* dialog);
    void retranslateUi(QDialog* dialog);
};
