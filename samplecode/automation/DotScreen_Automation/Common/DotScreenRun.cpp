/*
 * Drives the host through one halftone pass over the current multichannel document. Execute checks
 * host version, mode and depth, snapshots the source channels into mChannels, settles the settings
 * and hands over to ExecuteFilter, which reaches Suspend. Suspend then plays the command sequence
 * on a duplicate, and its steps share mChannels, mDocPrefix and mSettings. The order is fixed:
 * channels are numbered before the split so the split documents can be found by name, and the
 * snapshot gives the merged channels their old options back. Helpers return host codes, which
 * check turns into exceptions that end the sequence at the first failure.
 */
#include "DotScreenRun.h"

#include "AutomationRunGuard.h"

#include "PSActionsBase.h"
#include "PSAliases.h"
#include "PSApplicationInfo.h"
#include "PSChannelCommands.h"
#include "PSChannelInfo.h"
#include "PSDocumentCommands.h"
#include "PSDocumentInfo.h"
#include "PSDocumentOutput.h"
#include "PSLayerSection.h"

#include "qelsdk/PIUSuites.h"

#include <cstring>

namespace {

// Packs four characters into a host code, first character highest: "CnvM" becomes 0x436E764D. The
// array type admits only literals of exactly four characters, so shorter codes are padded with
// spaces, as in "T   ". The uint8_t casts keep a character above 0x7F from spreading its sign bits
// over the others.
constexpr uint32_t K(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
           uint32_t(uint8_t(s[3]));
}

const PSActionControlProcs* control() { return sPSActionControl.get(); }
const PSActionDescriptorProcs* desc() { return sPSActionDescriptor.get(); }
const PSActionReferenceProcs* ref() { return sPSActionReference.get(); }

// Throws the code as a plain int32_t. Its callers, _run and Suspend, both run under Guarded, which
// turns the throw back into a result.
void check(int32_t code)
{
    if (code != 0)
        throw code;
}

// Frees a descriptor, list or reference on every way out.
template <class T, class Procs> struct Held {
    // The suite is used only once a value was made, so a holder whose Make failed frees nothing.
    const Procs* procs;
    T value = nullptr;
    explicit Held(const Procs* p) : procs(p) {}
    ~Held()
    {
        if (value)
            procs->Free(value);
    }
    // A copy would free the same host object twice.
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
};
using HeldDescriptor = Held<PIActionDescriptor, PSActionDescriptorProcs>;

// Plays an event silently and frees its reply.
int32_t play(uint32_t event, PIActionDescriptor descriptor)
{
    // Play writes the reply straight into the holder, which releases it whether or not the event
    // succeeded.
    HeldDescriptor reply(desc());
    return control()->Play(&reply.value, event, descriptor, plugInDialogSilent);
}

// Plays an event with an empty descriptor.
int32_t playPlain(uint32_t event)
{
    HeldDescriptor d(desc());
    if (const int32_t code = desc()->Make(&d.value))
        return code;
    return play(event, d.value);
}

// 'CnvM' to a bitmap: 'T   ' = 'BtmM' {resolution, method and the screen}.
int32_t toBitmap(double resolution, uint32_t method, const double* frequency, const double* angle,
                 const uint32_t* shape)
{
    // Each step runs only while code is 0, so the first failure skips the rest and is the result.
    // A null frequency, angle or shape leaves its key out of the event; only the halftone screen
    // method passes them.
    HeldDescriptor event(desc()), to(desc());
    int32_t code = desc()->Make(&event.value);
    if (code == 0)
        code = desc()->Make(&to.value);
    if (code == 0)
        code = desc()->PutUnitFloat(to.value, K("Rslt"), K("#Rsl"), resolution);
    if (code == 0)
        code = desc()->PutEnumerated(to.value, K("Mthd"), K("Mthd"), method);
    if (code == 0 && frequency)
        code = desc()->PutUnitFloat(to.value, K("Frqn"), K("#Rsl"), *frequency);
    if (code == 0 && angle)
        code = desc()->PutUnitFloat(to.value, K("Angl"), K("#Ang"), *angle);
    if (code == 0 && shape)
        code = desc()->PutEnumerated(to.value, K("Shp "), K("Shp "), *shape);
    if (code == 0)
        code = desc()->PutObject(event.value, K("T   "), K("BtmM"), to.value);
    return code == 0 ? play(K("CnvM"), event.value) : code;
}

std::string unmarked(const char* text)
{
    std::string s = text;
    if (s.compare(0, 3, "\xEF\xBB\xBF") == 0)
        s.erase(0, 3);
    return s;
}

} // namespace

