#pragma once

// The base of the spectrophotometer drivers and the one place where the
// plug-ins reach "the" instrument: at most one driver is active
// (sStSpectrometer) and the static operations forward to its Custom
// operations, answering fixed values when none is active (-1 for requests,
// 0 or false for questions, the error text left untouched).
//
// Each driver holds 16 signed 32-bit options, read and written through
// CustomGetOption and CustomSetOption (indices 0 to 15; any other answers
// -1 and changes nothing): 0 illuminant (0 A, 1 B, 2 C, 3 D50, 4 D55,
// 5 D65, 6 D75; default 3), 1 observer (1 ten-degree, else two-degree),
// 2 and 3 reserved (0, 9600), 4 read count (1), 5 measurement condition
// (1 M2, else M0), 6 to 15 free. Types: 1 this base (no instrument), 3 the
// i1Pro driver, 7 the SpectroBridge driver. sMode is the measuring mode the
// callers pass (1 emission spot, 2 reflectance spot, 3 reflectance scan;
// 2 at start).
//
// Colour spaces are the host's numbers (0 RGB, 1 HSB, 2 CMYK, 3 Lab, 4 Gray,
// 5 HSL, 6 XYZ). A device gives its values in the space it reports: RGB 0 to
// 1 for emission, Lab (L 0 to 100, a and b about -128 to 127) or XYZ (Y 100
// for the perfect white). Result codes: 0 success, -1 unsupported request
// or no device, other values the instrument library's own. Error texts are
// length-prefixed: a length byte and at most 255 characters. Host thread
// only.

#include <array>
#include <cstddef>
#include <cstdint>

// A printed strip to scan: its patch count and patch width in millimetres.
struct TSpectroScanJob {
    int32_t patchCount = 0;
    float patchWidth = 0;
};

class CStSpectrometer {
public:
    static constexpr int kOptionCount = 16;
    enum : int32_t { kIlluminant = 0, kObserver = 1, kReadCount = 4, kCondition = 5 };
    enum : int16_t { kSpaceRGB = 0, kSpaceLab = 3, kSpaceXYZ = 6 };
    enum : int16_t { kModeEmission = 1, kModeSpot = 2, kModeScan = 3 };
    enum : int16_t { kWhiteAbsolute = 1, kWhitePaper = 2 };

    // With makeActive the driver becomes the active one.
    explicit CStSpectrometer(bool makeActive);
    // Destroying the active driver leaves none active.
    virtual ~CStSpectrometer();
    CStSpectrometer(const CStSpectrometer&) = delete;
    CStSpectrometer& operator=(const CStSpectrometer&) = delete;

    virtual int32_t GetType() const { return 1; }
    virtual int16_t CustomGetStatus() { return 0; }
    // text: 256 bytes, length-prefixed.
    virtual void CustomGetStrError(int16_t code, unsigned char* text);
    virtual int16_t CustomKeyPressed() { return 0; }
    virtual int16_t CustomAutoRead() { return 1; }
    virtual bool CustomIsCalibrated(int16_t mode, void* data);
    virtual void CustomResetCalibrated(void* data);
    virtual int16_t CustomCalibrate(int16_t mode, int16_t kind, void* data);
    // Byte form: four bytes in the device space's 8-bit encoding
    // (EncodeBytes).
    virtual int16_t CustomMeasure(int16_t mode, int16_t wantedSpace, unsigned char* result,
                                  int16_t* deviceSpace, void* data);
    // Float form: at least three components in the device's units.
    virtual int16_t CustomMeasure(int16_t mode, int16_t wantedSpace, float* result, int16_t* deviceSpace,
                                  void* data);
    virtual int16_t CustomScan(int16_t mode, int16_t wantedSpace, int32_t capacity, unsigned char* results,
                               int32_t* count, int16_t* deviceSpace, const TSpectroScanJob* job);
    virtual int16_t CustomScan(int16_t mode, int16_t wantedSpace, int32_t capacity, float* results,
                               int32_t* count, int16_t* deviceSpace, const TSpectroScanJob* job);
    virtual int16_t CustomGetOption(int32_t index, int32_t* value) const;
    virtual int16_t CustomSetOption(int32_t index, int32_t value);
    virtual void CustomStart() {}
    virtual void CustomEnd() {}

    static int16_t GetStatus();
    static void GetStrError(int16_t code, unsigned char* text);
    static int16_t KeyPressed();
    static int16_t AutoRead();
    static bool IsCalibrated(int16_t mode, void* data = nullptr);
    static void ResetCalibrated(void* data = nullptr);
    static int16_t Calibrate(int16_t mode, int16_t kind, void* data = nullptr);
    static int16_t Measure(int16_t mode, int16_t wantedSpace, unsigned char* result, int16_t* deviceSpace,
                           void* data = nullptr);
    static int16_t Measure(int16_t mode, int16_t wantedSpace, float* result, int16_t* deviceSpace,
                           void* data = nullptr);
    static int16_t Scan(int16_t mode, int16_t wantedSpace, int32_t capacity, unsigned char* results,
                        int32_t* count, int16_t* deviceSpace, const TSpectroScanJob* job = nullptr);
    static int16_t Scan(int16_t mode, int16_t wantedSpace, int32_t capacity, float* results, int32_t* count,
                        int16_t* deviceSpace, const TSpectroScanJob* job = nullptr);
    // The active driver's option; -1 without one.
    static int16_t GetOption(int32_t index, int32_t* value);
    static int16_t SetOption(int32_t index, int32_t value);
    static void Start();
    static void End();

    // Four float components of a device space in that space's 8-bit
    // encoding, each rounded half away from zero and held to 0..255: Lab as
    // L x 255 / 100, a + 128, b + 128; XYZ from its 0 to 100 scale; RGB and
    // any other space from 0..1 (x 255). The fourth component, which no
    // device fills, as 0..1.
    static void EncodeBytes(const float* values, int16_t deviceSpace, unsigned char* bytes);

    // Lets the host process its events while an instrument library works on
    // the host's thread; installed by the dialogs (none by default).
    using TYieldHook = void (*)();
    static TYieldHook sYieldHook;

    static int16_t sMode;
    static CStSpectrometer* sStSpectrometer;

protected:
    // The byte forms on a driver's float forms: the float reading into
    // zeroed components, encoded for the space the device reported (a scan
    // encodes the patches it counted, also when it answers a failure).
    int16_t _measureBytes(int16_t mode, int16_t wantedSpace, unsigned char* result, int16_t* deviceSpace,
                          void* data);
    int16_t _scanBytes(int16_t mode, int16_t wantedSpace, int32_t capacity, unsigned char* results,
                       int32_t* count, int16_t* deviceSpace, const TSpectroScanJob* job);
    // A length-prefixed text of at most 255 characters.
    static void _setText(unsigned char* text, const char* value, std::size_t length);

private:
    std::array<int32_t, kOptionCount> _options;
};
