// The simulated i1Pro: one instrument, its options, calibrations, the
// measurement last taken and the scenario it measures, behind one lock, so
// that the button thread and the caller's thread may meet in it.
#include "I1Sim.h"

#include "SimColorimetry.h"
#include "SimControls.h"
#include "SimFailures.h"
#include "SimScenario.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

// The handle is the address of this object; checkOpen compares the address and nothing reads the
// member.
struct I1SimDevice {
    int unused;
};

namespace {

using namespace qelspectrosim;

// Each key's list serves twice: I1_SetOption accepts just these values, and resetDevice takes the
// first one as the default. Reordering a list therefore changes the instrument's default, such as
// "ReflectanceSpot" or "D50".
const std::map<std::string, std::vector<std::string>>& optionTable()
{
    static const std::map<std::string, std::vector<std::string>> table = {
        {"MeasurementMode",
         {"ReflectanceSpot", "EmissionSpot", "DualReflectanceSpot", "ReflectanceScan",
          "DualReflectanceScan"}},
        {"PrecisionCalibration", {"0", "1"}},
        {"Colorimetric.WhiteBase", {"Absolute", "Paper"}},
        {"ColorSpaceDescription.Type", {"CIELab", "CIEXYZ", "RGB"}},
        {"Colorimetric.Illumination", {"D50", "A", "B", "C", "D55", "D65", "D75"}},
        {"Colorimetric.Observer", {"TwoDegree", "TenDegree"}},
        {"ResultIndexKey", {"M0", "M2"}},
        {"RecognitionKey", {"RecognitionBasic", "RecognitionPosition"}},
    };
    return table;
}

// The calls that consult injected(). I1_GetNumberOfAvailableSamples is left out because it returns
// a count and has no way to hand back a code.
const std::set<std::string>& callNames()
{
    static const std::set<std::string> names = {
        "I1_GetDevices",    "I1_OpenDevice",         "I1_CloseDevice",     "I1_RegisterDeviceEventHandler",
        "I1_GetOption",     "I1_SetOption",          "I1_GetGlobalOption", "I1_SetGlobalOption",
        "I1_Calibrate",     "I1_TriggerMeasurement", "I1_GetSpectrum",     "I1_SetSubstrate",
        "I1_GetTriStimulus"};
    return names;
}

// Code 0 is refused because it equals I1_OK and would read as no failure. The range check matters
// because injected() narrows the code to 16 bits: 70000 would turn into 4464.
bool acceptFailure(const std::string& call, int code)
{
    return code != 0 && code >= INT16_MIN && code <= INT16_MAX && callNames().count(call);
}

// The illuminant names in the order of qelCMM's illuminant codes.
constexpr const char* kIlluminants[] = {"A", "B", "C", "D50", "D55", "D65", "D75"};

// Everything the library remembers between calls. The members take no lock themselves, so the
// caller holds the guard from enter() while it uses them.
struct TI1Sim {
    std::mutex lock;
    bool loaded = false;
    TScenario scenario;
    TFailures failures;
    I1SimDevice device{};
    // I1_GetDevices hands out a pointer to this array, so it has to live as long as the simulator.
    I1_DeviceHandle list[1] = {&device};
    bool open = false;
    I1_DeviceEventHandler handler = nullptr;
    void* userData = nullptr;
    std::map<std::string, std::string> options;
    // Holds the names of the measurement modes calibrated so far.
    std::set<std::string> calibrated;
    // The substrate values count only while this is true.
    bool hasSubstrate = false;
    TSpectrum substrate{};
    // One reading after a spot, the whole strip after a scan, empty when the last trigger failed.
    std::vector<qelSimReading> samples;
    // A successful call leaves the last error as it was; fail() replaces it and start() clears it.
    int16_t lastError = I1_OK;
    std::string lastErrorText = "No error";

