/*
 * Runs CTransparentColorIF over tiny images held in vectors and checks the mask bytes it leaves.
 * The helper's image records point into those vectors, so the tests set pixels and read results
 * directly. One test pins the comparison with the key colour, the other how the source and
 * destination rectangles pair up.
 */
#include "CTransparentColorIF.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using qelTypes::TImageRect;
using qelTypes::VRect;

// An interlaced 8-bit block of `planes` planes.
TImageRect block(std::vector<uint8_t>& data, int width, int height, int planes)
{
    // The record keeps a raw pointer into this vector, so the vector must outlive it and must not
    // be resized afterwards.
    data.assign(size_t(width) * height * planes, 0);
    TImageRect r{};
    r.version = 2;
    r.bounds = VRect{0, 0, height, width};
    r.loPlane = 0;
    r.hiPlane = int16_t(planes - 1);
    r.colBytes = planes;
    r.rowBytes = int64_t(width) * planes;
    r.planeBytes = 1;
    r.data = data.data();
    return r;
}

TEST(TransparentColor, MarksEveryPixelThatDiffersFromTheKeyInSomePlane)
{
    struct Case {
        const char* what;
        uint8_t pixel[3];
        uint8_t maskBefore;
        uint8_t maskAfter;
    };
    const Case cases[] = {
        {"the key colour stays transparent", {10, 20, 30}, 0, 0},
        {"two planes equal, the third differs", {10, 20, 31}, 0, 255},
        {"the first plane differs", {11, 20, 30}, 0, 255},
        {"a mask byte already set is kept", {10, 20, 30}, 9, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTransparentColorIF filter;
        const char key[3] = {10, 20, 30};
        std::memcpy(filter.GetFilterDataAddr(), key, 3);
        std::vector<uint8_t> s, m;
        TImageRect src = block(s, 2, 1, 3), mask = block(m, 2, 1, 1);
        // The pixel of the case at column 1, the key at column 0.
        std::memcpy(&s[0], key, 3);
        // With three interlaced planes, column 1 starts at byte 1 * 3 = 3.
        std::memcpy(&s[3], c.pixel, 3);
        m[1] = c.maskBefore;
        VRect sr{0, 0, 1, 2}, dr{0, 0, 1, 2};
        EXPECT_EQ(filter.Filter(&src, &mask, &sr, &dr), 0);
        EXPECT_EQ(m[0], 0);
        EXPECT_EQ(m[1], c.maskAfter);
    }
}

TEST(TransparentColor, WorksWithinTheRectanglesGivenAndNothingForAnEmptyOne)
{
    CTransparentColorIF filter;
    filter.GetFilterDataAddr()[0] = char(200);
    std::vector<uint8_t> s, m;
    TImageRect src = block(s, 4, 3, 1), mask = block(m, 4, 3, 1);
    // All source pixels differ from the key 200, so the rectangles alone decide which mask bytes
    // become 255.
    std::fill(s.begin(), s.end(), uint8_t(1));
    // The source's pixel (2, 1) against the mask's (0, 0), one pixel.
    VRect sr{1, 2, 2, 3}, dr{0, 0, 1, 1};
    EXPECT_EQ(filter.Filter(&src, &mask, &sr, &dr), 0);
    EXPECT_EQ(m, (std::vector<uint8_t>{255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    VRect empty{1, 1, 1, 3};
    // Clearing the 255 left by the first call makes a mark set by either call below visible.
    std::fill(m.begin(), m.end(), uint8_t(0));
    EXPECT_EQ(filter.Filter(&src, &mask, &sr, &empty), 0);
    EXPECT_EQ(filter.FilterVec(&src, &mask, &sr, &dr), 0);
    EXPECT_EQ(m, std::vector<uint8_t>(12, 0));
}

} // namespace
