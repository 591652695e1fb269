#pragma once

// The colour picker's preference keys: its dialog position (a position
// base: ".top", ".left", ".bottom", ".right", 16-bit each), the component
// it shows and the kind of picker (int32, popup index: 0 the plug-in's own
// picker, 1 the host's; 0 when missing). Internal linkage: each source that
// includes the header has its own copies.

constexpr const char kPickerDialogPositionPrefStr[] = "ColorPicker.PositionDLOG";
constexpr const char kPickerDialogComponentPrefStr[] = "ColorPicker.Component";
constexpr const char kPickerDialogTypePrefStr[] = "ColorPicker.PickerType";
