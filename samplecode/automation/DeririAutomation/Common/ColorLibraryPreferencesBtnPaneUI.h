#pragma once

// ColorLibraryPreferencesBtnPane: the view grid button of the colour library
// search bar. A push opens the view grid dialog (16027) on the grid stored
// under "ColorLib.Library.Organize" ("rows" read first, then
// "columns"; 1 x 1 when either is missing) with the panel's limits; after
// OK it stores both and broadcasts its push message (18150 until the search
// bar renumbers it to 17450) with a pointer to a 64-bit value: rows in bits
// 0-15 and columns in bits 16-31 (rows widened from 16 bits with their
// sign). Anything but OK stores and sends nothing.

#include "PushButtonPanes.h"

#include <qelsdk/SPPlugins.h>

#include <cstdint>
#include <functional>

class ColorLibrarySuperViewGroup;
class ColorLibraryPreferencesDialog;

class ColorLibraryPreferencesBtnPane : public PicturePushButtonPane {
public:
    // The panel's limits for the dialog, in pixels.
    struct Limits {
        int32_t minViewWidth = 0;  // the widest minimum of the open libraries' layouts; 0 with none
        int32_t minViewHeight = 150;
        int32_t marginH = 9;       // 9 times the horizontal display scale
        int32_t marginV = 0;
        int32_t maxWidth = 0, maxHeight = 0; // the configured maximum, else the panel's size
    };
    using LimitsSource = std::function<Limits()>;

    ColorLibraryPreferencesBtnPane(qelADMItemSuite& suite, IADMItem item, int normalID, int pressedID,
                                   int disabledID, ColorLibrarySuperViewGroup* panel, void* userData = nullptr);
    ~ColorLibraryPreferencesBtnPane() override;

    void NotifyPushMessage() override;
    void ListenToMessage(int32_t message, void* data) override;

    // The packed value of 17450.
    static int64_t PackGrid(int32_t rows, int32_t columns);
    static void UnpackGrid(int64_t value, int32_t* rows, int32_t* columns);

    // Where the limits come from; without a source: no library open and the
    // panel's current size.
    void SetLimitsSource(LimitsSource source) { _limits = std::move(source); }
    Limits CurrentLimits();

    SPPluginRef mPlugin = nullptr;

protected:
    // Runs the dialog modally; its end code.
    virtual long RunDialog(ColorLibraryPreferencesDialog& dialog);

private:
    ColorLibrarySuperViewGroup* _panel;
    LimitsSource _limits;
};
