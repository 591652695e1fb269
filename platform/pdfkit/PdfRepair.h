#pragma once

// A damaged PDF as Ghostscript reads it: where qpdf cannot recover a file's
// structure (no trailer to be found, a table that points nowhere in a file
// without one), Ghostscript's own repair often can, and prints the file.
// The kit then reads the file's pages and boxes as Ghostscript does: the
// document is written again by Ghostscript (pdfwrite, in its session
// program) from the descriptor the kit holds, into a private folder made
// for the call below the process's temporary folder, and the copy is
// opened and at once removed with its folder, so only its descriptor is
// left: nothing is read again by name, nothing stays behind.
//
// Bounded: the rewrite ends after kRepairSeconds (or at once when the job
// stops), Ghostscript's memory is capped as a page's is, and a copy larger
// than kRepairedBytesPerByte times the file (or kRepairedBytesFloor) is
// refused.

#include "GsBand.h"

#include <cstdint>
#include <string>

constexpr int kRepairSeconds = 60;
constexpr int64_t kRepairedBytesPerByte = 16;
constexpr int64_t kRepairedBytesFloor = int64_t(64) << 20;

// The descriptor (read-only, at no particular offset) of the copy
// Ghostscript wrote of the PDF open on `descriptor`; -1 when Ghostscript
// cannot repair it, the job (`job`, which may be null) stopped or a cap was
// reached, with why in `why`, on one line ("Ghostscript finds no page in
// it").
int RepairedPdf(int descriptor, const IGsStop* job, std::string& why);
