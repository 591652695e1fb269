/*
 * Builds the channel list by asking the host for one channel after another by index, with the
 * document mode fetched once beforehand. What the host returns under 'AChn' decides where a
 * record's colour comes from: a descriptor is read by readOptions, and without one modeColour
 * derives the colour from the mode and the channel's position. A record enters the list only after
 * all its reads have succeeded, so the list never holds a half-filled one.
 */
#include "PSChannelInfo.h"

#include "PSActionsObjects.h"
#include "PSDocumentInfo.h"

#include <cstring>

using namespace psactions;

namespace {

constexpr DescriptorClassID kChannel = FourCC("Chnl");

// Ties a host colour class to the number stored in colorSpace and to its component keys, in the
// order the values land in info.color. Only the first count keys are read; the rest of the array
// is zero.
struct ColourKeys {
    DescriptorClassID cls;
    int16_t space;
    DescriptorKeyID keys[4];
    int count;
};

constexpr ColourKeys kColourKeys[] = {
    {FourCC("RGBC"), 0, {FourCC("Rd  "), FourCC("Grn "), FourCC("Bl  ")}, 3},
    {FourCC("HSBC"), 1, {FourCC("H   "), FourCC("Strt"), FourCC("Brgh")}, 3},
    {FourCC("CMYC"), 2, {FourCC("Cyn "), FourCC("Mgnt"), FourCC("Ylw "), FourCC("Blck")}, 4},
    {FourCC("LbCl"), 3, {FourCC("Lmnc"), FourCC("A   "), FourCC("B   ")}, 3},
    {FourCC("Grsc"), 4, {FourCC("Gry ")}, 1},
};

// The display colour of a colour-mode channel n (1-based) of the mode.
void modeColour(uint32_t mode, int32_t n, TChannelInfo& info)
{
    // Row n - 1 belongs to channel n, so channel 2 of 'RGBC' gets 255, 0, 255. The fourth value in
    // kThree is padding. Rows have to be as long as info.color, because memcpy takes its length
    // from there. A channel number outside the rows keeps the zero colour set by the caller.
    static const int16_t kThree[3][4] = {{0, 255, 255, 0}, {255, 0, 255, 0}, {255, 255, 0, 0}};
    static const int16_t kFour[4][4] = {{0, 255, 255, 255}, {255, 0, 255, 255}, {255, 255, 0, 255}, {255, 255, 255, 0}};
    switch (mode) {
    case FourCC("RGBC"):
    case FourCC("RGBF"):
        info.colorSpace = 0;
        if (n >= 1 && n <= 3)
            std::memcpy(info.color, kThree[n - 1], sizeof info.color);
        break;
    case FourCC("ECMY"):
    case FourCC("CMSF"):
        info.colorSpace = 2;
        if (n >= 1 && n <= 4)
            std::memcpy(info.color, kFour[n - 1], sizeof info.color);
        break;
    case FourCC("LbCl"):
    case FourCC("LbCF"):
        info.colorSpace = 2;
        if (n >= 1 && n <= 3)
            std::memcpy(info.color, kFour[n - 1], sizeof info.color);
        break;
    case FourCC("Grys"):
    case FourCC("GryX"):
    case FourCC("Gryc"):
        info.colorSpace = 4;
        break;
    default:
        info.colorSpace = 0;
        break;
    }
}

// The alpha or spot options of the channel into the record.
int32_t readOptions(PIActionDescriptor options, TChannelInfo& info)
{
    const PSActionDescriptorProcs* d = sPSActionDescriptor.get();
    int32_t err = d->GetInteger(options, FourCC("Opct"), &info.opacity);
    if (!err) {
        DescriptorEnumTypeID type = 0;
        err = d->GetEnumerated(options, FourCC("ClrI"), &type, &info.colorIndicates);
    }
    DescriptorClassID cls = 0;
    Desc colour(d);
    if (!err)
        err = d->GetObject(options, FourCC("Clr "), &cls, colour.put());
    if (!err && colour) {
        // A class that isn't in the table keeps this space and a zero colour, without an error.
        info.colorSpace = 0;
        for (const ColourKeys& k : kColourKeys) {
            if (k.cls != cls)
                continue;
            info.colorSpace = k.space;
            for (int i = 0; i < k.count && !err; ++i) {
                double v = 0;
                err = d->GetFloat(colour, k.keys[i], &v);
                if (!err)
                    info.color[i] = int16_t(roundHalfAway(v));
            }
        }
    }
    // Set last, so the flag means that opacity, indication and colour were all read without error.
    if (!err)
        info.hasOptions = 1;
    return err;
}

} // namespace

int32_t PSGetChannelInfo(int32_t count, std::vector<TChannelInfo>& channels)
{
    channels.clear();
    uint32_t mode = 0;
    // A failure here skips the loop and leaves the list empty.
    int32_t err = PSGetDocumentMode(&mode);
    for (int32_t n = 1; !err && n <= count; ++n) {
        TChannelInfo info;
        std::memset(&info, 0, sizeof info);
        uint32_t size = sizeof info.name;
        err = PIUGetInfoByIndexUnicode(uint32_t(n), kChannel, FourCC("ChnN"), info.name, &size);
        if (!err)
            err = PIUGetInfoByIndex(uint32_t(n), kChannel, FourCC("ItmI"), &info.itemIndex, nullptr);
        Boolean visible = 0;
        if (!err)
            err = PIUGetInfoByIndex(uint32_t(n), kChannel, FourCC("Vsbl"), &visible, nullptr);
        info.visible = visible ? 1 : 0;
        Desc options(sPSActionDescriptor.get());
        DescriptorClassID cls = 0;
        if (!err)
            err = PIUGetInfoByIndex(uint32_t(n), kChannel, FourCC("AChn"), options.put(), &cls);
        // Leaves before options is tested, since a failed get also leaves it empty and would pass
        // for a colour-mode channel.
        if (err)
            break;
        if (options)
            err = readOptions(options, info);
        else
            modeColour(mode, n, info);
        info.reserved = 0;
        if (!err)
            channels.push_back(info);
    }
    return err;
}
