#pragma once

// UPSColorSpectrometerDialog: the modal dialogs through which a user
// calibrates the active spectrophotometer (resource 17900) and measures
// colours with it: spot readings after a choice of one or three readings
// (17901, then 17902), spot readings (17902) and a strip of patches (17903).
// Everything goes through CStSpectrometer's static calls in its current
// mode (CStSpectrometer::sMode), so the dialogs work with any driver.
//
// Entries answer 0, -9999 when the user cancelled, -9998 when a measured
// colour could not be converted to the wanted space, -9997 when a strip gave
// fewer patches than asked for, or the driver's own code; -1 when a dialog
// ended other than by OK or Cancel (it could not open, or was closed from
// outside): only an OK answers 0, so no caller stores a colour never read.
//
// Buffers hold one entry a sample (patch): depth 32 four floats in the
// wanted host space (converted from the device's space when they differ),
// depth 8 three bytes of the device space's 8-bit encoding, then converted
// the same way; other depths store nothing. A reading is the average of up
// to three readings (the read count, capped at 3). A colour that cannot be
// converted is read again; it never counts as done.
//
// Items: 17900 1 calibrate, 2 cancel, 4 and 5 absolute and paper white
// (shown in reflectance spot mode only), 6 status; 17901 1 OK (opens
// 17902), 2 cancel, 4 single and 5 triple reading; 17902 and 17903 1 read,
// 2 cancel, 4 reading counter, 5 sample (patch) counter, 6 status. A 100 ms
// timer takes the instrument's button (and a reading asked for at once).
// mTimerBusy is set while any of them is open, so that the plug-in's other
// read timers leave the button to it. Host thread only.

#include "CStSpectrometer.h"

#include <qelsdk/SPPlugins.h>

#include <cstdint>

class qelADMDialogSuite5;

class UPSColorSpectrometerDialog {
public:
    UPSColorSpectrometerDialog() = delete;

    static constexpr int16_t kCancelled = -9999;
    static constexpr int16_t kNotConverted = -9998;
    static constexpr int16_t kTooFewPatches = -9997;
    static constexpr int16_t kEndedOtherwise = -1; // ended neither by OK nor by Cancel
    static constexpr long kCalibrateID = 17900, kSpotConfigID = 17901, kSpotID = 17902, kScanID = 17903;
    static constexpr int kMaxReadCount = 3;
    static constexpr int32_t kScanCapacity = 64;

    static int16_t Calibrate(SPPluginRef plugin);
    static int16_t MeasureSpot(SPPluginRef plugin, void* buffer, int16_t depth, int32_t samples,
                               int16_t wantedSpace, int32_t readCount, bool readAtOnce);
    // mode 1 single, 2 triple readings (0 counts as 1).
    static int16_t MeasureSpotWithConfig(SPPluginRef plugin, void* buffer, int16_t depth, int32_t samples,
                                         int16_t wantedSpace, int16_t mode);
    static int16_t MeasureScan(SPPluginRef plugin, void* buffer, int16_t depth, int32_t patches,
                               int16_t wantedSpace, int32_t readCount, bool readAtOnce,
                               const TSpectroScanJob* job);

    // The status texts: empty for 0 and -9999, plug-in strings 17901 and
    // 17902 for -9998 and -9997, else the driver's text (string 17900 when
    // it has none).
    static constexpr long kStrNoText = 17900, kStrNotConverted = 17901, kStrTooFewPatches = 17902;

    static bool mTimerBusy;

    // The dialog suite the dialogs run on, whose notify procedures reach them.
    static qelADMDialogSuite5& DialogSuite();
};
