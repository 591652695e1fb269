/* The i1Pro instrument library as the i1Pro driver calls it: our own
 * simulator of it, the shared library "i1Pro" in the Frameworks folder of the
 * bundle that uses it.
 *
 * Every call answers a 16-bit result, 0 on success; on failure the global
 * options "LastErrorText" and "LastErrorNumber" give the reason and the
 * code. Handles are opaque. One instrument is listed when the scenario has
 * it present (SpectroSimReading.h, the scenario text of SimScenario.h).
 *
 * Device options (I1_SetOption), every other key or value failing with
 * I1_ErrUnknownKey or I1_ErrInvalidValue:
 *   "MeasurementMode"            "EmissionSpot", "ReflectanceSpot" (default), "DualReflectanceSpot",
 *                                "ReflectanceScan", "DualReflectanceScan"
 *   "PrecisionCalibration"       "0" (default), "1"
 *   "Colorimetric.WhiteBase"     "Absolute" (default), "Paper"
 *   "ColorSpaceDescription.Type" "CIELab" (default), "CIEXYZ", "RGB"
 *   "Colorimetric.Illumination"  "A", "B", "C", "D50" (default), "D55", "D65", "D75"
 *   "Colorimetric.Observer"      "TwoDegree" (default), "TenDegree"
 *   "ResultIndexKey"             "M0" (default), "M2"
 *   "RecognitionKey"             "RecognitionBasic" (default), "RecognitionPosition"
 * I1_GetOption reads these and "HWRevision" (the revision character as text,
 * read only). Global options: "Reset" = "All" (closes the device, forgets
 * options, calibrations, substrate, measurement and event handler);
 * "LastErrorText" and "LastErrorNumber" are read only.
 *
 * Measuring: I1_Calibrate calibrates the current measurement mode; each mode
 * needs its own calibration before I1_TriggerMeasurement, which takes the
 * next spot of the scenario in a spot mode or the next strip in a scan mode.
 * Emission modes read emission samples and give sRGB 0 to 1 whatever the
 * colour space; reflectance modes give XYZ (Y 100 for the perfect white) or
 * Lab relative to the illuminant's white, or relative to the substrate of
 * I1_SetSubstrate when the white base is "Paper". "ResultIndexKey" "M2"
 * measures under M2. Spectra are 36 values from 380 to 730 nm.
 *
 * The device event handler is called from a thread of the library's own: with
 * event 1 when the instrument's button is pressed.
 *
 * The qelSimI1_ functions are the tests' control interface. */
#ifndef QEL_I1SIM_H
#define QEL_I1SIM_H

#include "SpectroSimReading.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define I1SIM_API __attribute__((visibility("default")))

typedef struct I1SimDevice* I1_DeviceHandle;
typedef void (*I1_DeviceEventHandler)(I1_DeviceHandle device, uint32_t event, void* userData);

enum { I1_SpectrumSamples = 36, I1_EventButtonPressed = 1 };
typedef float I1_Spectrum[I1_SpectrumSamples];
typedef float I1_TriStimulus[3];

enum {
    I1_OK = 0,
    I1_ErrNoDevice = 1,         /* no instrument connected */
    I1_ErrInvalidHandle = 2,    /* not a handle this library gave out */
    I1_ErrNotOpen = 3,          /* the device is not open */
    I1_ErrUnknownKey = 4,       /* an option key the instrument does not know */
    I1_ErrInvalidValue = 5,     /* a value the option does not take, or a read-only option */
    I1_ErrNotCalibrated = 6,    /* the measurement mode is not calibrated */
    I1_ErrNoSample = 7,         /* nothing lies under the instrument (the scenario ran out) */
    I1_ErrNoMeasurement = 8,    /* no measurement, or no sample of that index */
    I1_ErrSampleUnreadable = 9, /* the sample could not be read */
    I1_ErrWrongKind = 10,       /* the sample does not suit the measurement mode or colour space */
    I1_ErrBadArgument = 11,     /* a missing argument or a buffer too small */
    I1_ErrNoSpectrum = 12       /* the sample has no spectrum */
};

/* The listed devices (the list is the library's, valid until the next call)
 * and their number: 1 when the instrument is present, else 0. */
I1SIM_API int16_t I1_GetDevices(const I1_DeviceHandle** devices, int32_t* count);
I1SIM_API int16_t I1_OpenDevice(I1_DeviceHandle device);
I1SIM_API int16_t I1_CloseDevice(I1_DeviceHandle device);
/* One handler for the library; none removes it. */
I1SIM_API int16_t I1_RegisterDeviceEventHandler(I1_DeviceEventHandler handler, void* userData);
/* size: in the buffer's capacity, out the length of the value with its
 * terminator (also when the buffer is too small, which fails). */
I1SIM_API int16_t I1_GetOption(I1_DeviceHandle device, const char* key, char* buffer, int32_t* size);
I1SIM_API int16_t I1_SetOption(I1_DeviceHandle device, const char* key, const char* value);
I1SIM_API int16_t I1_GetGlobalOption(const char* key, char* buffer, int32_t* size);
I1SIM_API int16_t I1_SetGlobalOption(const char* key, const char* value);
I1SIM_API int16_t I1_Calibrate(I1_DeviceHandle device);
I1SIM_API int16_t I1_TriggerMeasurement(I1_DeviceHandle device);
/* Samples are numbered from 0 in the order measured. */
I1SIM_API int16_t I1_GetSpectrum(I1_DeviceHandle device, I1_Spectrum spectrum, int32_t sample);
I1SIM_API int16_t I1_SetSubstrate(I1_DeviceHandle device, const I1_Spectrum spectrum);
I1SIM_API int16_t I1_GetTriStimulus(I1_DeviceHandle device, I1_TriStimulus values, int32_t sample);
/* The number of samples of the last measurement (not a result code): 0 when
 * none was taken or the handle is not the open device. */
I1SIM_API int32_t I1_GetNumberOfAvailableSamples(I1_DeviceHandle device);

/* Tests' control interface. */

/* Starts over as a freshly loaded library with the scenario of
 * QEL_SPECTRO_SCENARIO (read again now) or the default chart: 0, or the line
 * of the file's first fault (-1 when it cannot be read; the default chart is
 * used and the fault is logged). */
I1SIM_API int qelSimI1_Reset(void);
/* Starts over with the scenario of the text: 0, or the line of its first
 * fault (-1 for no text), in which case nothing changes. */
I1SIM_API int qelSimI1_Load(const char* scenario);
/* Queue one spot or one strip behind those of the scenario: 0, or -1 for a
 * reading out of range (an unreadable one is taken in strips only). */
I1SIM_API int qelSimI1_PushSpot(const qelSimReading* reading);
I1SIM_API int qelSimI1_PushStrip(const qelSimReading* patches, int32_t count);
/* Presses the instrument's button: the event handler runs with event 1 on a
 * thread of the library's own; returns 1 once it has run, 0 when no handler
 * is registered or the device is not open. */
I1SIM_API int qelSimI1_PressButton(void);
/* The next call of the named I1_ function fails with the code (not 0),
 * whatever its arguments, after the handle was checked: 0, or -1 for an
 * unknown call or code 0. */
I1SIM_API int qelSimI1_InjectFailure(const char* call, int16_t code);

#ifdef __cplusplus
}
#endif

#endif
