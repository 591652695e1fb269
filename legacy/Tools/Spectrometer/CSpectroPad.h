#pragma once

// The driver of the instruments the SpectroBridge library serves (type 7).
// So far it holds the options the plug-in configures it with; measuring
// through the library comes with the measuring dialogs.

#include "CStSpectrometer.h"

class CSpectroPad : public CStSpectrometer {
public:
    explicit CSpectroPad(bool makeActive) : CStSpectrometer(makeActive) {}
    int32_t GetType() const override { return 7; }
};
