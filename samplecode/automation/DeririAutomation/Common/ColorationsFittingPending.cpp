// Replaced by the fitting code of the plug-in's main flow (removed when it lands).
#include "ColorationsFittingPending.h"

#include "CColorationsRun.h"
#include "ColorationsPlugin.h"
#include "NColoration.h"
#include "NColorations.h"
#include "PSChannelInfo.h"
#include "UNColoration.h"

#include <vector>

namespace {
// Builds the number to compare with the document mode, first character highest, so K("ECMY") is
// 0x45434D59.
constexpr uint32_t K(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
           uint32_t(uint8_t(s[3]));
}
} // namespace

void colorationsfitting::UpdateColorationHybrid(CColorationsRun& run, NColoration* coloration, bool apply,
                                                bool)
{
    if (!coloration)
        return;
    // Stays false when the coloration has no parent or the parent lacks the attribute.
    bool composite = false;
    if (auto* parent = coloration->Parent())
        parent->AttributeForKey("UseCompositeChannels", &composite);
    const uint32_t mode = run.mDocumentMode;
    const bool compositeMode =
        mode == K("ECMY") || mode == K("HSBl") || mode == K("HSLC") || mode == K("LbCl") || mode == K("RGBC");
    const bool hybrid = apply && composite && compositeMode;
    // Written before the channels are fetched, so the choice is kept even when the function
    // returns early below.
    coloration->SetAttributeForKey("CopySource", hybrid ? "Y" : "N");
    int count = 0;
    // Counts the set bits of both masks, working on copies: a composite mask of binary 111 and an
    // extra mask of 11000 give 3 + 2 = 5 channels.
    for (uint64_t mask : {run.mChannelMap.composite, run.mChannelMap.extra})
        for (; mask; mask >>= 1)
            count += int(mask & 1);
    std::vector<TChannelInfo> channels;
    // With no channels, or when the host reports an error, the coloration's items are left as they
    // were.
    if (count == 0 || PSGetChannelInfo(count, channels) != 0)
        return;
    NString profile;
    coloration->ProfileAddr()->ProfileName(profile);
    UNColoration::UpdateColorationFromMap(coloration, &run.mChannelMap, channels, NString("Paper"), hybrid,
                                          int16_t(coloration->ProfileAddr()->Space()), profile, 0);
}

// Passes the plug-in itself as the run, whose document mode and channel map the function reads.
void ColorationsPlugin::UpdateColorationHybrid(NColoration* coloration, bool apply, bool setProfile)
{
    colorationsfitting::UpdateColorationHybrid(*this, coloration, apply, setProfile);
}
