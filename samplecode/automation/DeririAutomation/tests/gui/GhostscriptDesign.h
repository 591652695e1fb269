#pragma once

// A small design drawn by Ghostscript as a PSD file for the end-to-end
// tests: 64 x 48 pixels at 72 dots per inch, the PostScript given drawn by
// the device given (psdrgb, or psdcmyk with spot colours).

#include "PeerProgram.h"

#include <filesystem>
#include <string>

namespace deriritest {

inline qeltest::ProgramRun DrawDesign(const std::string& gs, const std::filesystem::path& psd,
                                      const std::string& device, const std::string& postscript)
{
    return qeltest::RunProgram({gs, "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=" + device, "-g64x48",
                                "-r72", "-sOutputFile=" + psd.string(), "-c", postscript});
}

// Two spot colours beside the process colours, each over half the page.
inline const char* const kGoldAndTeal =
    "[/Separation (Gold) /DeviceCMYK {dup 0.1 mul exch dup 0.3 mul exch 0.9 mul 0}] setcolorspace "
    "1 setcolor 0 0 32 48 rectfill "
    "[/Separation (Teal) /DeviceCMYK {dup 0.8 mul exch 0 exch 0.3 mul 0}] setcolorspace "
    "1 setcolor 32 0 32 48 rectfill showpage";

} // namespace deriritest
