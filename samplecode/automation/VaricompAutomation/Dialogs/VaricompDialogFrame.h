#pragma once

// VaricompDialogFrame: what the separation plug-in's modal dialogs share.
// On Init every item gets font 2 and, unless it is a text edit, the skin's
// text colour (part 29) and background (part 1), the dialog's background is
// part 1, and the dialog's place is read from its position key; on Destroy
// it is saved there. The dialog manager's notices go to Notify while the
// dialog is shown; a paired item set by the dialog itself (ShowPaired) is
// not heard back.

#include "BaseADMDialog.h"
#include "qelADMItem.h"

#include <qelsdk/SPBasic.h>

#include <cstdint>
#include <cstring>

struct qelADMNotifier;

namespace varicompdialogs {

// Whether the notifier is of that type.
inline bool IsNotifier(const qelADMNotifier* notifier, const char* type)
{
    return notifier && notifier->type && std::strcmp(notifier->type, type) == 0;
}

constexpr const char* kUserChanged = "ADM User Changed Notifier";
constexpr const char* kIntermediateChanged = "ADM Intermediate Changed Notifier";
constexpr const char* kShowWindow = "ADM Show Window Notifier";

// Font 2 on the dialog and its items; every item but a text edit gets the
// skin's text colour (part 29) and background (part 1), the dialog part 1.
void SkinDialogItems(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, wxDialog* dialog);

} // namespace varicompdialogs

class VaricompDialogFrame : public BaseADMDialog {
public:
    VaricompDialogFrame(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, SPPluginRef plugin,
                        const char* positionKey);
    ~VaricompDialogFrame() override;

protected:
    virtual void Notify(qelADMNotifier* notifier) = 0;
    wxControl* Item(long id);
    void SkinItems();
    // The number item activated with its text selected.
    void FocusNumber(long id);
    // Sets the item's value without hearing its notice.
    void ShowPaired(long id, int32 value);
    // The end of a subclass's Init: the position, the notices, the base Init.
    void FinishInit();
    // The start of a subclass's Destroy: the position saved, no more notices.
    void SaveAndStop();
    // Whether a notice is the echo of ShowPaired.
    bool Echo() const { return _echo; }

    qelADMItemSuite& _items;
    SPPluginRef _plugin;

private:
    static void _notify(wxDialog* dialog, qelADMNotifier* notifier);

    const char* _positionKey;
    bool _echo = false;
    static inline VaricompDialogFrame* s_shown = nullptr;
};
