/*
 * Drives an i1Pro by setting named string options, triggering a measurement and fetching the
 * results by index. The constructor opens the instrument and registers the event handler; the
 * destructor undoes both. Calibrating, measuring and scanning each set the measurement mode
 * themselves, so none relies on the mode an earlier call left behind. The options held by the base
 * class are turned into option strings just before each reading, so a change takes effect with the
 * next one. Button events arrive through one atomic field, apart from this path.
 */
#include "Ci1.h"

#include "I1Sim.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

namespace {

I1_DeviceHandle handleOf(void* device)
{
    return static_cast<I1_DeviceHandle>(device);
}

// The object travels as the user data given at registration. This may run on the library's thread,
// so it must do no more than the atomic store in CustomSetEvent.
void _Ci1_EventFunction(I1_DeviceHandle, uint32_t event, void* userData)
{
    if (userData)
        static_cast<Ci1*>(userData)->CustomSetEvent(event);
}

} // namespace

// Each early return leaves _status at 0, yet the object exists and, with makeActive, is already
// the active driver, because the base constructor has run.
Ci1::Ci1(bool makeActive) : CStSpectrometer(makeActive)
{
    try {
        const I1_DeviceHandle* devices = nullptr;
        int32_t count = 0;
        if (I1_GetDevices(&devices, &count) != I1_OK || count < 1 || !devices)
            return;
        if (I1_OpenDevice(devices[0]) != I1_OK)
            return;
        // Stored as soon as the device is open, so the destructor also closes it when a later step
        // here fails.
        _device = devices[0];
        if (I1_RegisterDeviceEventHandler(_Ci1_EventFunction, this) != I1_OK)
            return;
        char buffer[1024] = {};
        int32_t size = sizeof buffer;
        if (I1_GetOption(handleOf(_device), "HWRevision", buffer, &size) != I1_OK)
            return;
        // Only the first character counts; _dual and _newRevision compare it as a letter.
        _revision = buffer[0];
        _status = 1;
    } catch (const std::exception& e) {
        // An exception leaving the constructor would keep ~Ci1 from running, and an instrument
        // opened above would stay open.
        std::fprintf(stderr, "i1Pro: the instrument could not be opened: %s\n", e.what());
        _status = 0;
    }
}

Ci1::~Ci1()
{
    if (_device) {
        // The handler refers to this object: none may run once it is gone.
        I1_RegisterDeviceEventHandler(nullptr, nullptr);
        I1_CloseDevice(handleOf(_device));
    }
    I1_SetGlobalOption("Reset", "All");
}

void Ci1::CustomGetStrError(int16_t, unsigned char* text)
{
    char message[256] = {}, number[256] = {};
    int32_t size = sizeof message;
    if (I1_GetGlobalOption("LastErrorText", message, &size) != I1_OK)
        message[0] = 0;
    // The size is passed by pointer and may have been changed by the first call, so it is set
    // again.
    size = sizeof number;
    if (I1_GetGlobalOption("LastErrorNumber", number, &size) != I1_OK)
        number[0] = 0;
    // A terminator is forced into both buffers, so building the strings cannot run past their
    // ends.
    message[sizeof message - 1] = number[sizeof number - 1] = 0;
    const std::string value = std::string(message) + " (" + number + ")";
    _setText(text, value.data(), value.size());
}

void Ci1::CustomSetEvent(uint32_t event)
{
    _event.store(event);
}

int16_t Ci1::CustomKeyPressed()
{
    // Reading and clearing in one step means an event arriving in between is not lost. One press
    // is reported once; any other event is taken as well and answers 0.
    return _event.exchange(0) == I1_EventButtonPressed ? 1 : 0;
}

bool Ci1::CustomIsCalibrated(int16_t mode, void*)
{
    // The range test keeps mode 0 from matching the 0 that stands for no calibration.
    return mode >= 1 && mode <= 3 && mode == _calibratedMode;
}

void Ci1::CustomResetCalibrated(void*)
{
    _calibratedMode = 0;
}

bool Ci1::_dual() const
{
    int32_t condition = 0;
    CustomGetOption(kCondition, &condition);
    // The comparison is signed, so a revision byte above 127 is negative and counts as an old
    // instrument, as in _newRevision.
    return condition == 1 && static_cast<signed char>(_revision) > 'D';
}

