// The result document of a mask separation: one spot channel a mask colour
// in a new multichannel document ('MSep') or after the three channels of a
// new RGB document ('MHyb'), written as one history step of that document,
// with the coloration of the inks and the source's repeat records. The
// result document is the one the host made target when it was created.
#include "CVelarisRun.h"

#include "CPILayerFilterCTNR.h"
#include "CPILayerNMSepNColoration.h"
#include "CPILayerPort.h"
#include "CPILayerSepCurve.h"
#include "CPILayerVipsVelaris.h"
#include "CPSCMMConvertColor.h"
#include "CStProgress.h"
#include "CStTestAbort.h"
#include "NColoration.h"
#include "NColorations.h"
#include "NMSeparation.h"
#include "NString.h"
#include "PSActionsBase.h"
#include "PSChannelCommands.h"
#include "PSDocumentCommands.h"
#include "PSDocumentInfo.h"
#include "PSRapportResources.h"
#include "PSXMLResources.h"
#include "PluginRunParts.h"

#include <qelsdk/PIUSuites.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// The first character lands in the highest byte, so K("RGBC") is 0x52474243. The array reference
// of length 5 admits a literal of four characters and its closing zero, and the uint8_t casts keep
// a character above 0x7F from spreading its sign bit into the other bytes.
constexpr uint32_t K(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
           uint32_t(uint8_t(s[3]));
}

constexpr uint64_t kLow57 = (uint64_t(1) << 57) - 1;

// Throws the code as int32_t because handlers match by exact type: the catch in
// ExecuteSeparationFilter would not take an int16_t.
void failOn(int32_t code)
{
    if (code != 0)
        throw code;
}

// A pass of the chain: nothing to run is no failure, and a pass the user
// stopped is the stop (20304), never a plain failure.
void raiseFilter(int16_t code)
{
    if (code == 0 || code == -50)
        return;
    // The stop is asked about after a pass has failed, so a pass that ended well keeps its result
    // even when the user pressed stop late.
    if (CStTestAbort::DoTest())
        throw int32_t(CVelarisRun::kAbort);
    // Widened before the throw, so that the int32_t handler of ExecuteSeparationFilter closes the
    // result and ends the progress.
    throw int32_t(code);
}

// A component in 0..1 as 0..255, halves away from zero.
double byteOf(float component)
{
    // lround has no defined result for these values. Positive infinity becomes 255; negative
    // infinity and NaN fail the comparison and become 0.
    if (!std::isfinite(component))
        return component > 0 ? 255 : 0;
    // 0.5 gives 127.5 and so 128; 1.2 is clamped first and gives 255.
    return double(std::lround(std::clamp(double(component), 0.0, 1.0) * 255.0));
}

} // namespace

// The caller provides room for 256 bytes at name and for three entries at components; the other
// pointers must not be null, as they are written without a check.
void CVelarisRun::GetChannelOptionsFromSeparationItem(const NMSeparationItem* item, char* name,
                                                      uint32_t* opacity, uint32_t* colorClass,
                                                      uint32_t* count, TColorComponent* components)
{
    float colour[4] = {};
    item->ColorationRGB(colour);
    NString text;
    item->AttributeForKey("Name", text);
    std::string plain = NString::RemoveBOMEncoding(text.Data(NString::kEncodingUTF8));
    // An item without a name is called by its colour in bytes: pure blue, 0, 0, 1, becomes
    // "0,0,255".
    if (plain.empty())
        plain = std::to_string(int(byteOf(colour[0]))) + "," + std::to_string(int(byteOf(colour[1]))) + "," +
                std::to_string(int(byteOf(colour[2])));
    // A longer name is cut to 255 bytes, and the closing zero is written in either case.
    std::snprintf(name, 256, "%s", plain.c_str());
    *opacity = 0;
    *colorClass = K("RGBC");
    *count = 3;
    const uint32_t keys[3] = {K("Rd  "), K("Grn "), K("Bl  ")};
    for (int c = 0; c < 3; ++c)
        components[c] = TColorComponent{keys[c], 0, byteOf(colour[c])};
}

