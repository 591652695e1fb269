#pragma once

// MaskChannelChangeColor: the separation plug-in's colour change of a list
// row in its mask form, over an NMSeparationItem whose coloration colour
// (the colour its channel is shown in) is four floats 0..1 in RGB of the
// separation's "ProfileName". The picker, the spectrophotometer's
// calibration and its spot measurement are the separation form's own
// (virtual, so that tests answer them); their colours are brought to
// floats here. The picker's live colours (18302) are followed at once;
// every change is announced as 16122 with the item. A cancel or a failure
// puts the saved colour back (and announces it).

#include "ChannelChangeColor.h"

class NMSeparation;
class NMSeparationItem;

class MaskChannelChangeColor : public ChannelChangeColor {
public:
    MaskChannelChangeColor(NMSeparationItem* item, CMemoryController* memory);

    int16_t PickColor(SPPluginRef plugin, uint16_t modifiers) override;
    // Stores the colour as the coloration colour, converted to RGB of the
    // separation's profile, unless it is that RGB in that profile already.
    void ChangeChannelColor(const float* colour, int16_t space, const char* profile);
    // A colour of bytes, each / 255.
    void ChangeChannelColor(const uint8_t* colour, int16_t space, const char* profile) override;
    void UpdatePreview() override;
    void ListenToMessage(int32_t message, void* data) override;

private:
    NMSeparationItem* _item;
};
