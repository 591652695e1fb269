/*
 * Routes the host's instrument requests to the active driver and supplies the answers a driver
 * inherits for operations it does not override. The static calls read sStSpectrometer and go on to
 * the matching virtual operation. Byte readings are built on float readings: _measureBytes and
 * _scanBytes call the virtual float form, so the derived driver's own version runs, and
 * EncodeBytes then converts by the colour space that call reported. The active pointer is shared
 * by all callers, does not own the driver and has no lock.
 */
#include "CStSpectrometer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

int16_t CStSpectrometer::sMode = 2;
CStSpectrometer* CStSpectrometer::sStSpectrometer = nullptr;
CStSpectrometer::TYieldHook CStSpectrometer::sYieldHook = nullptr;

// A driver made active replaces the earlier one, which stays alive but is no longer reached by the
// static calls. Options past the sixth start at 0.
CStSpectrometer::CStSpectrometer(bool makeActive) : _options{3, 0, 0, 9600, 1, 0}
{
    if (makeActive)
        sStSpectrometer = this;
}

CStSpectrometer::~CStSpectrometer()
{
    // The test matters when drivers overlap: if B has taken over from A, destroying A must leave B
    // active.
    if (sStSpectrometer == this)
        sStSpectrometer = nullptr;
}

void CStSpectrometer::CustomGetStrError(int16_t, unsigned char* text)
{
    // A zero length byte is the empty text in the length-prefixed form.
    if (text)
        text[0] = 0;
}

bool CStSpectrometer::CustomIsCalibrated(int16_t, void*)
{
    return false;
}

void CStSpectrometer::CustomResetCalibrated(void*) {}

int16_t CStSpectrometer::CustomCalibrate(int16_t, int16_t, void*)
{
    return -1;
}

int16_t CStSpectrometer::CustomMeasure(int16_t, int16_t, unsigned char*, int16_t*, void*)
{
    return -1;
}

int16_t CStSpectrometer::CustomMeasure(int16_t, int16_t, float*, int16_t*, void*)
{
    return -1;
}

int16_t CStSpectrometer::CustomScan(int16_t, int16_t, int32_t, unsigned char*, int32_t*, int16_t*,
                                    const TSpectroScanJob*)
{
    return -1;
}

int16_t CStSpectrometer::CustomScan(int16_t, int16_t, int32_t, float*, int32_t*, int16_t*,
                                    const TSpectroScanJob*)
{
    return -1;
}

int16_t CStSpectrometer::CustomGetOption(int32_t index, int32_t* value) const
{
    if (index < 0 || index >= kOptionCount || !value)
        return -1;
    *value = _options[std::size_t(index)];
    return 0;
}

int16_t CStSpectrometer::CustomSetOption(int32_t index, int32_t value)
{
    if (index < 0 || index >= kOptionCount)
        return -1;
    // The value is stored without a range check, so a driver picks its own fallback when it reads
    // it. Ci1, for example, treats illuminant 9 as D50.
    _options[std::size_t(index)] = value;
    return 0;
}

int16_t CStSpectrometer::GetStatus()
{
    return sStSpectrometer ? sStSpectrometer->CustomGetStatus() : int16_t(0);
}

void CStSpectrometer::GetStrError(int16_t code, unsigned char* text)
{
    if (sStSpectrometer)
        sStSpectrometer->CustomGetStrError(code, text);
}

int16_t CStSpectrometer::KeyPressed()
{
    return sStSpectrometer ? sStSpectrometer->CustomKeyPressed() : int16_t(0);
}

int16_t CStSpectrometer::AutoRead()
{
    return sStSpectrometer ? sStSpectrometer->CustomAutoRead() : int16_t(0);
}

bool CStSpectrometer::IsCalibrated(int16_t mode, void* data)
{
    return sStSpectrometer && sStSpectrometer->CustomIsCalibrated(mode, data);
}

void CStSpectrometer::ResetCalibrated(void* data)
{
    if (sStSpectrometer)
        sStSpectrometer->CustomResetCalibrated(data);
}

int16_t CStSpectrometer::Calibrate(int16_t mode, int16_t kind, void* data)
{
    return sStSpectrometer ? sStSpectrometer->CustomCalibrate(mode, kind, data) : int16_t(-1);
}

int16_t CStSpectrometer::Measure(int16_t mode, int16_t wantedSpace, unsigned char* result,
                                 int16_t* deviceSpace, void* data)
{
    return sStSpectrometer ? sStSpectrometer->CustomMeasure(mode, wantedSpace, result, deviceSpace, data)
                           : int16_t(-1);
}

int16_t CStSpectrometer::Measure(int16_t mode, int16_t wantedSpace, float* result, int16_t* deviceSpace,
                                 void* data)
{
    return sStSpectrometer ? sStSpectrometer->CustomMeasure(mode, wantedSpace, result, deviceSpace, data)
                           : int16_t(-1);
}

