#include "UColorDelta.h"

#include "CStConvertColor.h"
#include "UColorDifferences.h"

#include <cmath>
#include <cstring>

short UColorDelta::sMethod = 0;

float UColorDelta::CalculateDeltaPow(double L1, double a1, double b1, double L2, double a2, double b2)
{
    const float l1 = static_cast<float>(L1), A1 = static_cast<float>(a1), B1 = static_cast<float>(b1);
    const float l2 = static_cast<float>(L2), A2 = static_cast<float>(a2), B2 = static_cast<float>(b2);
    switch (sMethod) {
    case 0: {
        const float dl = l1 - l2, da = A1 - A2, db = B1 - B2;
        return dl * dl + da * da + db * db;
    }
    case 1:
        return UColorDifferences::CMC_without_sqrt(l1, A1, B1, l2, A2, B2, 1, 1);
    case 2:
        return UColorDifferences::CMC_without_sqrt(l1, A1, B1, l2, A2, B2, 2, 1);
    case 3:
        return UColorDifferences::CIE94_without_sqrt(l1, A1, B1, l2, A2, B2, false);
    case 4:
        return UColorDifferences::CIE94_without_sqrt(l1, A1, B1, l2, A2, B2, true);
    default:
        return 0.0f;
    }
}

namespace {

constexpr short kLab = 3;

// L*, a*, b* of a Lab triple of the depth.
void labNumbers(const unsigned char* c, double out[3])
{
    out[0] = std::floor(c[0] * 100.0 / 255.0 + 0.5);
    out[1] = c[1] - 128.0;
    out[2] = c[2] - 128.0;
}
void labNumbers(const unsigned short* c, double out[3])
{
    out[0] = std::floor(c[0] * 100.0 / 65535.0 + 0.5);
    out[1] = c[1] / 257.0 - 128.0;
    out[2] = c[2] / 257.0 - 128.0;
}
void labNumbers(const float* c, double out[3])
{
    out[0] = c[0];
    out[1] = c[1];
    out[2] = c[2];
}

template <typename T> float deltaPow(const T* color1, short space1, const T* color2, short space2)
{
    T one[4], two[4];
    std::memcpy(one, color1, sizeof one);
    std::memcpy(two, color2, sizeof two);
    // A failed conversion leaves the copy as it was: the colour is then
    // compared as given, as the service's own failure answer would.
    if (space1 != kLab)
        CStConvertColor::ConvertColor(one, space1, kLab, nullptr, nullptr, 3, -1, nullptr, -1, -1, false, -1,
                                      nullptr);
    if (space2 != kLab)
        CStConvertColor::ConvertColor(two, space2, kLab, nullptr, nullptr, 3, -1, nullptr, -1, -1, false, -1,
                                      nullptr);
    double p[3], q[3];
    labNumbers(one, p);
    labNumbers(two, q);
    return UColorDelta::CalculateDeltaPow(p[0], p[1], p[2], q[0], q[1], q[2]);
}

} // namespace

float UColorDelta::CalculateDeltaPow(const unsigned char* c1, short s1, const unsigned char* c2, short s2)
{
    return deltaPow(c1, s1, c2, s2);
}
float UColorDelta::CalculateDeltaPow(const unsigned short* c1, short s1, const unsigned short* c2, short s2)
{
    return deltaPow(c1, s1, c2, s2);
}
float UColorDelta::CalculateDeltaPow(const float* c1, short s1, const float* c2, short s2)
{
    return deltaPow(c1, s1, c2, s2);
}
float UColorDelta::CalculateDelta(const unsigned char* c1, short s1, const unsigned char* c2, short s2)
{
    return std::sqrt(deltaPow(c1, s1, c2, s2));
}
float UColorDelta::CalculateDelta(const unsigned short* c1, short s1, const unsigned short* c2, short s2)
{
    return std::sqrt(deltaPow(c1, s1, c2, s2));
}
float UColorDelta::CalculateDelta(const float* c1, short s1, const float* c2, short s2)
{
    return std::sqrt(deltaPow(c1, s1, c2, s2));
}