void CVelarisRun::_selectSource()
{
    qelrun::SelectDocument(mSourceIndex);
}

// Called by ExecuteSeparationFilter on a failure, also with index 0 when the run failed before a
// result document was found.
void CVelarisRun::_closeResult()
{
    qelrun::CloseResultDocument(mResultIndex);
}

// Runs the chain once with the reader alone, makes the result document, and has SuspendSeparation
// fill it inside one history step. An int32_t thrown on the way is held back until the result is
// closed, the source selected and the view disposed, and is then thrown on.
void CVelarisRun::ExecuteSeparationFilter(bool hybrid)
{
    const int view = mMain->CreateView(nullptr, -2);
    // Thrown before StartProgress and outside the try, as there is neither a view nor a progress
    // to take down yet.
    if (view == -1)
        throw int32_t(-108);
    mView = view;
    // Cleared for each generation, since _dispatch compares it with the caught code to tell
    // whether the user has already seen the failure.
    mHistoryError = 0;
    StartProgress();
    // With these three off, the first pass runs the reader alone. The mask layer is turned on for
    // the second pass, in ExecuteSeparationFilterWrite.
    mMain->EnableFilter(0, mMaskLayer.get(), mView);
    mMain->EnableFilter(0, mCurveLayer.get(), mView);
    mMain->EnableFilter(0, mColorationLayer.get(), mView);

    // The first failure is the run's; the source is selected again in any
    // case, and its own code counts only when nothing failed before.
    int32_t failure = 0;
    try {
        sPSCurrDocIndex = 0;
        failOn(PSSelectDocumentByIndex(mSourceIndex));
        Prompt(String(kPromptCompute));
        const int32_t width = int32_t(mDocumentInfo.width), height = int32_t(mDocumentInfo.height);
        // The order is top, left, bottom, right, so the height comes before the width.
        const qelTypes::VRect rect{0, 0, height, width};
        qelTypes::TChannelMap requested{};
        requested.mode = -1;
        requested.composite = kLow57;
        requested.transparency = kLow57;
        requested.extra = kLow57;
        unsigned char changed = 0;
        failOn(mMain->DoPrepare(rect, rect, &requested, 3, 1.0, &mChannelMap, 8, &changed, mView));
        raiseFilter(mMain->DoFilter(nullptr, &rect, &mChannelMap, &changed, nullptr, nullptr, mView));

        const PSActionControlProcs* control = sPSActionControl.get();
        const PSActionDescriptorProcs* descriptor = sPSActionDescriptor.get();
        const PSActionReferenceProcs* reference = sPSActionReference.get();
        const float resolution = float(mDocumentInfo.resolution);
        if (hybrid) {
            // Read later in two ways: as the number of channels before the first mask, and as the
            // sign of a hybrid document.
            mColorChannelOffset = 3;
            const std::string profile = mHasProfile ? NString::RemoveBOMEncoding(mProfile.name.Data(4)) : "";
            failOn(PSDocumentNew(control, descriptor, width, height, resolution, K("RGBM"), K("Wht "), 8,
                                 mResultNames[0].c_str(), profile.c_str()));
            // The new document is known by being the target, so its index is asked for before
            // anything else can be selected.
            mResultIndex = qelrun::TargetDocumentIndex();
            if (mResultIndex <= 0) {
                // A refused index is set to 0 before the throw, so _closeResult is not handed a
                // negative one.
                mResultIndex = 0;
                throw kParm;
            }
            sPSCurrDocIndex = mResultIndex;
        } else {
            mColorChannelOffset = 0;
            failOn(PSDocumentNew(control, descriptor, width, height, resolution, K("Grys"), K("Wht "), 8,
                                 mResultNames[0].c_str()));
            mResultIndex = qelrun::TargetDocumentIndex();
            if (mResultIndex <= 0) {
                mResultIndex = 0;
                throw kParm;
            }
            sPSCurrDocIndex = mResultIndex;
            failOn(PSDocumentConvertMode(control, descriptor, K("MltC")));
            // The new channel is made before the grey one is deleted, so the document is not left
            // without a channel in between. One plain channel remains, at index 1, and the first
            // ink takes it over.
            failOn(PSChannelCreate(control, descriptor, nullptr, nullptr, 0, 0, nullptr, nullptr));
            failOn(PSClassSelectByIndex(control, descriptor, reference, K("Chnl"), 1, false));
            failOn(PSChannelDelete(control, descriptor, reference));
        }
        // The callback's code comes back through this call, and failOn sends it to the handler
        // below, which leads to closing the half-made document.
        failOn(
            qelrun::SuspendTargetHistory(PluginName(), &CVelarisRun::SuspendSeparation, this, mHistoryError));
        // The writer ends with single channels selected; a hybrid document is handed over with its
        // RGB composite selected instead.
        if (hybrid)
            failOn(
                PSClassSelectByEnum(control, descriptor, reference, K("Chnl"), K("Chnl"), K("RGB "), false));
    } catch (int32_t code) {
        failure = code;
    }
    if (failure != 0)
        _closeResult();
    sPSCurrDocIndex = 0;
    const int32_t selected = PSSelectDocumentByIndex(mSourceIndex);
    if (failure == 0)
        failure = selected;
    StopProgress();
    mMain->DisposeView(view);
    mView = -1;
    // Thrown last, once the view and the progress are gone; with 0 the method simply returns.
    failOn(failure);
}

