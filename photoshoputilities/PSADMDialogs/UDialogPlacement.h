#pragma once

// Where plug-in dialogs open: their last bounds saved in the plug-in's
// preference file under a prefix of each dialog's (".top", ".left",
// ".bottom", ".right"), restored only where they lie on the main or the
// second display, and centring on the main display, the second display or
// another dialog. Rectangles are in global pixels (top, left, bottom, right).
// Without an open preference file nothing is saved and nothing restored.

#include "ADMHandles.h"
#include "qelADMDialog.h"

// The result of the last write.
bool SaveDialogBoundsRect(qelADMDialogSuite5& dialogs, IADMDialog dialog, const char* prefix);
// Moves the dialog to its saved top-left corner, keeping its size, when
// that lies on a display; false when a key is missing.
bool LoadDialogPosition(qelADMDialogSuite5& dialogs, IADMDialog dialog, const char* prefix);
// Applies the saved bounds when they lie on a display, cut to the display
// on the sides asked; false when a key is missing.
bool LoadDialogBoundsRect(qelADMDialogSuite5& dialogs, IADMDialog dialog, const char* prefix, bool clipRight,
                          bool clipBottom);
void CenterDialogMainScreen(qelADMDialogSuite5& dialogs, IADMDialog dialog);
void CenterDialogSecondScreen(qelADMDialogSuite5& dialogs, IADMDialog dialog);
void CenterDialogMainDialog(qelADMDialogSuite5& dialogs, IADMDialog dialog, const ADMRect& rect);
void ResizeDialogItemsADMVersion(IADMDialog dialog);

// Whether the rectangle lies on the display: touching or overlapping it on
// every side, and meeting it in more than a single point.
bool IsOnDisplay(const ADMRect& rect, const ADMRect& display);
