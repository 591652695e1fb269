#pragma once

// The repeat and rapport dialogs over the displays: the dialog covers the
// main display, or the main and the second display together (the second
// one at the main one's height when it is taller); its designed size
// becomes its minimum. Spanning a second display to the left, every item
// moves right by the main display's left within the dialog, so that the
// controls stay on the main display (the banner item, when named, once
// more). Without a main display the dialog keeps its designed bounds.
// Answers the displays relative to the dialog.

#include "UDialogDisplays.h"

class qelADMDialogSuite5;
class qelADMItemSuite;
class wxDialog;

TDialogDisplays CoverRepeatDialogDisplays(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, wxDialog* dialog,
                                          long bannerItem);