    // Puts the instrument back to closed with default options. The scenario, the failures still
    // waiting and the last error stay, so a "Reset" does not bring back spots or strips already
    // measured.
    void resetDevice()
    {
        open = false;
        handler = nullptr;
        userData = nullptr;
        options.clear();
        for (const auto& [key, values] : optionTable())
            options[key] = values.front();
        calibrated.clear();
        hasSubstrate = false;
        samples.clear();
    }

    // Begins afresh with a scenario. Old failures are cleared before the scenario's own are
    // queued, so none from an earlier run leaks into the new one.
    void start(TScenario s)
    {
        scenario = std::move(s);
        failures.clear();
        for (const auto& [call, code] : scenario.failures)
            failures.inject(call, code);
        resetDevice();
        lastError = I1_OK;
        lastErrorText = "No error";
        loaded = true;
    }

    // Texts are held to 255 characters, so that the driver's 256-byte
    // buffer always takes them.
    int16_t fail(int16_t code, std::string text)
    {
        // Returns the code it was given, so a call can record the error and leave in one
        // statement.
        lastError = code;
        lastErrorText = std::move(text);
        if (lastErrorText.size() > 255)
            lastErrorText.resize(255);
        return code;
    }

    // The handle is the open device: I1_OK, or the failure.
    int16_t checkOpen(I1_DeviceHandle d)
    {
        // The handle is judged before the open state: a null or foreign handle, or any handle
        // while the instrument is absent, gives I1_ErrInvalidHandle and not I1_ErrNotOpen.
        if (d != &device || !scenario.present)
            return fail(I1_ErrInvalidHandle, "The device handle is not valid");
        if (!open)
            return fail(I1_ErrNotOpen, "The device is not open");
        return I1_OK;
    }

    // An injected failure of the call, as its result; I1_OK when none.
    int16_t injected(const char* call)
    {
        // The narrowing loses nothing, since codes are held to the 16-bit range before they are
        // queued.
        if (const auto code = failures.take(call))
            return fail(int16_t(*code), std::string("Simulated failure of ") + call);
        return I1_OK;
    }

    // The option lookups rely on resetDevice having filled in every key; at() throws for a missing
    // one.
    bool emission() const { return options.at("MeasurementMode") == "EmissionSpot"; }
    // Matches both "ReflectanceScan" and "DualReflectanceScan".
    bool scan() const { return options.at("MeasurementMode").find("Scan") != std::string::npos; }

    // Translates the current options for Colorimetry. The result may point at the substrate
    // member, so it must be used while the lock is held.
    TConditions conditions() const
    {
        TConditions c;
        const std::string& name = options.at("Colorimetric.Illumination");
        // The position in the list is the code: "A" gives 0, "D50" gives 3, "D75" gives 6.
        for (int i = 0; i < int(std::size(kIlluminants)); ++i)
            if (name == kIlluminants[i])
                c.illuminant = i;
        c.tenDegree = options.at("Colorimetric.Observer") == "TenDegree";
        c.m2 = options.at("ResultIndexKey") == "M2";
        // "Paper" without a substrate set leaves the pointer alone, and the values are then
        // relative to the illuminant's white.
        if (hasSubstrate && options.at("Colorimetric.WhiteBase") == "Paper")
            c.substrate = &substrate;
        return c;
    }

