#pragma once

// What every dialog of the separation plug-in does to its items on Init:
// font 2 on the dialog and its items; every item that is not a text edit
// gets the skin's text colour (part 29) and background (part 1); the
// dialog's background is part 1.

#include "qelADMDialog.h"
#include "qelADMItem.h"

#include <cstring>

namespace varicompdialogs {

void SkinDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, wxDialog* dialog);

// Whether the notifier is of that type.
inline bool IsNotifier(const qelADMNotifier* notifier, const char* type)
{
    return notifier && notifier->type && std::strcmp(notifier->type, type) == 0;
}

constexpr const char* kUserChanged = "ADM User Changed Notifier";
constexpr const char* kIntermediateChanged = "ADM Intermediate Changed Notifier";
constexpr const char* kShowWindow = "ADM Show Window Notifier";

} // namespace varicompdialogs
