#pragma once

// The test stand-in of the PDF framework "qelPDF.framework": a loadable
// library that exports the qelPDF_ functions the image engine's PDF loader
// binds. It opens PDF and PostScript files far enough to count their pages
// and read their page boxes, and "renders" a page as a computed pattern, so
// that the loader's tests can tell every sample it moves. It is built for the
// tests only and never shipped.
//
// Render settings: the text of a "RenderPdfSettings" XML document, or the
// name of a file holding one. Items: Dpi (72 when absent), OutputProfile (a
// file name) and, for the tests, ColorModel (0 RGB, 1 CMYK, 2 multichannel,
// 3 Lab, 4 grey), Components (3, 4, 5, 3 and 1 unless given), BitsPerComponent (8 or 16)
// FailFromLine (a render reaching that line fails and leaves junk) and
// FailureReason (what qelPDF_getFailure then says).
// The extra export qelPDFStandIn_takeLargestRequest gives the most lines one
// render was asked for.

#include <cstdint>

namespace qelpdfstandin {

// The value of component c of pixel (x, y) of a page (0-based), before any
// inversion the loader applies, for 8- or 16-bit components.
inline unsigned Sample(int page, int x, int y, int c, int bits)
{
    const unsigned v = unsigned(x + 3 * y + 50 * c + 17 * page) & 0xFFu;
    return bits == 16 ? v * 256u + unsigned(x & 0xFF) : v;
}

// The byte a failed render leaves in the destination.
constexpr uint8_t kJunk = 0xA5;

} // namespace qelpdfstandin
