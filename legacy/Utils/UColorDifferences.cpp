#include "UColorDifferences.h"

#include <cmath>

float UColorDifferences::CMC_without_sqrt(float L1, float a1, float b1, float L2, float a2, float b2, int l,
                                          int c)
{
    if (L1 == 0.0f && L2 == 0.0f)
        return 0.0f;
    const float C1 = std::sqrt(a1 * a1 + b1 * b1);
    const float C2 = std::sqrt(a2 * a2 + b2 * b2);
    float h1 = 0.0f;
    if (a1 != 0.0f || b1 != 0.0f) {
        h1 = std::atan2(b1, a1) * 57.29578f;
        while (h1 >= 360.0f)
            h1 -= 360.0f;
        while (h1 < 0.0f)
            h1 += 360.0f;
    }
    const double dL = static_cast<double>(L2 - L1);
    const double dC = static_cast<double>(C2 - C1);
    const float dLf = L1 - L2, daf = a1 - a2, dbf = b1 - b2;
    const double root = std::sqrt(dLf * dLf + daf * daf + dbf * dbf);
    const double dE2 = root * root;
    const double dH = dE2 > dL * dL + dC * dC ? std::sqrt(dE2 - dL * dL - dC * dC) : 0.0;
    double T;
    if (h1 > 164.0f && h1 < 345.0f)
        T = 0.56 + std::fabs(0.2 * std::cos(static_cast<float>(h1 + 168.0f) / 57.29577950560105));
    else
        T = 0.36 + std::fabs(0.4 * std::cos(static_cast<float>(h1 + 35.0f) / 57.29577950560105));
    const double SC = 0.0638 * C1 / (1.0 + 0.0131 * C1) + 0.638;
    const double SL = L1 < 16.0f ? 0.511 : 0.040975 * L1 / (1.0 + 0.01765 * L1);
    const float C14 = C1 * C1 * C1 * C1;
    const float F = std::sqrt(C14 / (C14 + 1900.0f));
    const double SH = SC * (F * T + 1.0 - F);
    const double tL = dL / (l * SL), tC = dC / (c * SC), tH = dH / SH;
    return static_cast<float>(tL * tL + tC * tC + tH * tH);
}

float UColorDifferences::CIE94_without_sqrt(float L1, float a1, float b1, float L2, float a2, float b2,
                                            bool textiles)
{
    if (L1 == 0.0f && L2 == 0.0f)
        return 0.0f;
    const float C1 = std::sqrt(a1 * a1 + b1 * b1);
    const float C2 = std::sqrt(a2 * a2 + b2 * b2);
    const double dL = std::fabs(L1 - L2);
    const double dC = std::fabs(C1 - C2);
    const float dLf = L1 - L2, daf = a1 - a2, dbf = b1 - b2;
    const double dE = std::sqrt(dLf * dLf + daf * daf + dbf * dbf);
    const double h2 = dE * dE - dL * dL - dC * dC;
    const double dH = h2 >= 0.0 ? std::sqrt(h2) : 0.0;
    const float C = std::sqrt(C1 * C2);
    const double K1 = textiles ? 0.048 : 0.045;
    const double K2 = textiles ? 0.014 : 0.015;
    const double SC = 1.0 + K1 * C, SH = 1.0 + K2 * C;
    const double lightness = textiles ? (dL / 2.0) * (dL / 2.0) : dL * dL;
    return static_cast<float>(lightness + dC * dC / (SC * SC) + dH * dH / (SH * SH));
}
