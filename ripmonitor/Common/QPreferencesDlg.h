#pragma once

// The monitor's preferences dialog: the engine's thread count and memory,
// the hot folder and whether it is watched, the output folder of hot-folder
// jobs (the default one when the file names none) and the source folders
// their sources may also lie in. It reads the preference file when built (2
// threads and 256 MiB without one), keeps the user's changes in its own
// record and writes the file when confirmed; cancelling writes nothing. A
// folder saved is one chosen with its "..." button or loaded, never text
// typed into the field; source folders are added with "Add..." and the
// selected ones taken out with "Remove". Each path is shown whole (the
// dialog grows to it, up to the screen's width) or by its end, and whole in
// its tooltip.

#include "QRmPreferences.h"

#include <QDialog>
#include <QLineEdit>
#include <functional>

class Ui_QPreferencesDlg;

class QPreferencesDlg : public QDialog {
    Q_OBJECT
public:
    explicit QPreferencesDlg(QWidget* parent = nullptr);
    ~QPreferencesDlg() override;

    const QRmPreferences& Record() const { return *_record; }
    Ui_QPreferencesDlg& Form() { return *_ui; }

    // A test seam in place of the folder question: answers the chosen
    // folder, or an empty text for none.
    static void SetFolderChooser(std::function<QString(QWidget*)> chooser);

private slots:
    void on_spin_cpu_ctrl_valueChanged(int value);
    void on_spin_memory_ctrl_valueChanged(int value);
    void on_hotfolderCheckBox_stateChanged(int state);
    void on_hotFolderPushButton_clicked();
    void on_outputFolderPushButton_clicked();
    void on_sourceFolderAddPushButton_clicked();
    void on_sourceFolderRemovePushButton_clicked();
    void on_buttonBox_accepted();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The folder the user chooses, or empty.
    QString ChooseFolder();
    // Shows the record's source folders in the list.
    void ShowSourceFolders();
    // Shows a path in its field, the whole path in its tooltip.
    void ShowPath(QLineEdit* field, const QString& path);
    // Widens the path fields and the list until each shows its whole path,
    // as far as the screen lets the dialog grow; beyond that a field shows
    // the path's end and the list its items' ends. Only while it shows.
    void FitPaths();

    Ui_QPreferencesDlg* _ui;
    QRmPreferences* _record;
};