    // The sample of the last measurement: I1_OK and the reading, or the failure.
    int16_t sample(int32_t index, const qelSimReading*& out)
    {
        // The negative test comes first, because the cast to size_t would turn -1 into a huge
        // index.
        if (index < 0 || size_t(index) >= samples.size())
            return fail(I1_ErrNoMeasurement, "No measured sample " + std::to_string(index));
        if (samples[size_t(index)].kind == qelSimUnreadable)
            return fail(I1_ErrSampleUnreadable, "Sample " + std::to_string(index) + " could not be read");
        // The pointer leads into samples and dies with the next trigger, close or reset, so
        // callers finish with it under the same lock.
        out = &samples[size_t(index)];
        return I1_OK;
    }
};

// Built at the first call and shared by every library function and thread.
TI1Sim& sim()
{
    static TI1Sim s;
    return s;
}

// The scenario controls over the one simulator.
TSimControls<TI1Sim> controls()
{
    return TSimControls<TI1Sim>(sim(), "i1", "i1Pro", acceptFailure);
}

// The simulator's lock, taken with the scenario read at first use.
std::unique_lock<std::mutex> enter()
{
    // Callers keep the returned lock in a local for as long as they touch sim(); dropping it would
    // unlock at once.
    return controls().Enter();
}

// Hands out a text with its terminator. The needed size is stored even when the buffer is null or
// too small, so the caller can retry: "CIELab" asks for 7.
int16_t copyOut(TI1Sim& s, const std::string& value, char* buffer, int32_t* size)
{
    if (!size)
        return s.fail(I1_ErrBadArgument, "No buffer size was given");
    const int32_t needed = int32_t(value.size() + 1);
    const bool fits = buffer && *size >= needed;
    *size = needed;
    if (!fits)
        return s.fail(I1_ErrBadArgument, "The buffer is too small");
    std::memcpy(buffer, value.c_str(), size_t(needed));
    return I1_OK;
}

// Runs the event handler on a thread of its own, once for each press, and
// waits for it; the lock is not held, so the handler may call the library.
void press(I1_DeviceEventHandler handler, I1_DeviceHandle device, void* userData, int times)
{
    for (int i = 0; i < times; ++i) {
        // Each press is joined before the next begins, so presses arrive in order and one at a
        // time. The caller waits too, so it must hold nothing the handler needs.
        std::thread button([=] { handler(device, I1_EventButtonPressed, userData); });
        button.join();
    }
}

} // namespace

