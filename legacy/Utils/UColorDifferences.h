#pragma once

// Squared colour differences of two CIE L*a*b* colours (L* 0 to 100, a*, b*
// about -128 to 127), without the final square root: what searches compare.
// Colour 1 is the standard (reference), colour 2 the sample. Two colours whose
// L* are both exactly 0 are equal whatever their a* and b*.

class UColorDifferences {
public:
    UColorDifferences() = delete;

    // CMC l:c; every weight comes from the standard, so the result is not
    // symmetric in the two colours.
    static float CMC_without_sqrt(float L1, float a1, float b1, float L2, float a2, float b2, int l, int c);
    // CIE94, graphic arts (kL 1, K1 0.045, K2 0.015) or textiles (kL 2, K1
    // 0.048, K2 0.014); the chroma weight takes the geometric mean of both
    // chromas, so the result is symmetric.
    static float CIE94_without_sqrt(float L1, float a1, float b1, float L2, float a2, float b2,
                                    bool textiles);
};
