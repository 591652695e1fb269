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