bool Ci1::_newRevision() const
{
    return static_cast<signed char>(_revision) >= 'E';
}

// Returns null for a mode the driver does not take. CustomCalibrate tests for that; the measuring
// calls check the mode first.
const char* Ci1::_modeName(int16_t mode) const
{
    switch (mode) {
    case kModeEmission:
        return "EmissionSpot";
    case kModeSpot:
        return _dual() ? "DualReflectanceSpot" : "ReflectanceSpot";
    case kModeScan:
        return _dual() ? "DualReflectanceScan" : "ReflectanceScan";
    default:
        return nullptr;
    }
}

const char* Ci1::_illuminantName() const
{
    static const char* const names[] = {"A", "B", "C", "D50", "D55", "D65", "D75"};
    int32_t illuminant = 3;
    CustomGetOption(kIlluminant, &illuminant);
    // The base class stores any number, so the index is checked before it reaches the seven-entry
    // table.
    return illuminant >= 0 && illuminant <= 6 ? names[illuminant] : "D50";
}

const char* Ci1::_observerName() const
{
    int32_t observer = 0;
    CustomGetOption(kObserver, &observer);
    return observer == 1 ? "TenDegree" : "TwoDegree";
}

int16_t Ci1::_setOption(const char* key, const char* value)
{
    return I1_SetOption(handleOf(_device), key, value);
}

// *deviceSpace is written only after the instrument accepts the space. A wanted space of 4 (Gray)
// reports Lab, leaving the conversion to the caller; one of 7 succeeds with *deviceSpace
// unchanged.
int16_t Ci1::_setColorSpace(int16_t wantedSpace, int16_t* deviceSpace)
{
    if (wantedSpace >= 0 && wantedSpace <= 5) {
        const int16_t status = _setOption("ColorSpaceDescription.Type", "CIELab");
        if (status == 0)
            *deviceSpace = kSpaceLab;
        return status;
    }
    if (wantedSpace == kSpaceXYZ) {
        const int16_t status = _setOption("ColorSpaceDescription.Type", "CIEXYZ");
        if (status == 0)
            *deviceSpace = kSpaceXYZ;
        return status;
    }
    return 0;
}

int16_t Ci1::_setColorimetry()
{
    if (const int16_t status = _setOption("Colorimetric.Illumination", _illuminantName()))
        return status;
    return _setOption("Colorimetric.Observer", _observerName());
}

int16_t Ci1::CustomCalibrate(int16_t mode, int16_t kind, void*)
{
    const char* name = _modeName(mode);
    if (!name)
        return -1;
    // A scan has no choice of white base, so kind is ignored for it.
    if (mode != kModeScan && kind != kWhiteAbsolute && kind != kWhitePaper)
        return -1;
    if (const int16_t status = _setOption("MeasurementMode", name))
        return status;
    // Precision is a refinement the instrument may lack; calibration goes on.
    _setOption("PrecisionCalibration", "1");
    int16_t status;
    if (mode == kModeScan || kind == kWhiteAbsolute) {
        status = I1_Calibrate(handleOf(_device));
        if (status == 0 && mode != kModeScan)
            _setOption("Colorimetric.WhiteBase", "Absolute");
    } else {
        // For paper white the sheet itself is measured, and its spectrum becomes the substrate
        // that later readings refer to.
        I1_Spectrum spectrum = {};
        status = I1_TriggerMeasurement(handleOf(_device));
        if (status == 0)
            status = I1_GetSpectrum(handleOf(_device), spectrum, 0);
        if (status == 0) {
            _setOption("Colorimetric.WhiteBase", "Paper");
            I1_SetSubstrate(handleOf(_device), spectrum);
        }
    }
    if (status != 0)
        return status;
    // Reached only on success, so a failed attempt leaves the previously calibrated mode in force.
    _calibratedMode = mode;
    return 0;
}

int16_t Ci1::CustomMeasure(int16_t mode, int16_t wantedSpace, unsigned char* result, int16_t* deviceSpace,
                           void* data)
{
    return _measureBytes(mode, wantedSpace, result, deviceSpace, data);
}