int32_t DotScreenRun::BitmapConvertModeThreshold(double resolution)
{
    return toBitmap(resolution, DotScreenSettings::kThreshold, nullptr, nullptr, nullptr);
}

int32_t DotScreenRun::BitmapConvertModePatternDither(double resolution)
{
    return toBitmap(resolution, DotScreenSettings::kPatternDither, nullptr, nullptr, nullptr);
}

int32_t DotScreenRun::BitmapConvertModeDiffusionDither(double resolution)
{
    return toBitmap(resolution, DotScreenSettings::kDiffusionDither, nullptr, nullptr, nullptr);
}

int32_t DotScreenRun::BitmapConvertModeHalftoneScreen(double resolution, double frequency, double angle,
                                                      uint32_t shape)
{
    return toBitmap(resolution, DotScreenSettings::kHalftoneScreen, &frequency, &angle, &shape);
}

int32_t DotScreenRun::GrayScaleConvert()
{
    HeldDescriptor event(desc()), to(desc());
    int32_t code = desc()->Make(&event.value);
    if (code == 0)
        code = desc()->Make(&to.value);
    if (code == 0)
        code = desc()->PutInteger(to.value, K("Rt  "), 1);
    if (code == 0)
        code = desc()->PutObject(event.value, K("T   "), K("Grys"), to.value);
    return code == 0 ? play(K("CnvM"), event.value) : code;
}

std::string DotScreenRun::ExecuteFilterChannelDocName(int32_t i) const
{
    // Numbers start at 1: with the prefix "qelHC", i = 3 gives "qelHC_3". The number is the name
    // _nameChannels gave the channel before the split, so both must count alike.
    return mDocPrefix + "_" + std::to_string(i);
}

int32_t DotScreenRun::Execute()
{
    return automationbundle::Guarded([&] { return _run(); });
}

int32_t DotScreenRun::_run()
{
    check(PSApplicationVersion(&mHostVersion));
    // The major version sits above the low 16 bits: 0x50200 is refused and 0x60000 is the first
    // value accepted.
    if (mHostVersion <= 0x5ffff) {
        ShowMessage(kMessageOldHost);
        return 0;
    }
    uint32_t layerIDs[256];
    uint32_t capacity = 256;
    PSUnicLayerSelection(layerIDs, &capacity); // a lone target layer; its answer changes nothing here
    char title[257] = {};
    check(PSGetDocumentTitle(title, sizeof title));
    if (PSGetDocumentIndexByName(title) < 0)
        return kParm;
    check(PSGetDocumentInfo(&mInfo));
    // Mode is tested before depth, so a 16-bit RGB document gets the multichannel message only.
    // Both refusals return 0, since the user has already been told.
    if (mInfo.mode != K("Mlth")) {
        ShowMessage(kMessageNotMultichannel);
        return 0;
    }
    if (mInfo.depth != 8) {
        ShowMessage(kMessageNotEightBits);
        return 0;
    }
    // Taken before any command is played. _nameChannels later overwrites the names in the
    // duplicate, so this copy is what _restoreChannels relies on.
    check(PSGetChannelInfo(mInfo.channelCount, mChannels));
    char prefix[256] = {};
    std::snprintf(prefix, sizeof prefix, "%s", mDocPrefix.c_str());
    // A nonzero answer keeps the present prefix. A byte-order mark is removed because the prefix
    // becomes part of each document name looked up later.
    if (PSValidDocumentName(prefix, sizeof prefix, false) == 0)
        mDocPrefix = unmarked(prefix);

    // Only mode 1 loads preferences and asks the user; other modes run with the settings as they
    // stand. Cancelling returns before anything is stored, while after OK the settings are stored
    // even when the run fails.
    if (mPlayMode == 1) {
        LoadPreferences(mInfo.resolution);
        // The resolution offered is never below the document's: a stored 254 with a 300 document
        // becomes 300. The user can still change it in the dialog.
        if (mInfo.resolution > mSettings.bitmapResolution)
            mSettings.bitmapResolution = mInfo.resolution;
        if (!RunDialog())
            return kUserCanceled;
        const int32_t result = ExecuteFilter();
        StorePreferences();
        return result;
    }
    return ExecuteFilter();
}

