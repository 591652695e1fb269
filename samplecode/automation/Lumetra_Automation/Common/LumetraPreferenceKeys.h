#pragma once

// The keys of the simulation dialog's preferences in the plug-in's
// preference file, spelt as the files already written hold them (the
// default scale's key keeps its "Deafult"). The square size and colours
// feed the checker layer's messages 17307 to 17309.

inline constexpr const char* kLumetraSquareSizeValuePrefStr = "Simulation.Square.Size.Value";
inline constexpr const char* kLumetraSquareSizeUnitsPrefStr = "Simulation.Square.Size.Units";
inline constexpr const char* kLumetraSquareColor1PrefStr = "Simulation.Square.Color1.FilterColor";
inline constexpr const char* kLumetraSquareColor2PrefStr = "Simulation.Square.Color2.FilterColor";
inline constexpr const char* kLumetraDefautScaleValuePrefStr = "Simulation.Deafult.Scale.Value";
inline constexpr const char* kLumetraGridRGBColorPrefStr = "Simulation.Grid.Color";
inline constexpr const char* kLumetraPreferencesPositionDLOGStr = "Interface.Preferences.PositionDLOG";
inline constexpr const char* kLumetraRealSizePositionDLOGStr = "Interface.RealSize.PositionDLOG";
inline constexpr const char* kLumetraNewPanelPositionDLOGStr = "Interface.NewPanel.PositionDLOG";
inline constexpr const char* kLumetraNewPanelInformationStr = "Interface.NewPanel.Information";
inline constexpr const char* kLumetraDrawTileEnableStr = "Interface.DrawTileEnable";
inline constexpr const char* kLumetraTilerunPrefStr = "Interface.Tilerun";
inline constexpr const char* kLumetraPreviewScreenPrefStr = "Interface.PreviewScreen";
