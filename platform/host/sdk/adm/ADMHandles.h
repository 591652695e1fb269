#pragma once

// The handles of the dialog manager as the plug-ins' wrapper classes name
// them: the toolkit's windows and the dialog manager's own records, and the
// host's 16-bit rectangle and point.

#include "IADM.h"

class wxControl;
class wxDialog;
class qelADMList;
class qelADMEntry;
class NDrawer;
struct qelADMTracker;
struct qelADMNotifier;

typedef wxControl* IADMItem;
typedef wxDialog* IADMDialog;
typedef qelADMList* IADMList;
typedef qelADMEntry* IADMEntry;
typedef NDrawer* IADMDrawer;
typedef qelADMTracker* IADMTracker;
typedef qelADMNotifier* IADMNotifier;
typedef ADMRect IASRect;
typedef ADMPoint IASPoint;
