#pragma once

// EditLayoutColorSpectrometerPro: the layout colour editor that measures.
// An edit message (18204) for an item whose flags carry bit 7 (the Option
// key, 128), while the spectrophotometer is ready (CStSpectrometer's status
// 1), reads the colour with the instrument instead of the picker: the
// calibrate dialog first when the current mode is not calibrated, then one
// spot of the option-4 read count (1 when it cannot be read), in the space
// of the item's colour type. The reading goes into the item's colour, or
// into the selected stop of its gradient, in the type's own depth (bytes,
// 16-bit values or floats); a measured stop is marked, and with bit 5 (Shift,
// 32) the stops after it are cleared so that it runs straight to stop 255;
// the gradient is then rebuilt with the item's profile. The ink levels no
// longer define a measured colour.
//
// A measured edit reports the record (18075) with change flag 1. A cancel
// writes and sends nothing (the flag is 0); any other failure shows the
// alert "Error <code>" with the driver's text on the next line and sends
// nothing either. An item whose type is
// no colour (or gradient) type of its kind, or whose stop lies outside
// 0..255, is refused like the picker's: nothing is measured or sent. Every
// other request goes to EditLayoutColor, as does the end-edit message.

#include "EditLayoutColor.h"

#include <qelsdk/SPPlugins.h>

#include <cstdint>
#include <string>

class EditLayoutColorSpectrometerPro : public EditLayoutColor {
public:
    static constexpr uint16_t kMeasureFlag = 128, kClearFollowingStopsFlag = 32;

    explicit EditLayoutColorSpectrometerPro(SPPluginRef plugin);

    EditLayoutColor* Clone() override;
    void Copy(EditLayoutColor* source) override;
    void ListenToMessage(int32_t message, void* data) override;

    SPPluginRef Plugin() const { return mPlugin; }

    // The alert text of a failed measurement: "Error ", the code, CR LF and
    // the driver's text for it.
    static std::string ErrorText(int16_t code);

private:
    // Calibrates when needed and reads into the floats: true when read;
    // otherwise the change flag is 0 and a failure other than a cancel was
    // alerted.
    bool _measure(float colour[4], short space);
    void _measureColour();
    void _measureGradientStop();

    SPPluginRef mPlugin = nullptr;
};
