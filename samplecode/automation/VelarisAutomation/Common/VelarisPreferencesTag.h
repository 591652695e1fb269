#pragma once

// The mask plug-in's preference keys, in its preference file.

// Path of the proof curve file (UTF-8); empty when unset.
#define kVelarisProofCurvePathPrefStr "Production.Curve.Path"
// Eyedropper size 1, 3, 5 or 10; 1 by default.
#define kVelarisDropperSizeStr "Dropper.Size"
// Whether previews draw tile by tile; false by default.
#define kVelarisDrawTileEnableStr "Interface.DrawTileEnable"
#define kVelarisOriginalPreviewModeEnableStr "Interface.OriginalPreviewMode"
#define kVelarisSeparationPreviewModeEnableStr "Interface.SeparationPreviewMode"
#define kVelarisPreferencesPositionDLOGStr "Interface.Preferences.PositionDLOG"
#define kVelarisContrastPositionDLOGStr "Interface.Contrast.PositionDLOG"
#define kVelarisAutomaticPositionDLOGStr "Interface.Automatic.PositionDLOG"
#define kVelarisExportPositionDLOGStr "Interface.Export.PositionDLOG"
// Index of the colour picker the plug-in uses (0 its own, 1 the host's).
#define kVelarisPickerTypePrefStr "ColorPicker.PickerType"
