// A colour converter for filter tests: converts blocks pixel by pixel by
// the fixed formulas of CStConvertColor, or fails on demand, counting calls.
#pragma once

#include "CStConvertColor.h"

namespace filtertest {

using qelTypes::TImageRect;

class FormulaConverter : public CStConvertColor {
public:
    bool fail = false;
    int calls = 0;

protected:
    bool CustomConvertImage(TImageRect* image, short from, short to, const char*, const char*, short, char,
                            const char*, char, char, bool, char, const unsigned char*) override
    {
        ++calls;
        if (fail)
            return false;
        const int h = image->bounds.bottom - image->bounds.top, w = image->bounds.right - image->bounds.left;
        const int n = image->hiPlane - image->loPlane + 1;
        const int m = to == 2 ? 4 : to == 4 ? 1 : 3; // samples of the result
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* p = static_cast<uint8_t*>(image->data) + y * image->rowBytes + x * image->colBytes;
                unsigned char c[4] = {};
                for (int k = 0; k < n; ++k)
                    c[k] = p[k * image->planeBytes];
                if (!CustomConvertColor(c, from, to, nullptr, nullptr, 0, 0, nullptr, 0, 0, false, 0, nullptr))
                    return false;
                for (int k = 0; k < m; ++k)
                    p[k * image->planeBytes] = c[k];
            }
        return true;
    }
};

} // namespace filtertest