// The function the host calls inside the history step, with the run as its data. Every C++
// exception is turned into a code here, so none travels through the host's own frames.
SPErr CVelarisRun::SuspendSeparation(void* data)
{
    auto* run = static_cast<CVelarisRun*>(data);
    if (!run)
        return kParm;
    int32_t code = 0;
    try {
        // The pixels go first and the resources second, both inside the same step, so one undo
        // covers them.
        run->ExecuteSeparationFilterWrite();
        run->ExecuteFilterWriteResources(run->mMode == kModeHybrid);
    } catch (int32_t thrown) {
        code = thrown;
    } catch (int16_t thrown) {
        code = thrown;
    } catch (const std::bad_alloc&) {
        code = -108;
    } catch (...) {
        code = kFbar;
    }
    // The user's stop is no failure to report.
    if (code != 0 && code != kAbort)
        run->Alert(kAlertSeparationFailed, " " + std::to_string(code));
    // Kept so that _dispatch does not show the same code in a second alert.
    run->mHistoryError = code;
    return code;
}

// Works in a fixed order: the channels are made, the mask pass computes the planes, then each
// plane is written to the channel selected for it. The result document has to be the target on
// entry.
void CVelarisRun::ExecuteSeparationFilterWrite()
{
    const PSActionControlProcs* control = sPSActionControl.get();
    const PSActionDescriptorProcs* descriptor = sPSActionDescriptor.get();
    const PSActionReferenceProcs* reference = sPSActionReference.get();
    const uint32_t kSpot = K("Spot");

    const unsigned n = mSeparation->Size();
    // Item i ends up as channel mColorChannelOffset + i + 1, the number the write loop below
    // counts on.
    for (unsigned i = 0; i < n; ++i) {
        char name[256] = {};
        uint32_t opacity = 0, colorClass = 0, count = 0;
        TColorComponent components[3] = {};
        GetChannelOptionsFromSeparationItem(mSeparation->GetAt(i), name, &opacity, &colorClass, &count,
                                            components);
        Prompt(String(kPromptChannel) + " " + name);
        if (i == 0 && mColorChannelOffset == 0) {
            // The one plain channel left is made target first: after a
            // delete the host may leave no channel targeted.
            failOn(PSClassSelectByIndex(control, descriptor, reference, K("Chnl"), 1, false));
            failOn(PSChannelSetOptions(control, descriptor, reference, name, &opacity, colorClass, count,
                                       components, &kSpot));
        } else {
            failOn(
                PSChannelCreate(control, descriptor, name, &opacity, colorClass, count, components, &kSpot));
        }
    }
    // An empty separation leaves the document's channels as they were made; SuspendSeparation
    // still writes the resources.
    if (n == 0)
        return;

    mSeparation->SetExportDeltaE(false);
    mMain->EnableFilter(1, mMaskLayer.get(), mView);
    Prompt(String(kPromptSeparate));
    const int32_t width = int32_t(mDocumentInfo.width), height = int32_t(mDocumentInfo.height);
    const qelTypes::VRect area{0, 0, height, width};
    qelTypes::TChannelMap requested{};
    requested.mode = -1;
    // One bit a mask: three items give binary 111, that is 7. The branch caps the request at 57
    // bits and keeps the shift below 64, beyond which it is undefined.
    requested.extra = n >= 57 ? kLow57 : (uint64_t(1) << n) - 1;
    if (mColorChannelOffset == 3)
        requested.composite = 7;
    unsigned char changed = 0;
    failOn(mMaskLayer->DoPrepare(area, area, &requested, mColorChannelOffset == 3 ? 3 : 7, 1.0, &mChannelMap,
                                 8, &changed, mView));
    raiseFilter(mMain->DoFilter(nullptr, &area, nullptr, &changed, nullptr, nullptr, mView));
    Prompt(String(kPromptWrite));
    CStProgress::DoUpdateProgress(1, 1);

    // The pixels go to the repeat tile's place; the record sent has no
    // offset of its own.
    const ::VRect source{0, 0, height, width};
    // With offsets of 1 down and 2 across, an area 8 wide and 4 high goes to 1, 2, 5, 10.
    const ::VRect destination{mRapport.offsetVertical, mRapport.offsetHorizontal,
                              height + mRapport.offsetVertical, width + mRapport.offsetHorizontal};
    // A copy is changed, because ExecuteFilterWriteResources still stores mRapport with its
    // offsets.
    qelTypes::TVRapportInfo record = mRapport;
    record.offsetVertical = 0;
    record.offsetHorizontal = 0;
    // Writes to whatever channel is selected at the time, so each call follows its own select; the
    // sets tell which computed planes are sent.
    auto write = [&](const TChannelSets& sets) {
        CPILayerPort* port = mMain->GetLayerPort(mView);
        if (!port)
            throw int32_t(-108);
        failOn(CallRdWrChannelPixels(K("Writ"), port, &record, &mRepeat, source, destination, false, sets,
                                     true, nullptr));
    };
    if (mColorChannelOffset == 3) {
        failOn(PSClassSelectByEnum(control, descriptor, reference, K("Chnl"), K("Chnl"), K("RGB "), false));
        TChannelSets sets{};
        sets.composite = 7;
        write(sets);
    }
    for (unsigned t = 1; t <= n; ++t) {
        failOn(PSClassSelectByIndex(control, descriptor, reference, K("Chnl"),
                                    uint32_t(mColorChannelOffset) + t, false));
        TChannelSets sets{};
        // The plane bit counts from 0 and the channel number from 1 after the offset. For the
        // second mask of a hybrid document that is bit value 2 and channel 5; both must name the
        // same ink.
        sets.alpha = uint64_t(1) << (t - 1);
        write(sets);
    }
    // The last argument is false for the first channel and true for the later ones: three masks
    // give false, true, true.
    for (unsigned t = 1; t <= n; ++t)
        failOn(PSClassSelectByIndex(control, descriptor, reference, K("Chnl"), t, t > 1));
}

void CVelarisRun::ExecuteFilterWriteResources(bool hybrid)
{
    mColorationLayer->Separation2Coloration(&mChannelMap, hybrid ? 1 : 0);
    NColorations collection(CPSCMMConvertColor::GetCurrentEngine());
    // The collection gets a copy, so the coloration held by the layer is not shared with it.
    collection.PushBack(new NColoration(*mColorationLayer->GetMaskColoration()), false);
    NXML xml = collection.Data(-1, 16);
    failOn(WriteXMLResource(this, xml, kColorationResource));
    failOn(WriteRapportResource(this, &mRapport));
    failOn(WriteRepeatResource(this, &mRepeat));
}
