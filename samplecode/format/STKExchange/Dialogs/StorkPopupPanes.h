#pragma once

// The list popups of the Vodiv dialogs: drop fractions (strings 16030 to
// 16033) and screen circumferences (16040 to 16055). Each is a popup pane
// made over its item with no entry of its own chosen; the dialog fills the
// list and acts on a choice (the record changes, the refresh, the field
// beside the popup activated), so the panes only keep the item's pane
// behaviour. The halftone popups of the raster dialog are filled by
// FillPopupHalftoneShape and FillPopupHalftoneThreshold.

#include "PopupPanes.h"

class StorkListPopupPane : public PopupPane {
public:
    StorkListPopupPane(qelADMItemSuite& suite, IADMItem item) : PopupPane(suite, item, -1) {}
};

class DropPopupPane : public StorkListPopupPane {
    using StorkListPopupPane::StorkListPopupPane;
};
class RepeatPopupPane : public StorkListPopupPane {
    using StorkListPopupPane::StorkListPopupPane;
};
class PatternDropPopupPane : public StorkListPopupPane {
    using StorkListPopupPane::StorkListPopupPane;
};
using EngraverDropPopupPane = PatternDropPopupPane;
using PlotterDropPopupPane = PatternDropPopupPane;
using EngraverRepeatPopupPane = RepeatPopupPane;

// The string lists of the dialogs.
namespace storkstrings {
constexpr long kFileTypes = 16010, kOutputTypes = 16020, kRepeats = 16040, kPlotModes = 16060,
               kHalftoneShapes = 16070, kThresholds = 16080;
constexpr int kFileTypeCount = 5, kOutputTypeCount = 6, kRepeatCount = 16, kPlotModeCount = 4,
              kThresholdCount = 3;
} // namespace storkstrings