int32_t DotScreenRun::Suspend()
{
    return automationbundle::Guarded([&] {
        bool extra = false;
        check(_duplicate(extra));
        check(_nameChannels());
        check(playPlain(K("SplC")));
        check(_convertChannels());
        check(_merge());
        check(_restoreChannels());
        // The extra channel was created after the lone one, so it was numbered, split and merged
        // as the second. It goes last because the earlier steps work through both entries of
        // mChannels.
        if (extra)
            check(PSChannelDelete(control(), desc(), ref(), 2));
        return PSClassSelectByIndex(control(), desc(), ref(), K("Chnl"), 1, false);
    });
}

int32_t DotScreenRun::_duplicate(bool& extra)
{
    if (const int32_t code = PSDocumentDuplicate(control(), desc(), ref(), mDocPrefix.c_str()))
        return code;
    extra = false;
    if (mChannels.size() == 1) {
        if (const int32_t code = PSChannelCreate(control(), desc(), "Extra", nullptr, 0, 0, nullptr, nullptr))
            return code;
        extra = true;
        // Reads the list again from the duplicate so that it covers the extra channel too. The
        // original channel has not been renamed yet, so its real name is still captured.
        return PSGetChannelInfo(2, mChannels);
    }
    return 0;
}

int32_t DotScreenRun::_nameChannels()
{
    for (size_t i = 0; i < mChannels.size(); ++i) {
        const TChannelInfo& c = mChannels[i];
        // The naming calls take no channel index and act on the selected channel. Selection goes
        // by itemIndex, but the name comes from the position in mChannels, which keeps the numbers
        // running from 1 without gaps.
        if (const int32_t code =
                PSClassSelectByIndex(control(), desc(), ref(), K("Chnl"), uint32_t(c.itemIndex), false))
            return code;
        const std::string name = std::to_string(i + 1);
        const int32_t code = c.colorIndicates == K("Spot")
                                 ? PSSetSpotColorChannelName(control(), desc(), ref(), name.c_str())
                                 : PSSetChannelName(control(), desc(), ref(), name.c_str());
        if (code != 0)
            return code;
    }
    return 0;
}

int32_t DotScreenRun::_convertChannels()
{
    Handle alias = nullptr;
    // The alias is made once and serves all the documents. Failing here returns before any split
    // document is touched.
    if (mSettings.applyCurve)
        if (const int32_t code = MacFullPathToAlias(mSettings.curvePath.c_str(), &alias))
            return code;
    int32_t code = 0;
    for (int32_t i = 1; code == 0 && i <= int32_t(mChannels.size()); ++i) {
        const int32_t index = PSGetDocumentIndexByName(ExecuteFilterChannelDocName(i).c_str());
        code = index < 0 ? kParm : PSSelectDocumentByIndex(index);
        // The curve comes before the bitmap conversion, so the dots are formed from the adjusted
        // tones.
        if (code == 0 && mSettings.applyCurve)
            code = PSDocumentApplyCurve(control(), desc(), alias);
        // On a failure this continue also ends the loop, as the loop condition tests code again.
        // Without the bitmap conversion the document stays gray and is ready to merge.
        if (code != 0 || !mSettings.applyBitmap)
            continue;
        const double res = mSettings.bitmapResolution;
        switch (mSettings.bitmapMethod) {
        case DotScreenSettings::kThreshold: code = BitmapConvertModeThreshold(res); break;
        case DotScreenSettings::kPatternDither: code = BitmapConvertModePatternDither(res); break;
        case DotScreenSettings::kDiffusionDither: code = BitmapConvertModeDiffusionDither(res); break;
        case DotScreenSettings::kHalftoneScreen:
            code = BitmapConvertModeHalftoneScreen(res, mSettings.frequency, mSettings.angle, mSettings.shape);
            break;
        default: break; // an unknown method converts nothing
        }
        // Returns the bitmap to gray for the merge. With an unknown method it is still played, on
        // a document that was not converted.
        if (code == 0)
            code = GrayScaleConvert();
    }
    // Reached after a failed step as well, since the loop ends through code instead of returning.
    if (alias && sPSHandle.get())
        sPSHandle->Dispose(alias);
    return code;
}

