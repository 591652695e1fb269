#pragma once

// ColorationsListAlert: the modal dialog (resource 16013) that lists the
// coloration files that could not be read: item 2 the message, a line break
// and the folder of the first file; item 3 the files' names, one a line, in
// list order; item 1 the OK button, which ends the dialog with 1. The
// dialog cannot become smaller than it was made; growing it widens items 1
// to 3 (item 1 moves right) and makes item 3 taller. Items take font 2 and
// the skin's colours (text part 29, background part 1). Paths are UTF-8
// with or without their mark.

#include "BaseADMDialog.h"
#include "qelADMItem.h"

#include <memory>
#include <string>
#include <vector>

class PushButtonPane;
struct qelADMNotifier;

class ColorationsListAlert : public BaseADMDialog {
public:
    static constexpr long kDialogID = 16013;

    ColorationsListAlert(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, const std::string& message,
                         const std::vector<std::string>& files);
    ~ColorationsListAlert() override;

    // The texts of items 2 and 3, marked UTF-8.
    static std::string MessageText(const std::string& message, const std::vector<std::string>& files);
    static std::string NamesText(const std::vector<std::string>& files);

protected:
    int Init() override;
    void Destroy() override;

private:
    static void _notify(wxDialog* dialog, qelADMNotifier* notifier);
    void _boundsChanged();

    qelADMItemSuite& _items;
    std::string _message;
    std::vector<std::string> _files;
    std::unique_ptr<PushButtonPane> _ok;
    ADMRect _bounds{};
    static inline ColorationsListAlert* s_shown = nullptr;
};
