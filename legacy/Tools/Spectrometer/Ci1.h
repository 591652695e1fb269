#pragma once

// The driver of the i1Pro instrument (type 3), through the instrument
// library's I1_ calls. It opens the first listed instrument for its whole
// life (status 1 when that succeeded and its hardware revision could be
// read) and keeps the measuring mode of its last calibration: a calibration
// for one mode does not count for another. The library's codes come back
// unchanged; -1 marks a mode or white-base kind the driver does not take.
//
// Options used: 0 illuminant, 1 observer, 5 measurement condition. With
// option 5 at 1 an instrument of revision 'E' or later measures in its dual
// modes with the M2 result; older ones measure plainly. Reflectance
// readings are Lab (wanted spaces 0 to 5) or XYZ (6); emission is RGB.
//
// The library reports device events (1: the button) from a thread of its
// own; the driver keeps the last one atomically and CustomKeyPressed takes
// it. Everything else runs on the host's thread.

#include "CStSpectrometer.h"

#include <atomic>
#include <cstdint>

class Ci1 : public CStSpectrometer {
public:
    explicit Ci1(bool makeActive);
    ~Ci1() override;

    int32_t GetType() const override { return 3; }
    int16_t CustomGetStatus() override { return _status; }
    // The library's last error text and number, "text (number)"; the code
    // passed in is not used.
    void CustomGetStrError(int16_t code, unsigned char* text) override;
    int16_t CustomKeyPressed() override;
    bool CustomIsCalibrated(int16_t mode, void* data) override;
    void CustomResetCalibrated(void* data) override;
    int16_t CustomCalibrate(int16_t mode, int16_t kind, void* data) override;
    int16_t CustomMeasure(int16_t mode, int16_t wantedSpace, unsigned char* result, int16_t* deviceSpace,
                          void* data) override;
    int16_t CustomMeasure(int16_t mode, int16_t wantedSpace, float* result, int16_t* deviceSpace,
                          void* data) override;
    int16_t CustomScan(int16_t mode, int16_t wantedSpace, int32_t capacity, unsigned char* results,
                       int32_t* count, int16_t* deviceSpace, const TSpectroScanJob* job) override;
    // Patches fill consecutive slots; count is the number filled and the
    // result the code of the first patch that could not be read (0 when
    // all were).
    int16_t CustomScan(int16_t mode, int16_t wantedSpace, int32_t capacity, float* results, int32_t* count,
                       int16_t* deviceSpace, const TSpectroScanJob* job) override;

    // Keeps a device event; safe from any thread.
    virtual void CustomSetEvent(uint32_t event);

    char HardwareRevision() const { return _revision; }

private:
    bool _dual() const;
    bool _newRevision() const;
    const char* _modeName(int16_t mode) const;
    const char* _illuminantName() const;
    const char* _observerName() const;
    // Lab or XYZ by the wanted space; other spaces set nothing.
    int16_t _setColorSpace(int16_t wantedSpace, int16_t* deviceSpace);
    int16_t _setColorimetry();
    int16_t _setOption(const char* key, const char* value);

    void* _device = nullptr;
    std::atomic<uint32_t> _event{0};
    char _revision = 0;
    int16_t _status = 0;
    int16_t _calibratedMode = 0;
};
