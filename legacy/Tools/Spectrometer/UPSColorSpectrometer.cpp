#include "UPSColorSpectrometer.h"

char UPSColorSpectrometer::sStrAbsolute[33] = {};
char UPSColorSpectrometer::sStrSurface[33] = {};
char UPSColorSpectrometer::sStrSimple[33] = {};
char UPSColorSpectrometer::sStrTriple[33] = {};
char UPSColorSpectrometer::sStrCalibrate[256] = {};
char UPSColorSpectrometer::sStrMesure[256] = {};
char UPSColorSpectrometer::sStrCancel[33] = {};
