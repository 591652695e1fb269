#pragma once

// The message and command numbers the panels of the main colorations dialog
// talk on, with the data each one carries. Messages are delivered at once,
// on the host's thread, to every listener whose listening is on, in the
// order the listeners were added; a pane switches its own listening off
// while it broadcasts, so it never hears itself. Data are raw pointers:
// `int32_t*` for indices, codes and kinds unless said otherwise.
//
// Every pane class starts at the pane framework's default numbers (the
// kFrame... block at the end) and the group that builds it renumbers them
// into the group's own range:
//   17100..17124          colorations list, its view group, its buttons, the main dialog
//   17200..17226          colour library panel and its view groups
//   17312..17322, 17501   coloration preview group and coloration items list
//   17400..17450          colour library list, search bar, library view group's panes
//   17500..17701          main dialog: page setup, preferences, colour value text
//   17900, 17901          commands between the items list and the library list
//   17950..17953          colour-space requests of the library space button
//
// One number may carry different data on different channels: 17123 carries
// a TViewItemInfo* into the colorations list (the end of an in-place edit)
// and an NColoration* on the preview's channel. A handler must know which
// channel it listens to and never mix the two.

#include <cstdint>

namespace colorationspanels {

// ---- colorations list, its view group and buttons ----
constexpr int32_t kMsgListScrollH = 17100;        // int32_t* position, from the scroll bar
constexpr int32_t kMsgListScrollV = 17101;        // int32_t* position, from the scroll bar
constexpr int32_t kMsgListMinimumH = 17102;       // int32_t* value, to the scroll bar
constexpr int32_t kMsgListMinimumV = 17103;       // int32_t* value
constexpr int32_t kMsgListMaximumH = 17104;       // int32_t* value
constexpr int32_t kMsgListMaximumV = 17105;       // int32_t* value
constexpr int32_t kMsgListPageH = 17106;          // int32_t* value
constexpr int32_t kMsgListPageV = 17107;          // int32_t* value
constexpr int32_t kMsgListStepH = 17108;          // int32_t* value
constexpr int32_t kMsgListStepV = 17109;          // int32_t* value
constexpr int32_t kMsgMultiPageSetup = 17110;     // none: page setup of the selected colorations
constexpr int32_t kMsgColorationCommand = 17111;  // int32_t* command code (kCommand...)
constexpr int32_t kMsgSynchronize = 17112;        // int32_t* kind: 0 by name, 1 by colour
constexpr int32_t kMsgCardsLayoutFile = 17113;    // std::string* path (UTF-8, byte-order mark)
constexpr int32_t kMsgSelectIndex = 17114;        // int32_t* index: select it and show it
constexpr int32_t kMsgDeselectItems = 17115;      // none: deselect every item of the items list
constexpr int32_t kMsgCurrentColoration = 17116;  // NColoration* or null: single or no selection
constexpr int32_t kMsgSelectionCount = 17117;     // int32_t* signed change of the selected count
constexpr int32_t kMsgStartEdit = 17118;          // TViewItemInfo*: start the in-place editor
constexpr int32_t kMsgColorationsShown = 17119;   // NColorations*: shown or changed in size
constexpr int32_t kMsgRedrawList = 17120;         // ignored: redraw the colorations list
constexpr int32_t kMsgColorationsDeleted = 17121; // NColorations*
constexpr int32_t kMsgColorationsAdded = 17122;   // NColorations*
constexpr int32_t kMsgColorationEdited = 17123;   // TViewItemInfo* (list) / NColoration* (preview)
constexpr int32_t kMsgColorationLayout = 17124;   // CLayout*: the coloration layout was replaced

// Command codes of 17111 (3, 5, 7 and 9 do nothing).
constexpr int32_t kCommandNew = 0;
constexpr int32_t kCommandDuplicate = 1;
constexpr int32_t kCommandDelete = 2;
constexpr int32_t kCommandSort = 4;
constexpr int32_t kCommandInformation = 6;
constexpr int32_t kCommandHueSaturation = 8;
constexpr int32_t kCommandImport = 10;
constexpr int32_t kCommandExportFirst = 11; // 11 to 14: exports
constexpr int32_t kCommandExportLast = 14;

// ---- colour library panel and its view groups ----
constexpr int32_t kMsgNewLibrary = 17200;       // std::string* template path
constexpr int32_t kMsgOpenLibrary = 17201;      // std::string* path (library, swatch, text or XML)
constexpr int32_t kMsgShowLibrary = 17202;      // uint32_t* library id (0: none)
constexpr int32_t kMsgCopyLibrary = 17203;      // std::string* path: copy with records, open it
constexpr int32_t kMsgCopyLibraryEmpty = 17204; // std::string* path: copy without records
constexpr int32_t kMsgCloseLibrary = 17205;     // none
constexpr int32_t kMsgReloadShared = 17206;     // none
constexpr int32_t kMsgLibraryLayout = 17207;    // std::string* layout file path
constexpr int32_t kMsgViewRequestFirst = 17208; // 17208..17215: pair {view group, data of 17200..17207}
constexpr int32_t kMsgViewRequestLast = 17215;
constexpr int32_t kMsgLibraryOpened = 17217;        // CColorLibraryViewData*
constexpr int32_t kMsgShowInGroup = 17218;          // CColorLibraryViewData* or null
constexpr int32_t kMsgLibraryClosing = 17219;       // CColorLibraryViewData*
constexpr int32_t kMsgLibraryLayoutChanged = 17220; // CColorLibraryViewData*
constexpr int32_t kMsgActiveLibraryView = 17221;    // view group or null
constexpr int32_t kMsgFieldSearchEnded = 17222;     // view group
constexpr int32_t kMsgRefreshSearchBar = 17224;     // none
constexpr int32_t kMsgFitLibraryPanel = 17225;      // none
constexpr int32_t kMsgToggleLibraryPanel = 17226;   // none

// ---- coloration preview group and items list ----
constexpr int32_t kMsgItemSelected = 17312;       // int32_t* index
constexpr int32_t kMsgItemDeselected = 17313;     // int32_t* index
constexpr int32_t kMsgItemDoubleClick = 17314;    // TViewItemInfo*; no panel acts on it
constexpr int32_t kMsgColorationOptions = 17315;  // none: a coloration's lock or options changed
constexpr int32_t kMsgCurrentDataChanged = 17318; // NColorationItem* or null
constexpr int32_t kMsgColorationItems = 17319;    // none: a coloration's items changed
constexpr int32_t kMsgProofingOn = 17321;         // NColoration* or null
constexpr int32_t kMsgProofingOff = 17322;        // NColoration* or null

// ---- colour library list, search bar, library view group ----
constexpr int32_t kMsgLibraryScrollH = 17400;   // int32_t* position
constexpr int32_t kMsgLibraryScrollV = 17401;   // int32_t* position
constexpr int32_t kMsgLibraryBarsFirst = 17402; // 17402..17409: as 17102..17109
constexpr int32_t kMsgLibraryBarsLast = 17409;
constexpr int32_t kMsgLibraryCommand = 17411;       // int32_t* command (kLibrary...)
constexpr int32_t kMsgSearchFieldChosen = 17412;    // char* field name
constexpr int32_t kMsgSearchField = 17413;          // char* field name
constexpr int32_t kMsgSearchAll = 17414;            // uint8_t* flag
constexpr int32_t kMsgActiveLibrary = 17415;        // CVDBMarked* or null (single mode)
constexpr int32_t kMsgActiveLibraryAll = 17416;     // CVDBMarked* or null (search-all mode)
constexpr int32_t kMsgSearchAllLibraries = 17417;   // {int32_t count; libraries, active first, at most 64}
constexpr int32_t kMsgSearchAllLibraries2 = 17418;  // as 17417; no panel sends it
constexpr int32_t kMsgSearchAgain = 17419;          // none
constexpr int32_t kMsgConvertToWorking = 17420;     // int16_t* space code; no panel sends it
constexpr int32_t kMsgColorToGradient = 17421;      // none
constexpr int32_t kMsgGradientToColor = 17422;      // none
constexpr int32_t kMsgSortByField = 17423;          // int32_t* field number (low 16 bits used)
constexpr int32_t kMsgClearSearch = 17424;          // none
constexpr int32_t kMsgShownSetRebuilt = 17425;      // none
constexpr int32_t kMsgSearchTextChanged = 17426;    // char* text
constexpr int32_t kMsgFindText = 17427;             // char* text
constexpr int32_t kMsgSearchColorChanged = 17428;   // four floats (Lab) or null
constexpr int32_t kMsgFindColor = 17429;            // four floats (Lab) or null (ends it)
constexpr int32_t kMsgRecordSelected = 17431;       // int32_t* position (-1 none)
constexpr int32_t kMsgRecordDeselected = 17432;     // int32_t* position; no panel acts on it
constexpr int32_t kMsgRecordSelectionCount = 17433; // int32_t* signed change
constexpr int32_t kMsgLibraryStartEdit = 17434;     // item information: start the editor
constexpr int32_t kMsgLibraryContainer = 17435;     // CVDBMarked* or null
constexpr int32_t kMsgShownSetChanged = 17436;      // CVDBMarked*
constexpr int32_t kMsgTextSearchEmpty = 17437;      // none
constexpr int32_t kMsgLibraryLayoutOf = 17438;      // CLayout*
constexpr int32_t kMsgLibraryFillLayout = 17439;    // CLayoutFillData*
constexpr int32_t kMsgRecordAdded = 17440;          // int32_t* position; no panel acts on it
constexpr int32_t kMsgClipboardFilled = 17441;      // int32_t* position
constexpr int32_t kMsgLibraryRelay = 17442;         // int32_t*: relayed to the panel's listeners
constexpr int32_t kMsgRecordsPasted = 17443;        // int32_t*; no panel acts on it
constexpr int32_t kMsgRecordsDuplicated = 17444;    // int32_t*; no panel acts on it
constexpr int32_t kMsgRecordsDeleted = 17445;       // int32_t*; no panel acts on it
constexpr int32_t kMsgLibraryFieldEdited = 17446;   // item information
constexpr int32_t kMsgLibraryListTarget = 17447;    // the list
constexpr int32_t kMsgItemsReorder = 17448;         // uint8_t* (bool): no settings password in force
constexpr int32_t kMsgLibraryConverted = 17449;     // none
constexpr int32_t kMsgLibraryViewGrid = 17450;      // integer*: rows bits 0-15, columns 16-31

// Library commands of 17411.
constexpr int32_t kLibraryNew = 0, kLibraryCut = 1, kLibraryCopy = 2, kLibraryCopyAdding = 3,
                  kLibraryPaste = 4, kLibraryDuplicate = 5, kLibraryDelete = 6, kLibraryImport = 8,
                  kLibraryExport = 9, kLibraryLock = 11, kLibraryUnlock = 12, kLibrarySpotStart = 14,
                  kLibrarySpotStop = 15, kLibraryStripes = 17, kLibraryAddMeasured = 99;

// ---- main dialog ----
constexpr int32_t kMsgPageFrameShown = 17500;    // uint8_t* flag
constexpr int32_t kMsgItemsExtend = 17501;       // int64_t* direction: 0 extend, 3 collapse
constexpr int32_t kMsgPageFrameColor = 17502;    // three uint16_t RGB values
constexpr int32_t kMsgColorValue = 17600;        // colour value record
constexpr int32_t kMsgExportConfig = 17650;      // TExportColorationConfig*
constexpr int32_t kMsgColorComposition = 17700;  // int16_t* composition
constexpr int32_t kMsgRepeatPreviewMode = 17701; // int32_t* mode (0, 1 or 2)

// ---- commands (ObeyCommand) ----
constexpr int32_t kCmdApplyLibraryColor = 17900; // CDataContainer* holding one library record
constexpr int32_t kCmdSendFirstRecord = 17901;   // ignored

// ---- colour-space requests of the library space button ----
// Space codes are the host's colour modes (0 RGB, 2 CMYK, 3 Lab), with
// kInkSpaceFlag for a space given by an ink setting.
constexpr int32_t kMsgAssignSpace = 17950;  // int16_t* space code
constexpr int32_t kMsgConvertSpace = 17951; // int32_t*: low 16 bits current, high 16 target
constexpr int32_t kMsgConvertDepth = 17953; // int16_t* depth (8, 16 or 32)
constexpr int32_t kInkSpaceFlag = 0x4000;

// ---- the pane framework's default numbers the panels renumber ----
constexpr int32_t kFrameScrollFirst = 18020; // 18020..18029 value, min, max, page, step (h, v alternating)
constexpr int32_t kFrameScrollLast = 18029;
constexpr int32_t kFrameScrollTo = 18043;
constexpr int32_t kFrameDisclosure = 18056;
constexpr int32_t kFrameDataChanged = 18075;
constexpr int32_t kFrameEndEdit = 18076;
constexpr int32_t kFrameRedraw = 18100;
constexpr int32_t kFrameOffset = 18101;  // point of two int16_t, vertical first
constexpr int32_t kFrameInflate = 18102; // point of two int16_t, vertical first
constexpr int32_t kFrameBecameTarget = 18104;
constexpr int32_t kFramePush = 18150;
constexpr int32_t kFramePopupSelect = 18200;
constexpr int32_t kFrameMenuChoice = 18201; // in a list pane: select
constexpr int32_t kFrameDeselect = 18202;
constexpr int32_t kFrameSelectCount = 18203;
constexpr int32_t kFrameDoubleClick = 18204; // start of an in-place edit
constexpr int32_t kFrameColorValue = 18250;
constexpr int32_t kFrameComposition = 18251;
constexpr int32_t kFrameSetMenuID = 18265;
constexpr int32_t kFrameFillMenu = 18266;

// Keyboard commands pack the key in the high 16 bits and these modifier
// flags in the low 16 bits.
constexpr uint16_t kModShift = 0x20, kModCommand = 0x40, kModOption = 0x80, kModControl = 0x100,
                   kModCapsLock = 0x1000;

} // namespace colorationspanels
