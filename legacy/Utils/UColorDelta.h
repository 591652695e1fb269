#pragma once

// The process-wide colour-difference method and the squared differences
// under it. Methods: 0 CIE76, 1 CMC 1:1, 2 CMC 2:1, 3 CIE94 graphic arts,
// 4 CIE94 textiles; any other value gives 0. The plug-in sets the method at
// start and when its preferences are confirmed; readers take it when they
// start a computation. Host thread only.
//
// Raw components are four of 8, 16 or 32 bits in the host's numbering of
// spaces (0 RGB, 1 HSB, 2 CMYK, 3 Lab, 4 Gray, 5 HSL, 6 XYZ); colours not in
// Lab are converted with the conversion service's default profiles and
// intent 3. Integer Lab is scaled from the service's encodings (8 bits: L x
// 255 / 100, a + 128; 16 bits: L x 65535 / 100, (a + 128) x 257) and L* is
// then rounded to a whole number.

class UColorDelta {
public:
    UColorDelta() = delete;

    static short sMethod;

    static float CalculateDeltaPow(double L1, double a1, double b1, double L2, double a2, double b2);
    static float CalculateDeltaPow(const unsigned char* color1, short space1, const unsigned char* color2,
                                   short space2);
    static float CalculateDeltaPow(const unsigned short* color1, short space1, const unsigned short* color2,
                                   short space2);
    static float CalculateDeltaPow(const float* color1, short space1, const float* color2, short space2);
    static float CalculateDelta(const unsigned char* color1, short space1, const unsigned char* color2,
                                short space2);
    static float CalculateDelta(const unsigned short* color1, short space1, const unsigned short* color2,
                                short space2);
    static float CalculateDelta(const float* color1, short space1, const float* color2, short space2);
};
