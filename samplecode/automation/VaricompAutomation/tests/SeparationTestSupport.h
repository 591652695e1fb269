#pragma once

// Builders shared by the separation model's tests.

#include "CCurveKinds.h"
#include "CNewDataController.h"
#include "CSepFilterHSB.h"
#include "CSeparation.h"
#include "CSeparationItem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace septest {

constexpr uint32_t kHSB = QelFourCC("sHSB");

inline std::vector<char> streamOf(CSeparation& set)
{
    std::vector<char> bytes(set.GetStreamSize());
    int used = 0;
    EXPECT_EQ(set.SaveToStreamOffset(bytes.data(), &used), 0);
    EXPECT_EQ(used, int(bytes.size()));
    return bytes;
}

inline uint32_t be32(const std::vector<char>& b, size_t at)
{
    const auto* p = reinterpret_cast<const uint8_t*>(b.data() + at);
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

inline void putBe32(std::vector<char>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (24 - 8 * i)) & 0xFF);
}

inline CSeparationItem* addItem(CSeparation& set, const char* name, uint8_t r, uint8_t g, uint8_t b)
{
    CSeparationItem* item = set.NewItem(nullptr);
    item->SetName(name);
    const uint8_t c[4] = {r, g, b, 0};
    item->SetColorBase(c, 0);
    return item;
}

// A set of two items, the second with an HSB filter carrying a name, a mode,
// an intensity and a changed saturation curve.
inline void fill(CSeparation& set)
{
    const unsigned char name[] = "\x06"
                                 "Design";
    set.SetName(name);
    CSeparationItem* a = addItem(set, "Sep 1", 0, 0, 255);
    a->SetOpacity(80);
    a->SetContrast(40);
    CSeparationItem* b = addItem(set, "Sep 2", 20, 200, 30);
    b->SetSpotColor(1);
    b->SetAutomatic(1);
    b->SetVisible(0);
    auto* f = static_cast<CSepFilterHSB*>(b->NewFilter(kHSB));
    f->SetName("Auto HSB");
    f->SetMode(2);
    f->SetIntensity(-60);
    f->GetCurveSaturation()->Reset(3, nullptr);
    f->GetCurveHue()->LockAdd();
}

} // namespace septest
