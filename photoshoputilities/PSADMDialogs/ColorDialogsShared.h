#pragma once

// What the colour picker, the ink dialog and the sample swatches share: the
// dialog suites they open their dialogs through, the copy of a profile name
// into a record's 256-byte field, and the colour message record (TPixel) the
// dialogs send with their fixed channel fields.

#include "ColorPixel.h"
#include "UPSColorSpectrometerDialog.h"
#include "qelADMItem.h"

#include <cstdint>
#include <cstring>

namespace colordialogs {

// The colour dialogs share the measuring dialogs' dialog suite: the dialog
// wrappers find their dialog through the one suite a plug-in keeps, also
// when a measuring dialog opens over the picker.
struct TSuites {
    qelADMDialogSuite5& dialogs = UPSColorSpectrometerDialog::DialogSuite();
    qelADMItemSuite items{&dialogs};
};

inline TSuites& Suites()
{
    static TSuites s;
    return s;
}

// A name that does not fit the 256-byte field (terminator included) leaves it empty.
inline void CopyProfileName(char* out, const char* in)
{
    out[0] = 0;
    if (in && std::strlen(in) < 256)
        std::strcpy(out, in);
}

// A message record of the given version over `data`, in `space`, with the
// fixed channel fields (-1, then 15) the dialogs' messages carry.
inline void FillMessagePixel(TPixel& p, int64_t kind, void* data, short space, const char* profile)
{
    std::memset(&p, 0, sizeof p);
    p.version = kind;
    p.colour = data;
    p.space = space;
    const int16_t minusOne = -1;
    const int64_t fifteen = 15;
    std::memcpy(p.channels, &minusOne, 2);
    std::memcpy(p.channels + 2, &fifteen, 8);
    CopyProfileName(p.profile, profile);
}

} // namespace colordialogs