int16_t CStSpectrometer::Scan(int16_t mode, int16_t wantedSpace, int32_t capacity, unsigned char* results,
                              int32_t* count, int16_t* deviceSpace, const TSpectroScanJob* job)
{
    return sStSpectrometer
               ? sStSpectrometer->CustomScan(mode, wantedSpace, capacity, results, count, deviceSpace, job)
               : int16_t(-1);
}

int16_t CStSpectrometer::Scan(int16_t mode, int16_t wantedSpace, int32_t capacity, float* results,
                              int32_t* count, int16_t* deviceSpace, const TSpectroScanJob* job)
{
    return sStSpectrometer
               ? sStSpectrometer->CustomScan(mode, wantedSpace, capacity, results, count, deviceSpace, job)
               : int16_t(-1);
}

int16_t CStSpectrometer::GetOption(int32_t index, int32_t* value)
{
    // With no active driver *value keeps what the caller put there, so only a result of 0 makes it
    // meaningful.
    return sStSpectrometer ? sStSpectrometer->CustomGetOption(index, value) : int16_t(-1);
}

int16_t CStSpectrometer::SetOption(int32_t index, int32_t value)
{
    return sStSpectrometer ? sStSpectrometer->CustomSetOption(index, value) : int16_t(-1);
}

void CStSpectrometer::Start()
{
    if (sStSpectrometer)
        sStSpectrometer->CustomStart();
}

void CStSpectrometer::End()
{
    if (sStSpectrometer)
        sStSpectrometer->CustomEnd();
}

namespace {

unsigned char clampedByte(double value)
{
    // The comparison is written negated because every comparison with NaN is false; a plain value
    // <= 0 would let NaN through to lround.
    if (!(value > 0)) // NaN too
        return 0;
    // Large values and infinity are caught before lround, whose result would be unspecified for
    // them.
    return value >= 255 ? 255 : (unsigned char)std::lround(value);
}

} // namespace

void CStSpectrometer::EncodeBytes(const float* values, int16_t deviceSpace, unsigned char* bytes)
{
    for (int i = 0; i < 3; ++i) {
        const double v = values[i];
        double scaled;
        // Lab 50, -128, 127 gives 127.5, 0 and 255, stored as 128, 0 and 255. Only L is scaled; a
        // and b are shifted so that neutral lies at 128.
        if (deviceSpace == kSpaceLab)
            scaled = i == 0 ? v * 255.0 / 100.0 : v + 128.0;
        else if (deviceSpace == kSpaceXYZ)
            scaled = v * 255.0 / 100.0;
        else
            scaled = v * 255.0;
        bytes[i] = clampedByte(scaled);
    }
    bytes[3] = clampedByte(double(values[3]) * 255.0);
}

int16_t CStSpectrometer::_measureBytes(int16_t mode, int16_t wantedSpace, unsigned char* result,
                                       int16_t* deviceSpace, void* data)
{
    if (!result || !deviceSpace)
        return -1;
    // A driver may fill only three components; the zeros make the fourth byte 0 rather than stack
    // garbage.
    float values[4] = {0, 0, 0, 0};
    // The float array selects the float overload. A driver that sends its byte form here must
    // override the float form without calling back, or the two would recurse.
    const int16_t status = CustomMeasure(mode, wantedSpace, values, deviceSpace, data);
    // On failure the caller's four bytes stay untouched.
    if (status == 0)
        EncodeBytes(values, *deviceSpace, result);
    return status;
}

int16_t CStSpectrometer::_scanBytes(int16_t mode, int16_t wantedSpace, int32_t capacity,
                                    unsigned char* results, int32_t* count, int16_t* deviceSpace,
                                    const TSpectroScanJob* job)
{
    // A null results is accepted when capacity is 0 or less, since nothing is written then.
    if (!count || !deviceSpace || (capacity > 0 && !results))
        return -1;
    // Clamping comes before the cast: a capacity of -1 turned into size_t would ask for an
    // enormous buffer. Each patch takes four floats, so patch i starts at i * 4.
    std::vector<float> values(std::size_t(std::max(capacity, 0)) * 4, 0.0f);
    const int16_t status = CustomScan(mode, wantedSpace, capacity, values.data(), count, deviceSpace, job);
    // The patches delivered are encoded also when a later one failed: the
    // count says how many there are.
    const int32_t n = std::min(std::max(capacity, 0), std::max(*count, 0));
    for (int32_t i = 0; i < n; ++i)
        EncodeBytes(&values[std::size_t(i) * 4], *deviceSpace, results + std::size_t(i) * 4);
    return status;
}

void CStSpectrometer::_setText(unsigned char* text, const char* value, std::size_t length)
{
    if (!text)
        return;
    // The length must fit the single prefix byte. A 300-character text is cut to 255, which with
    // the prefix fills the 256-byte buffer exactly.
    const std::size_t n = std::min<std::size_t>(length, 255);
    text[0] = (unsigned char)n;
    if (n)
        std::memcpy(text + 1, value, n);
}
