#pragma once

// The base of the spectrophotometer drivers and the one place where the
// plug-ins reach "the" instrument: at most one driver is active
// (sStSpectrometer) and the static operations forward to it, answering -1
// when none is active.
//
// Each driver holds 16 signed 32-bit options, read and written through
// CustomGetOption and CustomSetOption (indices 0 to 15; any other answers
// -1 and changes nothing): 0 illuminant (0 A, 1 B, 2 C, 3 D50, 4 D55,
// 5 D65, 6 D75; default 3), 1 observer (1 ten-degree, else two-degree),
// 2 and 3 reserved (0, 9600), 4 read count (1), 5 measurement condition
// (1 M2, else M0), 6 to 15 free. Types: 1 this base (no instrument), 3 the
// i1Pro driver, 7 the SpectroBridge driver. sMode is the measuring mode the
// callers pass (1 emission spot, 2 reflectance spot, 3 reflectance scan;
// 2 at start). Host thread only.

#include <array>
#include <cstddef>
#include <cstdint>

class CStSpectrometer {
public:
    static constexpr int kOptionCount = 16;
    enum : int32_t { kIlluminant = 0, kObserver = 1, kReadCount = 4, kCondition = 5 };

    // With makeActive the driver becomes the active one.
    explicit CStSpectrometer(bool makeActive);
    // Destroying the active driver leaves none active.
    virtual ~CStSpectrometer();
    CStSpectrometer(const CStSpectrometer&) = delete;
    CStSpectrometer& operator=(const CStSpectrometer&) = delete;

    virtual int32_t GetType() const { return 1; }
    virtual int16_t CustomGetOption(int32_t index, int32_t* value) const;
    virtual int16_t CustomSetOption(int32_t index, int32_t value);

    // The active driver's option; -1 without one.
    static int16_t GetOption(int32_t index, int32_t* value);
    static int16_t SetOption(int32_t index, int32_t value);

    static int16_t sMode;
    static CStSpectrometer* sStSpectrometer;

private:
    std::array<int32_t, kOptionCount> _options;
};
