// Fitting colorations to the document's channels: unique names within a
// collection and the choice between recolouring the composite channels and
// copying them from the design ("CopySource").
#include "CColorationsRun.h"

#include "CPSCMMConvertColor.h"
#include "ColorationOptionsDialog.h"
#include "ColorationsLog.h"
#include "NColorationSettings.h"
#include "NProfile.h"
#include "UNColoration.h"

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;
constexpr int16_t kModeRGB = 3;
constexpr int16_t kModeCMYK = 4;
constexpr int16_t kModeLab = 9;

// Packs four characters into one number, the first in the highest byte: K("RGBC") is 0x52474243.
// The array size admits only four-character literals, and the uint8_t casts stop a negative char
// from spreading its sign bits.
constexpr uint32_t K(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
           uint32_t(uint8_t(s[3]));
}

// A null collection or a missing attribute counts as false.
bool useComposite(NColorations* working)
{
    bool use = false;
    return working && working->AttributeForKey("UseCompositeChannels", &use) && use;
}

// The byte order mark is taken off before the suffix is joined on, and the text is then read again
// as UTF-8.
NString indexedName(const NString& base, int index)
{
    return NString(NString::RemoveBOMEncoding(base.Data(kUTF8)) + "-" + std::to_string(index), kUTF8);
}

} // namespace

// Gives each coloration a free name, settles its "CopySource" when the working collection uses
// composite channels, and then rebuilds it from the channel map. The composite choice comes from
// mWorking, not from the collection passed in.
void CColorationsRun::ColorationsSyncDocument(NColorations* collection, int16_t space, const NString& profile)
{
    const bool composite = useComposite(mWorking);
    if (!collection || collection->Size(-1) == 0)
        return;
    const int engine = CPSCMMConvertColor::GetCurrentEngine();
    const NString background(mChannelLabel, kUTF8);
    for (auto it = collection->Begin(); it != collection->End(); ++it) {
        auto* coloration = dynamic_cast<NColoration*>(*it);
        if (!coloration)
            continue;
        NString base;
        coloration->AttributeForKey("Name", base);
        NString candidate = base;
        // The suffix is always put on the original name, so if "Red" and "Red-1" are taken the
        // result is "Red-2", not "Red-1-1". Each name is stored before the next coloration is
        // handled, so later searches can meet it.
        for (int n = 1;
             ColorationOptionsDialog::SearchColorationName(mPlugin, collection, coloration, candidate); ++n)
            candidate = indexedName(base, n);
        coloration->SetAttributeForKey("Name", candidate);

        bool withComposite = false;
        if (composite) {
            // Lab documents always copy from the design, whatever the coloration said before.
            if (mChannelMap.mode == kModeLab) {
                coloration->SetAttributeForKey("CopySource", "Y");
            } else {
                NString copy;
                // The comparison ignores case and a byte order mark. An existing "Y" is kept in
                // RGB and CMYK and becomes "N" in other modes; with any other value, or none, the
                // composite channels are recoloured.
                if (coloration->AttributeForKey("CopySource", copy) &&
                    NString(NString::RemoveBOMEncoding(copy.Data(kUTF8)), kUTF8).CompareNoCase("Y") == 0) {
                    if (mChannelMap.mode != kModeRGB && mChannelMap.mode != kModeCMYK)
                        coloration->SetAttributeForKey("CopySource", "N");
                } else {
                    withComposite = true;
                }
            }
        }
        UNColoration::UpdateColorationFromMap(coloration, &mChannelMap, mChannels, background, withComposite,
                                              space, profile, engine);
    }
}

// Chooses between copying the composite channels ("Y", withComposite false) and recolouring them
// ("N"). Copying needs composite use, apply and one of the listed document modes; all else takes
// the fallback below. For 'RGBC' with apply the result is "Y"; without apply it is "N", and
// withComposite follows the collection's setting.
void CColorationsRun::UpdateColorationHybrid(NColoration* coloration, bool apply, bool setProfile)
{
    if (!coloration)
        return;
    const bool composite = useComposite(mWorking);
    bool withComposite = composite;
    bool decided = false;
    if (composite && apply) {
        switch (mDocumentMode) {
        case K("RGBC"):
        case K("LbCl"):
        case K("HSBl"):
        case K("HSLC"):
            if (setProfile) {
                // The profile is built for the coloration's own engine and handed over only when
                // loading succeeds. A failure is logged and the coloration is still switched to
                // copying, with the profile it had.
                NProfile profile(coloration->Engine(), coloration);
                const int32_t code = profile.SetProfile(mDocumentProfile.name, NPath(mDocumentProfile.path));
                if (code == 0)
                    coloration->SetProfile(profile);
                else
                    AddLogMessage(NString("The document profile was not given to a coloration: " +
                                          NString::StringWithInt(code)));
            }
            coloration->SetAttributeForKey("CopySource", "Y");
            withComposite = false;
            decided = true;
            break;
        // In this mode setProfile decides: with it the default profile is given and the channels
        // are recoloured, without it they are copied.
        case K("ECMY"):
            if (setProfile) {
                if (mDefaultSettings && mDefaultSettings->ProfileAddr())
                    coloration->SetProfile(*mDefaultSettings->ProfileAddr());
                coloration->SetAttributeForKey("CopySource", "N");
                withComposite = true;
            } else {
                coloration->SetAttributeForKey("CopySource", "Y");
                withComposite = false;
            }
            decided = true;
            break;
        default:
            break;
        }
    }
    // Reached when composite use or apply is off, or the document mode is not listed.
    if (!decided) {
        if (setProfile && mDefaultSettings && mDefaultSettings->ProfileAddr())
            coloration->SetProfile(*mDefaultSettings->ProfileAddr());
        coloration->SetAttributeForKey("CopySource", "N");
        withComposite = composite;
    }
    int16_t space = 0;
    NString profile;
    // Read only after the profile may have been replaced, so the update works with the space and
    // profile now in force.
    UNColoration::GetColorationSpace(coloration, space, profile);
    UNColoration::UpdateColorationFromMap(coloration, &mChannelMap, mChannels, NString(mChannelLabel, kUTF8),
                                          withComposite, space, profile,
                                          CPSCMMConvertColor::GetCurrentEngine());
}