extern "C" {

int16_t I1_GetDevices(const I1_DeviceHandle** devices, int32_t* count)
{
    auto guard = enter();
    TI1Sim& s = sim();
    // An injected failure comes ahead of the argument check, so it strikes even when the pointers
    // are null.
    if (const int16_t f = s.injected("I1_GetDevices"))
        return f;
    if (!devices || !count)
        return s.fail(I1_ErrBadArgument, "No place for the device list was given");
    *devices = s.list;
    *count = s.scenario.present ? 1 : 0;
    return I1_OK;
}

int16_t I1_OpenDevice(I1_DeviceHandle device)
{
    auto guard = enter();
    TI1Sim& s = sim();
    // checkOpen does not fit here because the device may still be closed. An absent instrument
    // gives I1_ErrNoDevice, and opening an open device succeeds again.
    if (!s.scenario.present)
        return s.fail(I1_ErrNoDevice, "No instrument is connected");
    if (device != &s.device)
        return s.fail(I1_ErrInvalidHandle, "The device handle is not valid");
    if (const int16_t f = s.injected("I1_OpenDevice"))
        return f;
    s.open = true;
    return I1_OK;
}

int16_t I1_CloseDevice(I1_DeviceHandle device)
{
    auto guard = enter();
    TI1Sim& s = sim();
    if (const int16_t f = s.checkOpen(device))
        return f;
    if (const int16_t f = s.injected("I1_CloseDevice"))
        return f;
    s.open = false;
    // Closing drops the measurement, but options, calibrations, substrate and event handler
    // survive until a reset.
    s.samples.clear();
    return I1_OK;
}

int16_t I1_RegisterDeviceEventHandler(I1_DeviceEventHandler handler, void* userData)
{
    I1_DeviceHandle device;
    // The handler's data are gathered in the inner block and used after it, when the lock is free.
    // Calling the handler under the lock would deadlock as soon as it called the library.
    int presses = 0;
    {
        auto guard = enter();
        TI1Sim& s = sim();
        if (const int16_t f = s.injected("I1_RegisterDeviceEventHandler"))
            return f;
        s.handler = handler;
        s.userData = handler ? userData : nullptr;
        device = &s.device;
        // The scenario's presses are delivered only when a handler is registered on an open
        // device. Registered earlier, the handler leaves them waiting, and opening the device does
        // not release them.
        if (handler && s.open) {
            presses = s.scenario.presses;
            // Zeroed so that registering again does not replay the same presses.
            s.scenario.presses = 0;
        }
    }
    // Does nothing for 0 presses, which is also the case when a null handler removes the old one.
    press(handler, device, userData, presses);
    return I1_OK;
}

int16_t I1_GetOption(I1_DeviceHandle device, const char* key, char* buffer, int32_t* size)
{
    auto guard = enter();
    TI1Sim& s = sim();
    if (const int16_t f = s.checkOpen(device))
        return f;
    if (const int16_t f = s.injected("I1_GetOption"))
        return f;
    if (!key)
        return s.fail(I1_ErrBadArgument, "No option key was given");
    // The revision comes from the scenario and is not in the option map, so it is answered before
    // the lookup.
    if (std::strcmp(key, "HWRevision") == 0)
        return copyOut(s, std::string(1, s.scenario.revision), buffer, size);
    const auto it = s.options.find(key);
    if (it == s.options.end())
        return s.fail(I1_ErrUnknownKey, std::string("Unknown option key: ") + key);
    return copyOut(s, it->second, buffer, size);
}

int16_t I1_SetOption(I1_DeviceHandle device, const char* key, const char* value)
{
    auto guard = enter();
    TI1Sim& s = sim();
    if (const int16_t f = s.checkOpen(device))
        return f;
    if (const int16_t f = s.injected("I1_SetOption"))
        return f;
    if (!key || !value)
        return s.fail(I1_ErrBadArgument, "No option key or value was given");
    // Caught before the table, which lacks this key, so that a read-only option reports
    // I1_ErrInvalidValue rather than I1_ErrUnknownKey.
    if (std::strcmp(key, "HWRevision") == 0)
        return s.fail(I1_ErrInvalidValue, "The option HWRevision cannot be set");
    const auto it = optionTable().find(key);
    if (it == optionTable().end())
        return s.fail(I1_ErrUnknownKey, std::string("Unknown option key: ") + key);
    // The match is exact, case included: "cielab" is refused and the old value stays.
    if (std::find(it->second.begin(), it->second.end(), value) == it->second.end())
        return s.fail(I1_ErrInvalidValue, std::string("Invalid value for ") + key + ": " + value);
    s.options[key] = value;
    return I1_OK;
}

int16_t I1_GetGlobalOption(const char* key, char* buffer, int32_t* size)
{
    auto guard = enter();
    TI1Sim& s = sim();
    if (const int16_t f = s.injected("I1_GetGlobalOption"))
        return f;
    if (!key)
        return s.fail(I1_ErrBadArgument, "No option key was given");
    // Read before copyOut, which may itself record a failure.
    if (std::strcmp(key, "LastErrorText") == 0)
        return copyOut(s, std::string(s.lastErrorText), buffer, size);
    // The code goes out as decimal text, "7" after I1_ErrNoSample. Reading it does not clear it.
    if (std::strcmp(key, "LastErrorNumber") == 0)
        return copyOut(s, std::to_string(s.lastError), buffer, size);
    return s.fail(I1_ErrUnknownKey, std::string("Unknown global option key: ") + key);
}

int16_t I1_SetGlobalOption(const char* key, const char* value)
{
    auto guard = enter();
    TI1Sim& s = sim();
    if (const int16_t f = s.injected("I1_SetGlobalOption"))
        return f;
    if (!key || !value)
        return s.fail(I1_ErrBadArgument, "No option key or value was given");
    if (std::strcmp(key, "Reset") == 0) {
        // "All" is the one value accepted for "Reset".
        if (std::strcmp(value, "All") != 0)
            return s.fail(I1_ErrInvalidValue, std::string("Invalid value for Reset: ") + value);
        s.resetDevice();
        return I1_OK;
    }
    if (std::strcmp(key, "LastErrorText") == 0 || std::strcmp(key, "LastErrorNumber") == 0)
        return s.fail(I1_ErrInvalidValue, std::string("The option ") + key + " cannot be set");
    return s.fail(I1_ErrUnknownKey, std::string("Unknown global option key: ") + key);
}

int16_t I1_Calibrate(I1_DeviceHandle device)
{
    auto guard = enter();
    TI1Sim& s = sim();
    if (const int16_t f = s.checkOpen(device))
        return f;
    if (const int16_t f = s.injected("I1_Calibrate"))
        return f;
    // Calibration is kept per mode: one made in "ReflectanceSpot" does not cover
    // "ReflectanceScan". Changing the mode and coming back keeps it.
    s.calibrated.insert(s.options.at("MeasurementMode"));
    return I1_OK;
}

int16_t I1_TriggerMeasurement(I1_DeviceHandle device)
{
    auto guard = enter();
    TI1Sim& s = sim();
    if (const int16_t f = s.checkOpen(device))
        return f;
    // Cleared ahead of the later checks, so a trigger that fails from here on leaves no old
    // samples to be taken for new ones.
    s.samples.clear();
    if (const int16_t f = s.injected("I1_TriggerMeasurement"))
        return f;
    const std::string& mode = s.options.at("MeasurementMode");
    if (!s.calibrated.count(mode))
        return s.fail(I1_ErrNotCalibrated, "The device is not calibrated for " + mode);
    if (s.scan()) {
        if (s.scenario.strips.empty())
            return s.fail(I1_ErrNoSample, "No strip lies under the instrument");
        // The strip is moved out whole and its empty shell removed, so each scan uses up one
        // strip.
        s.samples = std::move(s.scenario.strips.front());
        s.scenario.strips.pop_front();
        // Marks one patch of this strip as unreadable, once. With index 3 the fourth patch is
        // spoiled; an index beyond the strip's end spoils nothing but is used up all the same.
        if (s.scenario.unreadable >= 0) {
            if (size_t(s.scenario.unreadable) < s.samples.size())
                s.samples[size_t(s.scenario.unreadable)].kind = qelSimUnreadable;
            s.scenario.unreadable = -1;
        }
    } else {
        if (s.scenario.spots.empty())
            return s.fail(I1_ErrNoSample, "No sample lies under the instrument");
        // A spot mode takes a single reading and removes it from the queue.
        s.samples.push_back(s.scenario.spots.front());
        s.scenario.spots.pop_front();
    }
    return I1_OK;
}

int16_t I1_GetSpectrum(I1_DeviceHandle device, I1_Spectrum spectrum, int32_t index)
{
    auto guard = enter();
    TI1Sim& s = sim();
    if (const int16_t f = s.checkOpen(device))
        return f;
    if (const int16_t f = s.injected("I1_GetSpectrum"))
        return f;
    if (!spectrum)
        return s.fail(I1_ErrBadArgument, "No place for the spectrum was given");
    const qelSimReading* r = nullptr;
    if (const int16_t f = s.sample(index, r))
        return f;
    // The mode in force now decides, not the one at the time of the trigger: switching to
    // "EmissionSpot" after measuring a reflectance hides its spectrum.
    if (r->kind != qelSimReflectance || s.emission())
        return s.fail(I1_ErrNoSpectrum, "Sample " + std::to_string(index) + " has no reflectance spectrum");
    // Only the M2 conditioning is applied; the spectrum is not divided by the substrate, even with
    // the white base "Paper".
    const TSpectrum c = Conditioned(r->values, s.conditions().m2);
    for (int i = 0; i < I1_SpectrumSamples; ++i)
        spectrum[i] = float(c[size_t(i)]);
    return I1_OK;
}

int16_t I1_SetSubstrate(I1_DeviceHandle device, const I1_Spectrum spectrum)
{
    auto guard = enter();
    TI1Sim& s = sim();
    if (const int16_t f = s.checkOpen(device))
        return f;
    if (const int16_t f = s.injected("I1_SetSubstrate"))
        return f;
    if (!spectrum)
        return s.fail(I1_ErrBadArgument, "No substrate spectrum was given");
    // All values are checked before any is stored, so a refused spectrum leaves the earlier
    // substrate whole. The negated test also refuses NaN, for which both comparisons are false.
    for (int i = 0; i < I1_SpectrumSamples; ++i)
        if (!(spectrum[i] > 0.0f && spectrum[i] <= 2.0f))
            return s.fail(I1_ErrBadArgument, "The substrate spectrum is out of range");
    for (int i = 0; i < I1_SpectrumSamples; ++i)
        s.substrate[size_t(i)] = spectrum[i];
    s.hasSubstrate = true;
    return I1_OK;
}

int16_t I1_GetTriStimulus(I1_DeviceHandle device, I1_TriStimulus values, int32_t index)
{
    auto guard = enter();
    TI1Sim& s = sim();
    if (const int16_t f = s.checkOpen(device))
        return f;
    if (const int16_t f = s.injected("I1_GetTriStimulus"))
        return f;
    if (!values)
        return s.fail(I1_ErrBadArgument, "No place for the values was given");
    const qelSimReading* r = nullptr;
    if (const int16_t f = s.sample(index, r))
        return f;
    // Refuses both mismatches: an emission reading in a reflectance mode, and a reflectance or Lab
    // reading in the emission mode.
    if (s.emission() != (r->kind == qelSimEmissionRgb))
        return s.fail(I1_ErrWrongKind,
                      "Sample " + std::to_string(index) + " does not suit the measurement mode");
    // Emission values go out as they were read, before the colour space is looked at.
    if (s.emission()) {
        for (int i = 0; i < 3; ++i)
            values[i] = float(r->values[i]);
        return I1_OK;
    }
    const std::string& space = s.options.at("ColorSpaceDescription.Type");
    if (space == "RGB")
        return s.fail(I1_ErrWrongKind, "The colour space RGB needs the emission mode");
    double out[3];
    // With "RGB" ruled out above, whatever is not "CIEXYZ" is "CIELab". The result lands in a
    // local first, so a failed conversion leaves the caller's values untouched.
    if (!Colorimetry(*r, s.conditions(), space == "CIEXYZ" ? TResult::XYZ : TResult::Lab, out))
        return s.fail(I1_ErrWrongKind, "Sample " + std::to_string(index) + " cannot be converted");
    for (int i = 0; i < 3; ++i)
        values[i] = float(out[i]);
    return I1_OK;
}

int32_t I1_GetNumberOfAvailableSamples(I1_DeviceHandle device)
{
    auto guard = enter();
    TI1Sim& s = sim();
    // The failure is still recorded as the last error, though the caller sees just 0.
    if (s.checkOpen(device))
        return 0;
    return int32_t(s.samples.size());
}

int qelSimI1_Reset(void)
{
    return controls().Reset();
}

int qelSimI1_Load(const char* text)
{
    return controls().Load(text);
}

int qelSimI1_PushSpot(const qelSimReading* reading)
{
    return controls().PushSpot(reading);
}

int qelSimI1_PushStrip(const qelSimReading* patches, int32_t count)
{
    return controls().PushStrip(patches, count);
}

// Copies the handler and its data under the lock and presses after releasing it, as the
// registration does.
int qelSimI1_PressButton(void)
{
    I1_DeviceEventHandler handler;
    void* userData;
    I1_DeviceHandle device;
    {
        auto guard = enter();
        TI1Sim& s = sim();
        if (!s.handler || !s.open)
            return 0;
        handler = s.handler;
        userData = s.userData;
        device = &s.device;
    }
    press(handler, device, userData, 1);
    return 1;
}

int qelSimI1_InjectFailure(const char* call, int16_t code)
{
    // No range check is needed here, since the parameter is already 16 bits wide.
    if (!call || code == 0 || !callNames().count(call))
        return -1;
    // Entering first matters: the first use loads the scenario, and start() would clear a failure
    // queued before it.
    auto guard = enter();
    sim().failures.inject(call, code);
    return 0;
}

} // extern "C"
