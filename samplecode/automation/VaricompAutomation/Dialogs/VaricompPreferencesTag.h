#pragma once

// The separation plug-in's preference keys, in its preference file, with
// their defaults where a reader needs one.

#include <cstdint>

namespace {

// The kind of a new filter (index into the filter kinds); 11 by default.
[[maybe_unused]] constexpr const char* kVaricompAutoDefaultFilterPrefStr = "Default.Filter";
// The production curve file (UTF-8); empty when unset.
[[maybe_unused]] constexpr const char* kVaricompAutoProofCurvePathPrefStr = "Production.Curve.Path";
// The eyedroppers' size; 1 by default.
[[maybe_unused]] constexpr const char* kVaricompAutoDropperSizeStr = "Dropper.Size";
// The previews' menu entries (0 to 9); 0 and 4 by default.
[[maybe_unused]] constexpr const char* kVaricompOriginalPreviewModeEnableStr = "Interface.OriginalPreviewMode";
[[maybe_unused]] constexpr const char* kVaricompSeparationPreviewModeEnableStr = "Interface.SeparationPreviewMode";
// Whether the original preview draws tile by tile; false by default.
[[maybe_unused]] constexpr const char* kVaricompAutoDrawTileEnableStr = "Interface.DrawTileEnable";
// Dialog positions.
[[maybe_unused]] constexpr const char* kVaricompAutoPreferencesPositionDLOGStr = "Interface.Preferences.PositionDLOG";
[[maybe_unused]] constexpr const char* kVaricompAutoContrastPositionDLOGStr = "Interface.Contrast.PositionDLOG";
[[maybe_unused]] constexpr const char* kVaricompAutoAutomaticPositionDLOGStr = "Interface.Automatic.PositionDLOG";
[[maybe_unused]] constexpr const char* kVaricompAutoExportPositionDLOGStr = "Interface.Export.PositionDLOG";

constexpr uint32_t kVaricompOriginalPreviewModeDefault = 0;
constexpr uint32_t kVaricompSeparationPreviewModeDefault = 4;

} // namespace
