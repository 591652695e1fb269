/*
 * Fills the one colour set and drawing matrix that the panes share, from the host's interface
 * brightness, on first use. The user count drives it: _init loads the set when the count is 0 and
 * then raises it, and the getters and SetMatrix pass through _ensure first, so no colour is handed
 * out before a set is loaded. An unrecognised brightness name ends in skin 0, as a failed query
 * does.
 */
#include "GlobalsADMItem.h"

#include "PSApplicationInfo.h"

#include <cstring>

namespace {

struct Grey {
    uint8_t r, g, b;
};

constexpr Grey g(uint8_t v)
{
    return {v, v, v};
}

// Part by part, as byte values; skin 0 (standard), 1 (light grey), 2 (medium
// grey), 3 (dark grey).
constexpr Grey kSets[4][GlobalsADMItem::kPartCount] = {
    {g(255), g(214), g(127), g(70),  g(139), g(232), g(127), g(55),  g(100), g(167),          g(0),
     g(158), g(122), g(0),   g(128), g(238), g(158), g(147), g(198), g(145), {183, 205, 249}, g(136),
     g(255), g(253), g(234), g(121), g(151), g(169), g(161), g(0)},
    {g(255), g(184), g(100), g(63),  g(124), g(212), g(110), g(49),  g(81),  g(140),          g(0),
     g(127), g(89),  g(0),   g(111), g(227), g(127), g(108), g(164), g(125), {165, 182, 218}, g(104),
     g(246), g(231), g(190), g(89),  g(125), g(140), g(134), g(0)},
    {g(255),         g(83), g(58),  g(163), g(120), g(106), g(131), g(41), g(40), g(56),
     g(0),           g(56), g(39),  g(0),   g(97),  g(48),  g(56),  g(40), g(70), g(55),
     {89, 102, 120}, g(48), g(145), g(116), g(99),  g(39),  g(50),  g(63), g(56), g(255)},
    {g(255),        g(52), g(38),  g(146), g(95), g(69), g(112), g(25), g(20), g(30),
     g(0),          g(38), g(17),  g(0),   g(80), g(33), g(38),  g(25), g(43), g(27),
     {75, 83, 103}, g(22), g(105), g(78),  g(62), g(17), g(30),  g(38), g(30), g(255)},
};

constexpr uint16_t stored(uint8_t v)
{
    // 127 becomes 127 x 256 + 255 = 32767 and 255 becomes 65535, the top of the range; 0 becomes
    // 255, so black is stored slightly above zero.
    return uint16_t(v * 256 + 255);
}

int skinOfBrightness()
{
    char name[256] = {};
    try {
        if (PSApplicationUIBrightnessLevel(name, sizeof name) != 0)
            return 0;
    } catch (...) {
        // A host that throws instead of answering a code: its standard look.
        return 0;
    }
    // Ends the text inside the buffer even if the host filled all of it, as strcmp reads on to a
    // NUL.
    name[sizeof name - 1] = 0;
    if (std::strcmp(name, "kPanelBrightnessDarkGray") == 0)
        return 3;
    if (std::strcmp(name, "kPanelBrightnessMediumGray") == 0)
        return 2;
    if (std::strcmp(name, "kPanelBrightnessLightGray") == 0)
        return 1;
    return 0;
}

} // namespace

void GlobalsADMItem::_load(int skin)
{
    for (int part = 0; part < kPartCount; ++part) {
        const Grey& v = kSets[skin][part];
        sItemPartRGBColor[part] = {stored(v.r), stored(v.g), stored(v.b)};
    }
    sItemPartSkin = skin;
}

void GlobalsADMItem::_init()
{
    // Once the count has fallen back to 0, the next user reads the brightness again and resets the
    // matrix to identity.
    if (sItemPartInit == 0) {
        _load(skinOfBrightness());
        sItemMatrix = {1, 0, 0, 1, 0, 0};
    }
    ++sItemPartInit;
}

int GlobalsADMItem::Skin()
{
    _ensure();
    return sItemPartSkin;
}

const ADMRGBColor* GlobalsADMItem::ColorPart(int part)
{
    _ensure();
    if (part < 0 || part >= kPartCount)
        part = 0;
    // Points into the shared table, so a later load changes the colours behind a pointer that was
    // kept.
    return &sItemPartRGBColor[part];
}

float GlobalsADMItem::ScaleX()
{
    _ensure();
    return sItemMatrix.a;
}

float GlobalsADMItem::ScaleY()
{
    _ensure();
    return sItemMatrix.d;
}

void GlobalsADMItem::SetMatrix(const ADMRealMatrix& matrix)
{
    // Must come before the assignment: with the count still at 0, the next _init would write
    // identity over the new matrix.
    _ensure();
    sItemMatrix = matrix;
}

const ADMRealMatrix& GlobalsADMItem::Matrix()
{
    _ensure();
    return sItemMatrix;
}
