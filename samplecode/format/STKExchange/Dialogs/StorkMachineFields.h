#pragma once

// One number field of the engraver or plotter dialog: the record value it
// shows and the setter a different typed value calls.

#include "CSTK_SEP_Header.h"

struct TStorkNumberField {
    long id;
    float (CSTK_SEP_Header::*get)() const;
    void (CSTK_SEP_Header::*set)(float);
};

// The integer repeat field's setter takes a count.
inline void SetRepeatsAsNumber(CSTK_SEP_Header& record, double value) { record.SetRepeats(uint32_t(value)); }
