#pragma once

// What the channel dialogs ask of the colour picker, the spectrophotometer
// and the colour-library panel's polling timer, behind one interface that
// the plug-in installs (and window tests replace with their own): the
// picker's float form (components and host colour space in and out, the
// live colours to a listener as message 18302 with a TPixel, the
// coloration's profile and proofing settings for the dialogs), the
// spectrophotometer's status, calibration, button and spot measurement,
// and the library panel's timer (in use, its item, stop, start again).
// Without an installed service there is no picker (every pick cancels with
// -128) and the spectrophotometer is the active driver (CStSpectrometer)
// with its measuring dialogs; without an active driver, status 0.

#include "NString.h"
#include "qelTypes.h"

#include <string>

#include <qelsdk/SPBasic.h>

class CListener;
class CPIFileSharedList;
class NColoration;
#include <qelsdk/PIChannelPorts.h>

// The colour picker's request: what it is given and what it gives back.
struct TPickColorRequest {
    float colour[4] = {0, 0, 0, 0};    // in and out, the host's ranges for the space
    int16_t space = 0;                 // in and out, host colour-space code
    NString profile;                   // the colour's profile name
    unsigned char written = 0;         // the byte the picker writes
    CListener* listener = nullptr;     // hears 18302 on every live change
    NColoration* coloration = nullptr; // its profile and proofing
    bool inkLevelsFlag = false;        // in and out
    qelTypes::TRipInkColors inkColors{};
    qelTypes::TRipInkLevels inkLevels{}; // in and out
    int32_t configVersion = 0;
    int16_t configSpace = 0;
    std::string config1, config2; // the engine configuration texts, with their marks
};

class IChannelColorServices {
public:
    virtual ~IChannelColorServices() = default;

    // 0 when the user accepted a colour.
    virtual int PickColor(SPPluginRef plugin, TPickColorRequest& request) = 0;

    // 1 when a device is connected and ready.
    virtual int SpectroStatus() = 0;
    virtual bool SpectroIsCalibrated(int16_t mode) = 0;
    virtual int16_t SpectroMode() = 0;
    // Non-zero when the device's button was pressed.
    virtual int SpectroKeyPressed() = 0;
    virtual void SpectroStart() = 0;
    virtual void SpectroEnd() = 0;
    // -1 without a device.
    virtual int SpectroGetOption(int option, int* value) = 0;
    // 0 when calibrated.
    virtual int SpectroCalibrate(SPPluginRef plugin) = 0;
    // 0 when measured: the components (depth 32: floats) in the space.
    virtual int SpectroMeasureSpot(SPPluginRef plugin, void* colour, int depth, int count, int16_t space,
                                   int option, bool quiet) = 0;
    // True while a spectrophotometer dialog's own timer works.
    virtual bool SpectroTimerBusy() = 0;

    // The colour-library panel's spectrophotometer polling.
    virtual bool LibraryTimerInUse() = 0;
    virtual void* LibraryTimerItem() = 0;
    virtual void LibraryTimerStop() = 0;
    virtual void LibraryTimerStart(void* item) = 0;

    // The plug-in's shared image files and the host's channel ports, which
    // texture files are opened through; null when there are none.
    virtual CPIFileSharedList* FileSharedList() = 0;
    virtual PSChannelPortsSuite1* ChannelPorts() = 0;
};

class ChannelColorServices {
public:
    // The installed services, or those without picker and device.
    static IChannelColorServices& Get();
    // Installs the services (not owned); null goes back to none. The
    // previous ones.
    static IChannelColorServices* Set(IChannelColorServices* services);
};
