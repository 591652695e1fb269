#pragma once

// The driver of the instruments the SpectroBridge library serves (type 7).
// The library talks to the instrument over a character channel: the driver
// configures it with command lines, learns of a spot reading from the
// result line the instrument prints when its button is pressed
// (TSpectroKeyLine), and reads a row of patches by handing the library a
// chart job file and letting it measure one line. Readings are Lab.
//
// State: 0 not prepared, 2 prepared for spot readings, 3 prepared for a
// scan (the button is not watched). Illuminants B and D75 are not
// available (-3, nothing sent). The library's files and the job file live in
// a folder of this user's own (mode 0700) in the temporary folder; the job
// is created anew, never through a link, and removed once parsed.
//
// While the library measures a line it calls back on the host's thread:
// each callback asks the current abort tester (CStTestAbort) first and
// cancels the line when it answers; the do-events callback lets the host
// process events (CStSpectrometer::sYieldHook), never nested. The library's
// cancel flag, once set, stays set until the next scan starts, and spot
// readings fail meanwhile. Error texts the library reports are kept until
// CustomGetStrError takes them.

#include "CStSpectrometer.h"
#include "TSpectroKeyLine.h"

#include <string>

class CSpectroPad : public CStSpectrometer {
public:
    // Characters one CustomKeyPressed takes at most from the channel.
    static constexpr int kMaxCharsPerCall = 4096;

    explicit CSpectroPad(bool makeActive);
    ~CSpectroPad() override;

    int32_t GetType() const override { return 7; }
    int16_t CustomGetStatus() override { return _status; }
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
    int16_t CustomScan(int16_t mode, int16_t wantedSpace, int32_t capacity, float* results, int32_t* count,
                       int16_t* deviceSpace, const TSpectroScanJob* job) override;

    int16_t State() const { return _state; }
    const std::string& KeyLine() const { return _keyLine.text(); }

    // The folder of this user's own for the library's files, made when
    // missing: true with its path; false when it cannot be made or what is
    // there is not a folder of this user's that only this user may enter.
    static bool PrivateFolder(std::string& path);
    // The job text of a strip of count patches of width millimetres.
    static std::string JobText(int32_t count, float width);

private:
    // The illuminant code the library takes, -3 for B and D75.
    int32_t _illuminantCode() const;
    // The illuminant code with the observer and measurement condition
    // options; false for an illuminant the library lacks.
    bool _settings(int32_t& illuminant, int32_t& observer, int32_t& condition) const;
    int16_t _prepareMeasure();
    int16_t _prepareScan(const TSpectroScanJob* job);

    TSpectroKeyLine _keyLine;
    int16_t _status = 0;
    int16_t _state = 0;
};
