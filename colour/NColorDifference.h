#pragma once

// Colour differences on CIE L*a*b* values in single precision: L, a and b of
// the first colour, then of the second. The first colour is the reference of
// the asymmetric formulas (CMC, CIE 1994): their weights come from its
// lightness, chroma and hue. The squared difference is the primary result;
// sorting and nearest-colour searches compare squared differences.

// CIE 1976: the squared Euclidean distance in Lab, and the distance.
float dE_Standard_pow(float L1, float a1, float b1, float L2, float a2, float b2);
float dE_Standard(float L1, float a1, float b1, float L2, float a2, float b2);

// CMC l:c, squared. Two colours of lightness exactly 0 differ by 0. Chroma and
// hue come from the framework's Lab-to-LCh conversion (the context goes to its
// direct transform), or from a and b when the framework cannot convert.
float dE_CMC_pow(float L1, float a1, float b1, float L2, float a2, float b2, int l, int c, void* context);

// CIE 1994, squared: graphic arts (kL 1, K1 0.045, K2 0.015) or textiles (kL 2,
// K1 0.048, K2 0.014). Two colours of lightness exactly 0 differ by 0.
float dE_CIE94_pow(float L1, float a1, float b1, float L2, float a2, float b2, bool textiles);
float dE_CIE94(float L1, float a1, float b1, float L2, float a2, float b2, bool textiles);

// Lab to LCh (h in degrees) through the framework's direct transform: 0, -1
// when no transform can be made, or the framework's code with the outputs
// untouched.
int dE_Convert_Lab2Lch(float L, float a, float b, float* Lout, float* Cout, float* hout, void* context);