int16_t Ci1::CustomMeasure(int16_t mode, int16_t wantedSpace, float* result, int16_t* deviceSpace, void*)
{
    if (!result || !deviceSpace)
        return -1;
    int16_t status;
    if (mode == kModeSpot) {
        status = _setOption("MeasurementMode", _modeName(mode));
        if (status == 0)
            status = _setColorSpace(wantedSpace, deviceSpace);
    } else if (mode == kModeEmission) {
        status = _setOption("MeasurementMode", "EmissionSpot");
        if (status == 0)
            status = _setOption("ColorSpaceDescription.Type", "RGB");
        if (status == 0)
            *deviceSpace = kSpaceRGB;
    } else {
        return -1;
    }
    if (status != 0)
        return status;
    // Illuminant, observer and result index are set before the trigger, so the reading is taken
    // under the current options.
    if ((status = _setColorimetry()) != 0)
        return status;
    // Older revisions are not sent the key, so an instrument lacking it does not fail the reading.
    if (_newRevision()) {
        int32_t condition = 0;
        CustomGetOption(kCondition, &condition);
        if ((status = _setOption("ResultIndexKey", condition == 1 ? "M2" : "M0")) != 0)
            return status;
    }
    if ((status = I1_TriggerMeasurement(handleOf(_device))) != 0)
        return status;
    I1_TriStimulus values = {};
    if ((status = I1_GetTriStimulus(handleOf(_device), values, 0)) != 0)
        return status;
    if (*deviceSpace == kSpaceRGB || *deviceSpace == kSpaceLab || *deviceSpace == kSpaceXYZ)
        std::memcpy(result, values, sizeof values);
    return 0;
}

int16_t Ci1::CustomScan(int16_t mode, int16_t wantedSpace, int32_t capacity, unsigned char* results,
                        int32_t* count, int16_t* deviceSpace, const TSpectroScanJob* job)
{
    return _scanBytes(mode, wantedSpace, capacity, results, count, deviceSpace, job);
}

int16_t Ci1::CustomScan(int16_t mode, int16_t wantedSpace, int32_t capacity, float* results, int32_t* count,
                        int16_t* deviceSpace, const TSpectroScanJob*)
{
    if (!count || !deviceSpace)
        return -1;
    *count = 0;
    if (mode != kModeScan)
        return -1;
    // The mode is known to be a scan here, so _modeName cannot return null.
    int16_t status = _setOption("MeasurementMode", _modeName(mode));
    if (status == 0)
        status = _setColorSpace(wantedSpace, deviceSpace);
    if (status == 0)
        status = _setColorimetry();
    if (status != 0)
        return status;
    int32_t condition = 0;
    CustomGetOption(kCondition, &condition);
    const char* recognition = "RecognitionBasic";
    if (_newRevision()) {
        // The result index is a refinement of the newer instruments; the
        // recognition decides whether the strip can be read at all.
        _setOption("ResultIndexKey", condition == 1 ? "M2" : "M0");
        if (condition == 1)
            recognition = "RecognitionPosition";
    }
    if ((status = _setOption("RecognitionKey", recognition)) != 0)
        return status;
    if ((status = I1_TriggerMeasurement(handleOf(_device))) != 0)
        return status;
    const int32_t available = I1_GetNumberOfAvailableSamples(handleOf(_device));
    // An empty strip or no room for results is a success with a count of 0, so callers must look
    // at the count too.
    if (available < 1 || capacity < 1 || !results)
        return 0;
    const bool kept = *deviceSpace == kSpaceRGB || *deviceSpace == kSpaceLab || *deviceSpace == kSpaceXYZ;
    int16_t firstFailure = 0;
    // i walks the samples and *count the filled slots. With five samples of which the third fails,
    // slots 0 to 3 hold samples 0, 1, 3 and 4, the count is 4 and the third sample's code is
    // returned. Slot numbers therefore match patch numbers only when the result is 0.
    for (int32_t i = 0; i < available && *count < capacity; ++i) {
        I1_TriStimulus values = {};
        const int16_t read = I1_GetTriStimulus(handleOf(_device), values, i);
        if (read != 0) {
            if (firstFailure == 0)
                firstFailure = read;
            continue;
        }
        if (kept)
            std::memcpy(results + std::size_t(*count) * 4, values, sizeof values);
        ++*count;
    }
    return firstFailure;
}
