/* The outside spectrophotometer library SpectroBridge as the outside-library
 * driver calls it: our own simulator of it, the shared library
 * "SpectroBridge" beside the i1Pro simulator in the Frameworks folder of the
 * bundle that uses it.
 *
 * The instrument talks over a character channel. Commands end in a carriage
 * return; the simulator logs every one and acts on "V17=<code>" (illuminant:
 * 0 A, 1 C, 2 D65, 3 D50, 4 D55; default 3), "V18=<flag>" (observer: 1 the
 * 10-degree observer, 0 the 2-degree one; default 0) and "SPOTMODE=M0" or
 * "SPOTMODE=M2" (default M0), which set the colorimetry of spot readings. A
 * press of the instrument's button measures the next spot of the scenario
 * and queues one result line for Spectro_GetChar:
 * "LAB= 50.50 -2.25 3.75 SPECTRAL 0.100 ... 0.250\r", L*, a*, b* with two
 * decimals and the 36 reflectances from 380 to 730 nm with three (none after
 * "SPECTRAL" for a Lab reading).
 *
 * A chart job file (Spectro_ParseFile) describes one line of patches; the
 * target record below receives it, and Spectro_MeasureLine measures the next
 * strip of the scenario into its patch records with the illuminant, observer
 * and condition written in the target. Functions answering int give non-zero
 * on success; failures are explained through the error handler.
 *
 * The qelSimSpectro_ functions are the tests' control interface. */
#ifndef QEL_SPECTROBRIDGESIM_H
#define QEL_SPECTROBRIDGESIM_H

#include "SpectroSimReading.h"

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define SPECTROSIM_API __attribute__((visibility("default")))

/* Byte offsets in the target record (all little-endian) and in a patch
 * record. */
enum {
    Spectro_TargetBytes = 8192,
    Spectro_TargetMeasured = 32,     /* int32: patches measured by the last line */
    Spectro_TargetParsedA = 44,      /* int32: set to 1 by the caller after a parse */
    Spectro_TargetParsedB = 48,      /* int32: set to 1 by the caller after a parse */
    Spectro_TargetPatches = 920,     /* pointer to a pointer to the first patch record */
    Spectro_TargetIlluminant = 1260, /* int32: a V17 code */
    Spectro_TargetObserver = 1264,   /* int32: 1 the 10-degree observer, 0 the 2-degree one */
    Spectro_TargetCondition = 6868,  /* int32: 2 M2, 0 M0 */
    Spectro_PatchBytes = 7896,       /* patch records follow each other at this step */
    Spectro_PatchL = 48,             /* double L* */
    Spectro_PatchA = 72,             /* double a* */
    Spectro_PatchB = 80              /* double b* */
};

/* The chart record; zero it before its first use. */
typedef union {
    unsigned char bytes[Spectro_TargetBytes];
    double alignment;
    void* pointerAlignment;
} Spectro_Target;

/* Patch number from 1 and the line's patch count; 0 cancels the line. */
typedef int (*Spectro_Progressor)(int patch, int count);
/* Lets the caller process its events; 0 cancels the line. */
typedef int (*Spectro_DoEventsHandler)(void);
/* Receives the text of each failure. */
typedef int (*Spectro_ErrorHandler)(const char* text);

SPECTROSIM_API void Spectro_Set_s_pSpectroPath(const char* folder);
SPECTROSIM_API int Spectro_Init(int port, int speed);
SPECTROSIM_API void Spectro_SendCommand(const char* command);
/* One character of the channel into *c; the second place is the library's
 * scratch (may be null). 0 when none is waiting. */
SPECTROSIM_API int Spectro_GetChar(char* c, int* scratch);
SPECTROSIM_API int Spectro_Calibrate(void);
SPECTROSIM_API void Spectro_SetProgressor(Spectro_Progressor progressor);
SPECTROSIM_API void Spectro_SetErrorHandler(Spectro_ErrorHandler handler);
SPECTROSIM_API void Spectro_SetDoEventsHandler(Spectro_DoEventsHandler handler);
SPECTROSIM_API int Spectro_Get_s_bCancel(void);
SPECTROSIM_API void Spectro_Set_s_bCancel(int cancel);
/* Reads a chart job file (UTF-8 path) into the target: the patch records of
 * one line, the job's illuminant, observer and condition. */
SPECTROSIM_API int Spectro_ParseFile(Spectro_Target* target, const char* path);
/* Measures the next strip into the parsed target, at most the job's patch
 * count: after each patch the count at 32 grows, then the progressor and the
 * do-events handler are called; an answer 0 or the cancel flag set ends the
 * line, sets the flag and answers 0. A strip shorter than the job measures
 * the patches it has. */
SPECTROSIM_API int Spectro_MeasureLine(Spectro_Target* target, int reserved);
SPECTROSIM_API void Spectro_FreeTarget(Spectro_Target* target);
SPECTROSIM_API void Spectro_Close(void);

/* Tests' control interface, as the qelSimI1_ functions of I1Sim.h. */
SPECTROSIM_API int qelSimSpectro_Reset(void);
SPECTROSIM_API int qelSimSpectro_Load(const char* scenario);
SPECTROSIM_API int qelSimSpectro_PushSpot(const qelSimReading* reading);
SPECTROSIM_API int qelSimSpectro_PushStrip(const qelSimReading* patches, int32_t count);
/* Presses the button: 1 when a result line was queued; 0 when the library is
 * not initialised or no reflectance spot is left (reported to the error
 * handler). */
SPECTROSIM_API int qelSimSpectro_PressButton(void);
/* The next call of the named Spectro_ function answering int answers the
 * code instead (0 for a failure, reported to the error handler): 0, or -1
 * for another name. */
SPECTROSIM_API int qelSimSpectro_InjectFailure(const char* call, int code);
/* Puts the characters into the channel as the instrument would send them
 * (no carriage return added): 0, or -1 without text. */
SPECTROSIM_API int qelSimSpectro_SendChars(const char* text);
/* The folder given to Spectro_Set_s_pSpectroPath and the text of the last
 * job file Spectro_ParseFile read, into the buffer (terminated, cut to its
 * size); each answers the whole length. */
SPECTROSIM_API size_t qelSimSpectro_SpectroPath(char* buffer, size_t size);
SPECTROSIM_API size_t qelSimSpectro_LastJob(char* buffer, size_t size);
/* Every command sent since the start, each as sent and followed by a line
 * feed, into the buffer (terminated, cut to its size); answers the length of
 * the whole log. */
SPECTROSIM_API size_t qelSimSpectro_CommandLog(char* buffer, size_t size);

#ifdef __cplusplus
}
#endif

#endif
