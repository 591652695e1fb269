#pragma once

// The messages between the simulation dialog and its layers and panes, and
// the payload records they carry.

#include <cstdint>

namespace lumetramsg {

constexpr int32_t kCurrentPanel = 17213;   // CLumetraPanel*
constexpr int32_t kRedraw = 17300;
constexpr int32_t kRedrawAll = 17301;
constexpr int32_t kShowChecker = 17302;
constexpr int32_t kShowFill = 17303;
constexpr int32_t kShowFillHiQuality = 17304;
constexpr int32_t kSquareSize = 17307;     // TMeasure
constexpr int32_t kSquareColor1 = 17308;   // TColorMessage
constexpr int32_t kSquareColor2 = 17309;   // TColorMessage
constexpr int32_t kMeasuredLengths = 17310;
constexpr int32_t kPanelChanged = 17400;   // first of the panel changes, to 17414
constexpr int32_t kRapportInfo = 17100;    // qelTypes::TVRapportInfo
constexpr int32_t kRepeatInfo = 17101;     // qelTypes::TRepeatInfo

// The rest of the simulation dialog's vocabulary: the panel list, the
// tools, the bars and the views. Data as noted; "none" carries null.
constexpr int32_t kPanelCommand = 17211;    // int32_t: 0 new, 1 duplicate, 2 delete, 4 load, 5 save model
constexpr int32_t kSelectPanel = 17212;     // int32_t index, or -1
constexpr int32_t kEditPanelName = 17214;   // item information of a double click
constexpr int32_t kPanelListChanged = 17215; // the panel list (shown first, or a group changed)
constexpr int32_t kPanelDeleting = 17216;   // CLumetraPanel* about to go
constexpr int32_t kPanelAdded = 17217;      // CLumetraPanel*
constexpr int32_t kNewPanel = 17218;        // none: the user asked for a new panel
constexpr int32_t kPanelLines = 17219;      // CPIGridCreatorComponent::TCreation*, or null: abandoned
constexpr int32_t kRuleDrawn = 17305;       // two qelTypes::VPoint (from, to)
constexpr int32_t kRuleDragged = 17306;     // two qelTypes::VPoint
constexpr int32_t kEyedropperFirst = 17311; // to 17315: eyedropper records
constexpr int32_t kSampledColour = 17314;   // CPIEyedropperComponent::TSample*
constexpr int32_t kPanelChecked = 17401;    // CLumetraPanel*: made visible
constexpr int32_t kPanelUnchecked = 17402;  // CLumetraPanel*
constexpr int32_t kGridRedraw = 17403;      // rectangle to redraw
constexpr int32_t kTextureImage = 17406;    // the panel's texture image changed
constexpr int32_t kAllPanels = 17418;       // uint8_t: the settings apply to every panel
constexpr int32_t kToolArrow = 17500;       // none; 17501 move, 17502 rotate, 17503 scale
constexpr int32_t kToolMove = 17501;
constexpr int32_t kToolRotate = 17502;
constexpr int32_t kToolScale = 17503;
constexpr int32_t kToolRule = 17504;
constexpr int32_t kToolEyedropper = 17505;
constexpr int32_t kMultiplyColumns = 17506; // none; 17507 divide columns, 17508/17509 rows
constexpr int32_t kDivideColumns = 17507;
constexpr int32_t kMultiplyRows = 17508;
constexpr int32_t kDivideRows = 17509;
constexpr int32_t kShowMode0 = 17510;       // none; 17511, 17512 the other display modes
constexpr int32_t kShowMode1 = 17511;
constexpr int32_t kShowMode2 = 17512;
constexpr int32_t kZoom = 18001;            // double*
constexpr int32_t kScrollH = 18020;         // int32_t origin
constexpr int32_t kScrollV = 18021;         // int32_t origin
constexpr int32_t kRadioSelect = 18037;     // uint8_t: 1 on, 0 off
constexpr int32_t kSelectionColour = 18042; // ADMRGBColor*
constexpr int32_t kRuleResolution = 18080;  // double*
constexpr int32_t kRedrawViews = 18100;     // uint8_t handed to the views' invalidation
constexpr int32_t kMove = 18101;            // two int16_t (vertical, horizontal)
constexpr int32_t kGrow = 18102;            // two int16_t (vertical, horizontal)

} // namespace lumetramsg

// A length in a measure unit: 0 pixels, 1 points, 2 inches, 3 millimetres,
// 4 centimetres, 5 picas, 6 percent, 7 metres.
struct TMeasure {
    double value;
    int16_t unit;
};

// A colour as the colour messages carry it: the sender, the four bytes and
// their colour space (0 RGB, 2 CMYK, 4 grey).
struct TLumetraColorMessage {
    void* sender;
    const uint8_t* colour;
    int16_t space;
};
