#pragma once

// What the colour-list importers and exporters of a library share: the
// white that ends a ramp made from one colour, that ramp itself, the
// progress display held for one import or export, and the 16-bit code an
// exception inside one stands for.
//
// White by space index (0 RGB, 1 HSB, 2 CMYK, 3 Lab, 4 Gray, 5 HSL, 6 XYZ)
// and depth, in stored components (CMYK as stored, 255 or 1 being no ink):
// 8-bit RGB 255 255 255 0, HSB/HSL 0 0 255 0, CMYK 255 255 255 255, Lab 255
// 128 128 0, Gray 255, XYZ 0; 16-bit RGB and XYZ 65535 65535 65535 0, HSB and
// HSL 0 0 65535 0, CMYK 0, Lab 32767 16320 16320 0, Gray 65535; float RGB
// 1 1 1 0, HSB/HSL 0 0 1 0, CMYK 1 1 1 1, Lab 100 0 0 0, Gray 1, XYZ 0.

#include "UVDBArraySet_v3.h"
#include "qelTypes.h"

#include <cstdint>
#include <string>

namespace vdbexchange {

void White(int space, uint8_t (&out)[4]);
void White(int space, uint16_t (&out)[4]);
void White(int space, float (&out)[4]);

// A ramp of 256 steps from the colour (position 0) to the white of the space
// (position 255), stops at both ends only.
void RampToWhite(const uint8_t* colour, int space, qelTypes::TGradientType8& out);
void RampToWhite(const uint16_t* colour, int space, qelTypes::TGradientType16& out);
void RampToWhite(const float* colour, int space, qelTypes::TGradientType32& out);

// Shows the prompt (length-prefixed, may be null) and starts the current
// progress display; stops it when it goes out of scope.
class TProgressRun {
public:
    explicit TProgressRun(const unsigned char* prompt);
    ~TProgressRun();
    TProgressRun(const TProgressRun&) = delete;
    TProgressRun& operator=(const TProgressRun&) = delete;
};

// The code of an import's first new record: after the largest code present
// when the records are appended, otherwise 1 with the table emptied first.
uint32_t FirstImportCode(UVDBArraySet_v3::TablePtr table, bool append);

// The code of a database exception (its low 16 bits), logged with the
// operation's name; -108 for a standard exception, logged likewise.
short CodeOf(const char* operation, const std::exception& e);

} // namespace vdbexchange
