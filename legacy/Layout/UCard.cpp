/*
 * Walks the elements of a card and reduces the colorations they show to one answer, either an ink
 * scheme or a host space with a profile name. Both walks resolve an element through shown, but an
 * index that leads nowhere ends CardRipSettings and is passed over by
 * CalculateLayerSpaceAndProfile. Names come from XML attributes through attribute, so an absent
 * one compares as an empty name.
 */
#include "UCard.h"

#include "CCard.h"
#include "CLayoutFilterRectItem.h"
#include "CStRipSettings.h"
#include "NChromundCfg.h"
#include "NColor.h"
#include "NColoration.h"
#include "NColorations.h"
#include "NInkScheme.h"
#include "NInkSchemeFolder.h"
#include "NInkSetting.h"
#include "NProfile.h"

namespace {

// The state of the walk: nothing decided yet, a scheme held, or (any other
// value) the host space of a coloration without ink setting seen first.
constexpr int kUndecided = -1;
// The walk's state also holds host spaces, so this value and kUndecided must stay different from
// whatever hostSpace returns.
constexpr int kSchemeHeld = 7;

// Null has two meanings that missing separates: index -1 shows nothing by intent, while another
// negative index, one that GetAt does not resolve, or an absent collection sets missing.
NColoration* shown(NColorations* colorations, const CLayoutElement* element, bool& missing)
{
    missing = false;
    const int32_t index = element->GetDataIndex();
    if (index == -1)
        return nullptr;
    NColoration* coloration = colorations && index >= 0 ? colorations->GetAt(unsigned(index)) : nullptr;
    missing = coloration == nullptr;
    return coloration;
}

int hostSpace(NColoration* coloration)
{
    return NColor::SpaceNative2PS(coloration->ProfileAddr()->Space());
}

NString attribute(const NColorBaseXML& object, const char* key)
{
    NString value;
    if (!object.AttributeForKey(key, value))
        return NString("");
    return value;
}

} // namespace

bool UCard::SameEngineConfiguration(NInkScheme& a, NInkScheme& b)
{
    NChromundCfg* first = a.ChromundCfgAddr();
    NChromundCfg* second = b.ChromundCfgAddr();
    const int version = first->Version();
    if (version != second->Version() || first->Space() != second->Space())
        return false;
    const char* key = version == 1 ? "BaseConfig" : version == 2 ? "Configuration" : nullptr;
    if (!key)
        return false;
    // An attribute absent on both sides reads as empty twice and so counts as equal.
    return attribute(*first, key).Compare(attribute(*second, key)) == 0;
}

int16_t UCard::CardRipSettings(CCard* card, NColorations* colorations, NInkScheme** scheme,
                               uint8_t* consistent, uint8_t noLocalFallback)
{
    NInkScheme* held = nullptr;
    uint8_t agree = 1;
    // Each return goes through here, so the optional outputs are filled on the early exit too,
    // with held and agree as they stand at that moment.
    const auto answer = [&](int16_t result) {
        if (scheme)
            *scheme = held;
        if (consistent)
            *consistent = agree;
        return result;
    };
    NInkSchemeFolder* folder = CStRipSettings::Settings();
    if (!folder || !card)
        return answer(0);

    int16_t result = 0;
    int state = kUndecided;
    for (CLayoutFilterRectItem* item : card->GetFilterRects()) {
        bool missing = false;
        NColoration* coloration = shown(colorations, item, missing);
        if (missing) {
            result = kMissingColoration;
            break;
        }
        if (!coloration)
            continue;
        NInkSetting* ink = coloration->InkSettingAddr();
        // Without ink setting, a scheme already held means disagreement. Otherwise the first such
        // coloration leaves its host space in state; later ones with another space change nothing,
        // as spaces are not compared here.
        if (!ink->IsEnable()) {
            if (state == kSchemeHeld) {
                held = nullptr;
                agree = 0;
                break;
            }
            if (state == kUndecided)
                state = hostSpace(coloration);
            continue;
        }
        const NString name = attribute(*ink, "Name");
        NInkScheme* found =
            name.Empty() ? nullptr : folder->GetAsName(name.Data(NString::kEncodingUTF8), true);
        if (!found)
            continue;
        // The state is a host space, so a coloration without ink setting came earlier: after a
        // CMYK one has left 2, the first scheme found ends the walk as inconsistent.
        if (state != kUndecided && state != kSchemeHeld) {
            held = nullptr;
            agree = 0;
            break;
        }
        if (!held) {
            // Later schemes are compared with the first one held, which is also the one returned
            // when all agree.
            held = found;
            state = kSchemeHeld;
        } else if (!SameEngineConfiguration(*found, *held)) {
            held = nullptr;
            agree = 0;
            break;
        }
    }
    // Also reached after a disagreement or a missing coloration, so a local scheme can come back
    // together with consistent 0 or with -36.
    if (!noLocalFallback && !held)
        held = CStRipSettings::GetLocalSettings(std::string());
    return answer(result);
}

int16_t UCard::CalculateLayerSpaceAndProfile(CCard* card, NColorations* colorations, int16_t* space,
                                             NString& profileName, long* intent, int8_t* blackPoint,
                                             uint8_t* mixed)
{
    NString recordedName("");
    int16_t recordedSpace = 0;
    bool same = true, first = true;
    const auto take = [&](const CLayoutElement* element) {
        bool missing = false;
        NColoration* coloration = shown(colorations, element, missing);
        if (!coloration)
            return;
        const auto host = int16_t(hostSpace(coloration));
        const NString name = attribute(*coloration->ProfileAddr(), "ProfileName");
        if (first) {
            recordedSpace = host;
            recordedName = name;
            first = false;
        } else if (host != recordedSpace || name.Compare(recordedName) != 0) {
            // Never set back to true, so the remaining elements need no early exit.
            same = false;
        }
    };
    if (card) {
        for (const CLayoutFilterRectItem* item : card->GetFilterRects())
            take(item);
        for (const CLayoutElement* item : card->GetLayouts())
            take(item);
    }
    // The pointers are optional, but profileName is written on both paths, which clears any
    // earlier content when the colorations differ.
    if (same) {
        if (mixed)
            *mixed = 0;
        if (space)
            *space = recordedSpace;
        profileName = recordedName;
        if (intent)
            *intent = -1;
        if (blackPoint)
            *blackPoint = -1;
    } else {
        if (mixed)
            *mixed = 1;
        if (space)
            *space = 3;
        profileName = NString("");
        if (intent)
            *intent = 2;
        if (blackPoint)
            *blackPoint = 1;
    }
    return 0;
}
