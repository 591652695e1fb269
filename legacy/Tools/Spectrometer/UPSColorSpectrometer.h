#pragma once

// The texts of the spectrophotometer dialogs, which the plug-in that shows
// them loads from its own string table before the first dialog: the two
// white bases, the single and triple reading, the calibrate and measure
// prompts (256 bytes) and the cancel button. Zero-ended UTF-8.

class UPSColorSpectrometer {
public:
    UPSColorSpectrometer() = delete;

    static char sStrAbsolute[33];
    static char sStrSurface[33];
    static char sStrSimple[33];
    static char sStrTriple[33];
    static char sStrCalibrate[256];
    static char sStrMesure[256];
    static char sStrCancel[33];
};