int32_t DotScreenRun::_merge()
{
    HeldDescriptor event(desc());
    Held<PIActionList, PSActionListProcs> list(sPSActionList.get());
    int32_t code = desc()->Make(&event.value);
    if (code == 0)
        code = sPSActionList->Make(&list.value);
    // The list order is the channel order of the merged document, so counting from 1 matches entry
    // i - 1 of mChannels, which _restoreChannels relies on.
    for (int32_t i = 1; code == 0 && i <= int32_t(mChannels.size()); ++i) {
        Held<PIActionReference, PSActionReferenceProcs> r(ref());
        code = ref()->Make(&r.value);
        if (code == 0)
            code = ref()->PutName(r.value, K("Dcmn"), ExecuteFilterChannelDocName(i).c_str());
        if (code == 0)
            code = sPSActionList->PutReference(list.value, r.value);
    }
    if (code == 0)
        code = desc()->PutList(event.value, K("null"), list.value);
    if (code == 0)
        code = desc()->PutEnumerated(event.value, K("Md  "), K("ClrS"), K("Mlth"));
    return code == 0 ? play(K("MrgC"), event.value) : code;
}

int32_t DotScreenRun::_restoreChannels()
{
    const bool version17 = (mHostVersion >> 16) == 17;
    for (const TChannelInfo& c : mChannels) {
        if (const int32_t code =
                PSClassSelectByIndex(control(), desc(), ref(), K("Chnl"), uint32_t(c.itemIndex), false))
            return code;
        // The three tables are indexed by colorSpace and must stay in step. Space 2 picks 'CMYC'
        // with four components, from 'Cyn ' to 'Blck'; counts keeps the loop off the unused zero
        // keys of shorter rows.
        static const uint32_t classes[] = {K("RGBC"), K("HSBC"), K("CMYC"), K("LbCl"), K("Grsc")};
        static const uint32_t keys[5][4] = {{K("Rd  "), K("Grn "), K("Bl  ")},
                                             {K("H   "), K("Strt"), K("Brgh")},
                                             {K("Cyn "), K("Mgnt"), K("Ylw "), K("Blck")},
                                             {K("Lmnc"), K("A   "), K("B   ")},
                                             {K("Gry ")}};
        static const uint32_t counts[] = {3, 3, 4, 3, 1};
        // A space outside 0 to 4 is treated as RGB, so 7 gives class 'RGBC' and three components.
        const int space = c.colorSpace >= 0 && c.colorSpace <= 4 ? c.colorSpace : 0;
        TColorComponent components[4];
        for (uint32_t k = 0; k < counts[space]; ++k)
            components[k] = {keys[space][k], 0, double(c.color[k])};
        const uint32_t opacity = uint32_t(c.opacity);
        const uint32_t kind = c.colorIndicates;
        // Options go to the channel selected above. A kind of 0 means none is known, and null is
        // passed in its place.
        if (const int32_t code = PSChannelSetOptions(control(), desc(), ref(), c.name, &opacity, classes[space],
                                                     counts[space], components, kind ? &kind : nullptr))
            return code;
        // Version 17 is 0x11 in the upper half, so any 0x11xxxx value matches. 'Invr' acts on the
        // channel still selected, so it has to come before the next selection.
        const bool invert = version17 ? kind == K("MskA") : kind == K("SlcA");
        if (invert)
            if (const int32_t code = playPlain(K("Invr")))
                return code;
    }
    return 0;
}
