#pragma once

// The test bundle's run of a synchronisation review dialog (16004 by name,
// 16005 by colour) as the colorations panel runs it, over the probe's
// coloration as edited one, a copy of it as prior one and a synchronised
// copy made here: item i gets the library name names[i] (none when empty)
// and, by colour, the colour of the next item. `state` tells afterwards, as
// "key=value;..." pairs: the rows and their states, the first row id, the
// height the dialog gives itself, the step between two rows, each
// row's texts ("channel|library|difference" joined by "/"), which edited
// items hold the library result ("1") or the prior item ("0"), and what the
// opener's listener and another listener heard of message 17123.

#include <qelsdk/SPPlugins.h>

#include <cstdint>
#include <string>
#include <vector>

class NColoration;
class qelADMDialogSuite5;
class qelADMItemSuite;

struct SyncInputs {
    std::vector<std::string> names;
    uint32_t notFound = 0;
    std::vector<int> lockedItems, disabledItems;
    bool lockColoration = false;
    int method = 0; // UColorDelta's
    float scale = 0; // the skin's vertical scale while the dialog runs; 0 keeps it
};

long runSync(SPPluginRef self, qelADMDialogSuite5& dialogs, qelADMItemSuite& items, long dialogID,
             NColoration& edited, const SyncInputs& in, std::string& state);
