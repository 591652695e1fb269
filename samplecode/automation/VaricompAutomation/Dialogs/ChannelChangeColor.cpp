/*
 * Replaces the base colour of one separation item and keeps the stored bytes in the space and
 * profile of the item's separation. PickColor saves the item's colour, runs the picker or the
 * measuring dialogs on a copy, then either passes the result to ChangeChannelColor or writes the
 * saved colour back. Colour messages sent meanwhile arrive in ListenToMessage and take the same
 * path through ChangeChannelColor, so live and final colours are converted, compared and announced
 * alike.
 */
#include "ChannelChangeColor.h"

#include "CSeparation.h"
#include "CSeparationItem.h"
#include "CStConvertColor.h"
#include "CStSpectrometer.h"
#include "ColorPixel.h"
#include "UColor32.h"
#include "UPSColorPickerDialog.h"
#include "UPSColorSpectrometerDialog.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr short kIntent = 2;

// Any space other than 2 and 4 counts as three components, unknown ones included, so the caller
// limits the range itself.
int componentsOf(int16_t space)
{
    return space == 2 ? 4 : space == 4 ? 1 : 3;
}

// Converts four bytes in place; equal spaces and profiles leave them.
void convert(uint8_t* colour, int16_t from, const char* fromProfile, int16_t to, const char* toProfile)
{
    CStConvertColor::ConvertColor(colour, from, to, fromProfile, toProfile, kIntent, -1, nullptr, -1, -1, false,
                                  -1, nullptr);
}

} // namespace

ChannelChangeColor::ChannelChangeColor(CSeparationItem* item, CMemoryController* memory)
    : CBroadcaster(memory), CListener(memory), _item(item)
{
}

ChannelChangeColor::~ChannelChangeColor() = default;

// The cast is unchecked: the item's super must be a separation. Callers have to handle null, which
// comes back without an item or a super.
CSeparation* ChannelChangeColor::_separation() const
{
    return _item ? reinterpret_cast<CSeparation*>(_item->GetSuper()) : nullptr;
}

std::string ChannelChangeColor::_separationProfile() const
{
    CSeparation* set = _separation();
    if (!set)
        return {};
    // One byte more than the limit passed below, and zeroed, so the name ends in a null even when
    // all 256 characters are filled.
    char name[257] = {};
    set->GetColorProfileName(name, 256);
    return name;
}

void ChannelChangeColor::UpdatePreview()
{
    BroadcastMessage(kMsgColorBaseChanged, _item);
}

void ChannelChangeColor::ChangeChannelColor(const uint8_t* colour, int16_t space, const char* profile)
{
    if (!_item || !colour)
        return;
    uint8_t current[4];
    _item->GetColorBase(current);
    int16_t itemSpace = _item->GetColorBaseSpace();
    const std::string itemProfile = _separationProfile();
    // An item colour kept in another space than its separation's is converted in the local copy
    // first, so that the comparison below works on like values. The item is not written here.
    if (CSeparation* set = _separation(); set && set->GetColorSpace() != itemSpace) {
        convert(current, itemSpace, nullptr, set->GetColorSpace(), itemProfile.c_str());
        itemSpace = set->GetColorSpace();
    }
    const std::string given = profile ? profile : "";
    // An equal colour is neither stored nor announced, which spares listeners a redraw for each
    // repeated live message. In grey (4) only byte 0 counts: 120,0,0,0 equals 120,9,9,9.
    if (space == itemSpace && space <= 6 &&
        std::equal(colour, colour + componentsOf(space), current) && given == itemProfile)
        return;
    // The conversion works in place and the caller's bytes are const, hence the copy.
    uint8_t stored[4];
    std::memcpy(stored, colour, 4);
    convert(stored, space, given.c_str(), itemSpace, itemProfile.c_str());
    _item->SetColorBase(stored, itemSpace);
    UpdatePreview();
}

