#pragma once

// ChannelChangeColor (the separation form): a new base colour for one
// separation item, picked in the colour picker or, with Option held and a
// spectrophotometer ready, measured. The picker's live colours (18302, a
// colour message record) are followed at once; every change of the item's
// colour is announced as 16122 with the item, on which the previews redraw.
// A cancel or a failure restores the colour saved at the start and
// announces it once more.
//
// A base colour is four bytes in a 16-bit colour space (0 RGB, 1 HSB, 2
// CMYK, 3 Lab, 4 grey, 5 HSL, 6 XYZ); the item keeps it in its
// separation's space and profile, converted (intent 2) from the space and
// profile it was given in. Spaces 0, 1, 3, 5 and 6 compare three
// components, 2 four and 4 one.
//
// The picker and the device's dialogs are reached through virtual calls,
// so that a caller without windows can stand in for them.

#include "CBroadcaster.h"
#include "CListener.h"

#include <qelsdk/SPBasic.h>

#include <cstdint>
#include <string>

class CSeparation;
class CSeparationItem;
struct TPixel;

class ChannelChangeColor : public CBroadcaster, public CListener {
public:
    static constexpr int32_t kMsgColorBaseChanged = 16122;
    static constexpr int32_t kMsgPickedColor = 18302;
    static constexpr uint16_t kModifierOption = 0x80;
    static constexpr int16_t kSpaceLab = 3;

    ChannelChangeColor(CSeparationItem* item, CMemoryController* memory);
    ~ChannelChangeColor() override;

    // 0 when a colour was taken, else the picker's or the device's result.
    virtual int16_t PickColor(SPPluginRef plugin, uint16_t modifiers);
    // Stores the colour unless the item has it already (same space,
    // components and profile).
    virtual void ChangeChannelColor(const uint8_t* colour, int16_t space, const char* profile);
    virtual void UpdatePreview();
    void ListenToMessage(int32_t message, void* data) override;

    // Four colour bytes of a colour message record: 8-bit records (and
    // records of fewer than four components) their first four bytes, 32-bit
    // ones through UColor32, 16-bit ones by colour space.
    static void PickedBytes(const TPixel& pixel, uint8_t out[4]);

protected:
    // The colour picker on the colour (in and out) with live colours to
    // this object; 0 when one was chosen.
    virtual int16_t RunPicker(uint8_t* colour, int16_t* space, char* profile);
    virtual int16_t RunCalibration(SPPluginRef plugin);
    // One measured spot into the colour, in Lab.
    virtual int16_t RunMeasureSpot(SPPluginRef plugin, uint8_t* colour, int32_t readings);

private:
    CSeparation* _separation() const;
    std::string _separationProfile() const;

    CSeparationItem* _item;
    uint8_t _saved[4] = {};
    int16_t _savedSpace = 0;
};
