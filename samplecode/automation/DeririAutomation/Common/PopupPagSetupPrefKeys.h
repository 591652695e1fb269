#pragma once

// The preference keys of the page-setup presets popup: the user's own page
// presets under "General.CustomPage", composed as base + "." + sub-key
// (the count, then per preset its title and sizes). Internal linkage: each
// source that includes the header has its own copies.

constexpr const char kPopupPagSetupCfgPrefStr[] = "General.CustomPage";
constexpr const char kPopupPagSetupCfgPrefStr_count[] = "count";
constexpr const char kPopupPagSetupCfgPrefStr_page[] = "page";
constexpr const char kPopupPagSetupCfgPrefStr_title[] = "title";
constexpr const char kPopupPagSetupCfgPrefStr_widthSize[] = "widthSize";
constexpr const char kPopupPagSetupCfgPrefStr_widthUnits[] = "widthUnits";
constexpr const char kPopupPagSetupCfgPrefStr_heightSize[] = "heightSize";
constexpr const char kPopupPagSetupCfgPrefStr_heightUnits[] = "heightUnits";
