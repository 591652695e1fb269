/*
 * Gives the dialog texts their English defaults; the bytes after each text are zero, so it stays
 * zero-ended until replaced.
 */
#include "UPSColorSpectrometer.h"

char UPSColorSpectrometer::sStrAbsolute[33] = "Absolute";
char UPSColorSpectrometer::sStrSurface[33] = "Surface";
char UPSColorSpectrometer::sStrSimple[33] = "Simple";
char UPSColorSpectrometer::sStrTriple[33] = "Triple";
char UPSColorSpectrometer::sStrCalibrate[256] = "White reference";
char UPSColorSpectrometer::sStrMesure[256] = "Measure color";
char UPSColorSpectrometer::sStrCancel[33] = "Cancel";
