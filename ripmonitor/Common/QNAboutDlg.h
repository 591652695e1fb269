#pragma once

// The monitor's about box: the monitor's version (1.2.3, shown as
// "v01.02.03", each part two hexadecimal digits) and the engine's version
// text as the bound engine reports it.

#include <QDialog>

class Ui_QNAboutDlg;

class QNAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit QNAboutDlg(QWidget* parent = nullptr);
    ~QNAboutDlg() override;

    Ui_QNAboutDlg& Form() { return *_ui; }

    static constexpr int kVersionMajor = 1;
    static constexpr int kVersionMinor = 2;
    static constexpr int kVersionPatch = 3;

private slots:
    void on_close_button_ctrl_clicked();

private:
    Ui_QNAboutDlg* _ui;
};