int16_t ChannelChangeColor::PickColor(SPPluginRef plugin, uint16_t modifiers)
{
    if (!_item)
        return -50;
    // Must come before any dialog: live colours overwrite the item's colour while the picker runs,
    // and the restore at the end relies on these two fields.
    _item->GetColorBase(_saved);
    _savedSpace = _item->GetColorBaseSpace();
    uint8_t copy[4];
    std::memcpy(copy, _saved, 4);
    int16_t space = _savedSpace;
    std::string profile = _separationProfile();
    // The dialog gets the colour in the separation's space, because the profile passed with it is
    // the separation's.
    if (CSeparation* set = _separation(); set && set->GetColorSpace() != space) {
        convert(copy, space, nullptr, set->GetColorSpace(), profile.c_str());
        space = set->GetColorSpace();
    }
    char name[257] = {};
    std::strncpy(name, profile.c_str(), 256);

    int16_t result = 0;
    if ((modifiers & kModifierOption) && CStSpectrometer::GetStatus() == 1) {
        // A calibration that returns non-zero skips the measurement and falls through to the
        // restore.
        if (!CStSpectrometer::IsCalibrated(CStSpectrometer::sMode))
            result = RunCalibration(plugin);
        if (result == 0) {
            int32_t readings = 1;
            if (CStSpectrometer::GetOption(4, &readings) != 0)
                readings = 1;
            result = RunMeasureSpot(plugin, copy, readings);
            // The measurement is in Lab, so the separation's space and profile name no longer
            // describe the copy.
            space = kSpaceLab;
            name[0] = 0;
        }
    } else {
        result = RunPicker(copy, &space, name);
    }
    if (result == 0) {
        ChangeChannelColor(copy, space, name);
        return 0;
    }
    // Written directly and not through ChangeChannelColor, so the saved bytes return in their own
    // space without a conversion that could round them.
    _item->SetColorBase(_saved, _savedSpace);
    UpdatePreview();
    return result;
}

int16_t ChannelChangeColor::RunPicker(uint8_t* colour, int16_t* space, char* profile)
{
    unsigned char changed = 0;
    return UPSColorPickerDialog::PickColor(colour, space, profile, &changed, this, nullptr, nullptr, nullptr,
                                           nullptr, nullptr, 0, 0, nullptr, nullptr);
}

int16_t ChannelChangeColor::RunCalibration(SPPluginRef plugin)
{
    return UPSColorSpectrometerDialog::Calibrate(plugin);
}

int16_t ChannelChangeColor::RunMeasureSpot(SPPluginRef plugin, uint8_t* colour, int32_t readings)
{
    return UPSColorSpectrometerDialog::MeasureSpot(plugin, colour, 8, 1, kSpaceLab, readings, false);
}

void ChannelChangeColor::PickedBytes(const TPixel& pixel, uint8_t out[4])
{
    // A record without a colour pointer yields four zero bytes.
    std::memset(out, 0, 4);
    if (!pixel.colour)
        return;
    if (pixel.depth == 32) {
        UColor32::Color32ToColor(static_cast<const float*>(pixel.colour), out, pixel.space);
    } else if (pixel.depth == 16) {
        // 16-bit values are widened to floats first, so both deep formats end in the same
        // Color32ToColor step.
        float values[4] = {};
        UColor32::Color16ToColor32(static_cast<const unsigned short*>(pixel.colour), values, pixel.space);
        UColor32::Color32ToColor(values, out, pixel.space);
    } else {
        std::memcpy(out, pixel.colour, 4);
    }
}

void ChannelChangeColor::ListenToMessage(int32_t message, void* data)
{
    if (message != kMsgPickedColor || !data)
        return;
    const TPixel& pixel = *static_cast<const TPixel*>(data);
    uint8_t colour[4];
    PickedBytes(pixel, colour);
    char profile[TPixel::kProfileSize] = {};
    UColorPixel::ProfileOf(pixel, profile);
    ChangeChannelColor(colour, pixel.space, profile);
}
