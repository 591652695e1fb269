#pragma once

// The driver of the i1Pro instrument (type 3). So far it holds the
// options the plug-in configures it with; measuring through the
// instrument library comes with the measuring dialogs.

#include "CStSpectrometer.h"

class Ci1 : public CStSpectrometer {
public:
    explicit Ci1(bool makeActive) : CStSpectrometer(makeActive) {}
    int32_t GetType() const override { return 3; }
};
