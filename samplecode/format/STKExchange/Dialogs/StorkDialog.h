#pragma once

// StorkDialog: what the seven Vodiv save dialogs share. Each is one modal
// dialog of the format bundle's dialog resource, editing record objects it
// does not own. The shared set-up: font 2 and the skin's colours on every
// item (text edits keep their own colours), right-justified labels, titles
// in font 6 at their best size, number fields (3 decimals, 0 to 99999.9)
// and integer fields (0 to 100000), the tab order, item 1 the default and
// item 2 the cancel item, the dialog centred on the main screen. Item 1
// ends the dialog with 1; item 2 first puts a sub-dialog's record back
// (Restore) and ends it with 2. A typed number is read by the dialog
// itself and bounded to its field's limits, so a setter never sees a value
// beyond what the field allows.

#include "BaseADMDialog.h"
#include "qelADMItem.h"

#include <qelsdk/SPPlugins.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

class ItemADMPane;
struct qelADMNotifier;

class StorkDialog : public BaseADMDialog {
public:
    // Options for a dialog opened from another dialog.
    static constexpr long kNestedOptions = 8;

    StorkDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, SPPluginRef plugin, long dialogID,
                wxDialog* parent);
    ~StorkDialog() override;

    // Shows the dialog; 1 for OK, 2 for Cancel, -1 when it cannot open.
    long Run();

protected:
    // Shared set-up steps 1 to 4; the dialog fills its popups and panes
    // after it, then calls FinishInit.
    void InitItems(const std::vector<long>& labels, const std::vector<long>& titles,
                   const std::vector<long>& numbers, const std::vector<long>& integers);
    void FinishInit(const std::vector<int>& tabOrder);
    void Destroy() override;

    virtual void Notify(qelADMNotifier* notifier);
    // A change of an item other than OK and Cancel.
    virtual void ItemChanged(long id) = 0;
    // Puts the record back as it was when the dialog opened (sub-dialogs).
    virtual void Restore() {}
    // Before OK ends the dialog.
    virtual void Accept() {}
    // The field activated when the dialog shows; 0 for none.
    virtual long FirstField() const { return 0; }

    wxControl* Item(long id);
    std::string String(long id);
    qelADMItemSuite& Items() { return _items; }
    SPPluginRef Plugin() const { return _plugin; }

    // Fills an empty popup from strings first .. first + count - 1 (an entry
    // "-" becomes a separator), selects `selected` and enables it.
    void FillPopup(long id, long firstString, int count, int selected = 0);
    int PopupChoice(long id);
    void SelectPopup(long id, int position);
    void SetLimits(long id, double minimum, double maximum, int decimals);

    // A field's number, bounded to its limits; false when the text holds none.
    bool TypedNumber(long id, double& value);
    // True when the typed number differs from `current` as the field shows it.
    bool TypedDiffers(long id, double current, double& value);
    std::string TypedText(long id);
    void ShowNumber(long id, double value, int decimals = -1);
    void ShowText(long id, const std::string& text);
    void ActivateField(long id);
    // The banner of the main dialogs: picture 3 (16003 for a bundle whose file
    // name holds "B0", else 16001) and version 4.
    void ShowBanner();
    void AddPane(std::unique_ptr<ItemADMPane> pane);

private:
    struct Limits {
        double minimum, maximum;
        int decimals;
    };
    static void _notify(wxDialog* dialog, qelADMNotifier* notifier);

    qelADMItemSuite& _items;
    SPPluginRef _plugin;
    long _id;
    wxDialog* _parent;
    std::map<long, Limits> _limits;
    std::vector<std::unique_ptr<ItemADMPane>> _panes;
    static inline std::map<wxDialog*, StorkDialog*> s_open;
};
