#pragma once

// What the plug-ins ask of the host application they run in (the target
// object of class 'capp'): its version (major x 65536 + minor x 256 + fix),
// its ruler unit (as the host's enumeration value and as the unit
// converter's measure unit), its name and creator signature ('8BIM', or
// '8ELE' for a host whose name holds "Ele"), the brightness of its
// interface (the string identifier of the level) and its working RGB and
// CMYK profile names (marked UTF-8; a working RGB that is the monitor's
// profile is named by the monitor profile's description). Two commands act
// on the application: resetting the foreground and background colours and
// purging its caches. A failing get, lookup or read returns its code and
// leaves the outputs as they were.

#include "PSActionsBase.h"
#include "UUnitConvert.h"

#include <string>

int32_t PSApplicationVersion(int32_t* version);
// The ruler unit's enumeration value ('RrPx', 'RrIn', ... or the code of a
// string identifier such as "rulerMm").
int32_t PSApplicationUnits(uint32_t* units);
// The ruler unit as a measure unit; pixels when it cannot be read or is
// none the converter knows.
UUnitConvert::MeasureUnits PSApplicationMeasureUnits();
// The host's name as its plain C text, at most `size` bytes with the NUL.
int32_t PSApplicationName(char* buffer, uint32_t size);
// '8BIM' is written first; a failing name query returns its code.
int32_t PSApplicationSignature(uint32_t* signature);
// The interface's brightness level as its string identifier
// ("kPanelBrightnessMediumGray", ...).
int32_t PSApplicationUIBrightnessLevel(char* buffer, uint32_t size);
// The working RGB and CMYK profile names; a name that cannot be read leaves
// its string unchanged.
int32_t PSGetColorSettings(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                           const ASZStringSuite* strings, std::string& rgbProfile, std::string& cmykProfile);
// 'Rset' of the colours; 'Prge' of every cache.
int32_t PSResetColors(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                      const PSActionReferenceProcs* reference);
int32_t PSPurgeAll(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor);
