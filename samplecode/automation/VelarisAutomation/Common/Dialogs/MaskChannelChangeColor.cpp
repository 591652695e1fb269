/*
 * Sets the coloration colour of one mask item from bytes, floats, a colour picker, a spectrometer
 * reading or a picked-colour message. These routes meet in the float form of ChangeChannelColor,
 * which converts to RGB in the separation's own profile, stores the result in the item and then
 * broadcasts it. The broadcast comes after the store, so listeners that read the item find the new
 * colour.
 */
#include "MaskChannelChangeColor.h"

#include "MaskColorValues.h"
#include "NMSeparation.h"
#include "NMSeparationItem.h"

#include "CStSpectrometer.h"
#include "ColorPixel.h"
#include "UColor32.h"

#include <cstring>
#include <string>

MaskChannelChangeColor::MaskChannelChangeColor(NMSeparationItem* item, CMemoryController* memory)
    : ChannelChangeColor(nullptr, memory), _item(item)
{
}

void MaskChannelChangeColor::UpdatePreview()
{
    CBroadcaster::BroadcastMessage(kMsgColorBaseChanged, _item);
}

// Reads four bytes whatever the space and scales 0..255 to 0..1, so 51 becomes 0.2.
void MaskChannelChangeColor::ChangeChannelColor(const uint8_t* colour, int16_t space, const char* profile)
{
    if (!colour)
        return;
    float values[4];
    for (int i = 0; i < 4; ++i)
        values[i] = float(colour[i]) / 255.0f;
    ChangeChannelColor(values, space, profile);
}

void MaskChannelChangeColor::ChangeChannelColor(const float* colour, int16_t space, const char* profile)
{
    if (!_item || !colour)
        return;
    float current[4];
    _item->ColorationRGB(current);
    const std::string own = maskcolor::ProfileName(maskcolor::SeparationOf(_item));
    const std::string given = profile ? profile : "";
    // An unchanged colour is neither stored nor broadcast. The profile must match too, since equal
    // RGB numbers under another profile are a different colour.
    if (space == 0 && colour[0] == current[0] && colour[1] == current[1] && colour[2] == current[2] &&
        given == own)
        return;
    float rgb[4];
    // ToRGB converts in place, so it works on a copy; the caller must supply four floats.
    std::memcpy(rgb, colour, sizeof rgb);
    maskcolor::ToRGB(rgb, space, given.c_str(), own);
    _item->SetColorationRGB(rgb);
    UpdatePreview();
}

int16_t MaskChannelChangeColor::PickColor(SPPluginRef plugin, uint16_t modifiers)
{
    if (!_item)
        return -50;
    float saved[4];
    _item->ColorationRGB(saved);
    std::string profile = maskcolor::ProfileName(maskcolor::SeparationOf(_item));
    char name[257] = {};
    // Copies at most 256 characters into 257 zeroed bytes, so a long name still ends in a zero.
    std::strncpy(name, profile.c_str(), 256);
    uint8_t copy[4];
    maskcolor::Bytes(saved, copy);
    int16_t space = 0;
    float picked[4] = {};

    int16_t result = 0;
    // A failed calibration skips the measurement, and its code becomes the result.
    if ((modifiers & kModifierOption) && CStSpectrometer::GetStatus() == 1) {
        if (!CStSpectrometer::IsCalibrated(CStSpectrometer::sMode))
            result = RunCalibration(plugin);
        if (result == 0) {
            int32_t readings = 1;
            if (CStSpectrometer::GetOption(4, &readings) != 0)
                readings = 1;
            result = RunMeasureSpot(plugin, copy, readings);
            space = kSpaceLab;
            // Lab values do not depend on an RGB profile, so the name is cleared.
            name[0] = 0;
            UColor32::ColorToColor32(copy, picked, space);
        }
    } else {
        result = RunPicker(copy, &space, name);
        for (int i = 0; i < 4; ++i)
            picked[i] = float(copy[i]) / 255.0f;
    }
    if (result == 0) {
        ChangeChannelColor(picked, space, name);
        return 0;
    }
    // ListenToMessage may have changed the item meanwhile, so a cancelled or failed pick restores
    // the saved colour and announces it.
    _item->SetColorationRGB(saved);
    UpdatePreview();
    return result;
}

void MaskChannelChangeColor::ListenToMessage(int32_t message, void* data)
{
    if (message != kMsgPickedColor || !data)
        return;
    const TPixel& pixel = *static_cast<const TPixel*>(data);
    float colour[4];
    maskcolor::FromPixel(pixel, colour);
    char profile[TPixel::kProfileSize] = {};
    UColorPixel::ProfileOf(pixel, profile);
    ChangeChannelColor(colour, pixel.space, profile);
}
