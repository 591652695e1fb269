#pragma once

// The texts of the spectrophotometer dialogs, which the plug-in that shows
// them loads from its own string table before the first dialog: the two
// white bases, the single and triple reading, the calibrate and measure
// prompts (256 bytes) and the cancel button. Zero-ended UTF-8, with English
// defaults.
//
// PickColor reads one colour with two questions and no dialog of its own:
// when the instrument is not calibrated for the current mode, which white
// base ("Absolute", "Surface") or "Cancel"; then one reading ("Simple") or
// the average of three ("Triple"), or "Cancel". The host's watch cursor
// shows while the instrument works. The colour comes in the device's space
// and is converted to the wanted one. Answers 0, -9999 for a cancel,
// -9998 when the colour could not be converted, or the driver's code. The
// byte form gives the wanted space's 8-bit encoding, written only on
// success. Both are built with the measuring dialogs (qel_psspectro).

#include <cstdint>

struct PSUIHooksSuite1;

class UPSColorSpectrometer {
public:
    UPSColorSpectrometer() = delete;

    static int16_t PickColor(const PSUIHooksSuite1* hooks, float* colour, int16_t wantedSpace);
    static int16_t PickColor(const PSUIHooksSuite1* hooks, unsigned char* colour, int16_t wantedSpace);

    static char sStrAbsolute[33];
    static char sStrSurface[33];
    static char sStrSimple[33];
    static char sStrTriple[33];
    static char sStrCalibrate[256];
    static char sStrMesure[256];
    static char sStrCancel[33];
};
