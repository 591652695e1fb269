// Writing a separation into spot channels: of a new multichannel document
// ('MSep') or of a copy of the design ('MHyb'), as one history step of that
// document. The result document is the one the host made target when it
// was made or duplicated.
#include "CVaricompRun.h"

#include "CPILayerFilterCTNR.h"
#include "CPILayerPort.h"
#include "CPILayerPreVaricomp.h"
#include "CPILayerSepCurve.h"
#include "CPILayerSepNColoration.h"
#include "CPILayerVaricomp.h"
#include "CSeparation.h"
#include "CSeparationItem.h"
#include "CStProgress.h"
#include "NString.h"
#include "PSActionsBase.h"
#include "PSChannelCommands.h"
#include "PSDocumentCommands.h"
#include "PSDocumentInfo.h"
#include "PluginRunParts.h"

#include <qelsdk/PIUSuites.h>

#include <cstring>

namespace {

// Packs a four-character code with its first character in the top byte, so K("Chnl") is
// 0x43686E6C. The parameter takes exactly four characters and the closing zero, which is why
// shorter codes are padded with spaces, as in "Rd  ".
constexpr uint32_t K(const char (&s)[5])
{
    // The cast to uint8_t comes before the widening, so a character above 127 can't spread its
    // sign into the higher bytes.
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
           uint32_t(uint8_t(s[3]));
}

constexpr uint64_t kLow57 = (uint64_t(1) << 57) - 1;

// Filter calls return int16_t codes; passing them through here widens them, so they leave as
// int32_t and match the catch (int32_t) in ExecuteSeparationFilter.
void raise(int32_t code)
{
    if (code != 0)
        throw code;
}

// The view of one result write, disposed of on every path.
struct TView {
    CPILayerFilterCTNR& container;
    int view;
    explicit TView(CPILayerFilterCTNR& c) : container(c), view(c.CreateView(nullptr, -2)) {}
    ~TView()
    {
        // CreateView reports failure as -1, and then there is nothing to dispose of.
        if (view != -1)
            container.DisposeView(view);
    }
};

} // namespace

// The name buffer must hold 256 bytes and components four entries. Only the first *count
// components are written.
void CVaricompRun::GetChannelOptionsFromSeparationItem(CSeparationItem* item, char* name, uint32_t* opacity,
                                                       uint32_t* colorClass, uint32_t* count,
                                                       TColorComponent* components)
{
    item->GetName(name, 256);
    *opacity = uint32_t(item->GetOpacity());
    uint8_t colour[4] = {};
    item->GetColorBase(colour);
    struct TSpace {
        uint32_t cls;
        uint32_t n;
        uint32_t keys[4];
    };
    // The colour space number of the item is the row index, so the order of the rows matters. The
    // second field says how many keys of the row count; the zeros after them are filler.
    static const TSpace kSpaces[5] = {
        {K("RGBC"), 3, {K("Rd  "), K("Grn "), K("Bl  "), 0}},
        {K("HSBC"), 3, {K("H   "), K("Strt"), K("Brgh"), 0}},
        {K("CMYC"), 4, {K("Cyn "), K("Mgnt"), K("Ylw "), K("Blck")}},
        {K("LbCl"), 3, {K("Lmnc"), K("A   "), K("B   "), 0}},
        {K("Grsc"), 1, {K("Gry "), 0, 0, 0}},
    };
    const int16_t space = item->GetColorBaseSpace();
    // An unknown space leaves components untouched and reports a count of 0, on which
    // ExecuteSeparationFilterWrite passes a null component pointer.
    if (space < 0 || space > 4) {
        *colorClass = 0;
        *count = 0;
        return;
    }
    const TSpace& s = kSpaces[space];
    *colorClass = s.cls;
    *count = s.n;
    for (uint32_t i = 0; i < s.n; ++i)
        components[i] = TColorComponent{s.keys[i], 0, double(colour[i])};
}

// The run passes itself as the data pointer, which the static callbacks SuspendSeparation and
// SuspendColoration cast back.
int32_t CVaricompRun::_suspend(SPErr (*callback)(void*))
{
    return qelrun::SuspendTargetHistory(PluginName(), callback, this, mHistoryError);
}

void CVaricompRun::_selectSource()
{
    qelrun::SelectDocument(mSourceIndex);
}

void CVaricompRun::_closeResult()
{
    qelrun::CloseResultDocument(mResultIndex);
}

int32_t CVaricompRun::TargetDocumentIndex()
{
    return qelrun::TargetDocumentIndex();
}

// Works in three stages: a filter pass over the source, the making of the result document, then
// the channel write inside one history step through SuspendSeparation. The write goes on with the
// same view, so the view has to outlive the _suspend call. A code thrown inside the try block is
// kept until _endResultWrite has tidied up.
void CVaricompRun::ExecuteSeparationFilter(bool hybrid)
{
    TView view(*mMain);
    if (view.view == -1)
        throw int32_t(-108);
    mView = view.view;
    StartProgress();
    // Only the first layer runs in this pass. ExecuteSeparationFilterWrite switches the separation
    // layer on later, in the same view.
    mMain->EnableFilter(1, mPreLayer.get(), mView);
    mMain->EnableFilter(0, mSepLayer.get(), mView);
    mMain->EnableFilter(0, mCurveLayer.get(), mView);
    mMain->EnableFilter(0, mColorationLayer.get(), mView);
    sPSCurrDocIndex = 0;
    raise(PSSelectDocumentByIndex(mSourceIndex));
    Prompt(String(kPromptCompute));

    int32_t failure = 0;
    bool reported = false;
    try {
        const int32_t width = int32_t(mDocumentInfo.width), height = int32_t(mDocumentInfo.height);
        const qelTypes::VRect rect{0, 0, height, width};
        qelTypes::TChannelMap requested{};
        requested.mode = -1;
        requested.composite = kLow57;
        requested.transparency = kLow57;
        requested.extra = kLow57;
        unsigned char changed = 0;
        raise(mMain->DoPrepare(rect, rect, &requested, 3, 1.0, &mChannelMap, 8, &changed, mView));
        const int16_t filtered =
            mMain->DoFilter(nullptr, &rect, &mChannelMap, &changed, nullptr, nullptr, mView);
        // A result of -50 from DoFilter does not count as a failure, just as in RunContainerPass.
        if (filtered != -50)
            raise(filtered);

        const PSActionControlProcs* control = sPSActionControl.get();
        const PSActionDescriptorProcs* descriptor = sPSActionDescriptor.get();
        const PSActionReferenceProcs* reference = sPSActionReference.get();
        if (hybrid) {
            mResultMode = K("RGBC");
            // The number of channels that stand before the separation channels. The write adds it
            // to its 1-based ordinal, so the first visible item goes to channel 4 here and to
            // channel 1 in the multichannel case.
            mResultComposite = 3;
            raise(PSDocumentDuplicate(control, descriptor, reference, mResultNames[1].c_str()));
            mResultIndex = TargetDocumentIndex();
            // The index is set to 0 before the throw, so that _closeResult is not handed a
            // negative one.
            if (mResultIndex <= 0) {
                mResultIndex = 0;
                throw kParm;
            }
            sPSCurrDocIndex = mResultIndex;
            // The copy loses its channels with options before new ones are made, because the write
            // finds its channels by position, straight after the three composite ones.
            for (const TChannelInfo& channel : mChannels) {
                if (!channel.hasOptions)
                    continue;
                raise(PSClassSelectByName(control, descriptor, reference, K("Chnl"), channel.name, false));
                raise(PSChannelDelete(control, descriptor, reference));
            }
        } else {
            mResultMode = K("Mlth");
            mResultComposite = 0;
            // The grey document is turned into multichannel, gets a fresh channel and loses its
            // first one. One plain channel remains, which the first visible item takes over in
            // ExecuteSeparationFilterWrite.
            raise(PSDocumentNew(control, descriptor, width, height, float(mDocumentInfo.resolution),
                                K("Grys"), K("Wht "), 8, mResultNames[0].c_str()));
            mResultIndex = TargetDocumentIndex();
            if (mResultIndex <= 0) {
                mResultIndex = 0;
                throw kParm;
            }
            sPSCurrDocIndex = mResultIndex;
            raise(PSDocumentConvertMode(control, descriptor, K("MltC")));
            raise(PSChannelCreate(control, descriptor, nullptr, nullptr, 0, 0, nullptr, nullptr));
            raise(PSClassSelectByIndex(control, descriptor, reference, K("Chnl"), 1, false));
            raise(PSChannelDelete(control, descriptor, reference));
        }
        // A write that fails inside its history step was reported there.
        if (const int32_t written = _suspend(&CVaricompRun::SuspendSeparation)) {
            reported = true;
            throw written;
        }
        // Replaces the channel selection that the last loop of ExecuteSeparationFilterWrite leaves
        // behind.
        if (hybrid)
            raise(
                PSClassSelectByEnum(control, descriptor, reference, K("Chnl"), K("Chnl"), K("RGB "), false));
    } catch (int32_t code) {
        failure = code;
    }
    _endResultWrite(failure, reported);
}

// The throw has to stay last, so that the source is selected again and the progress is stopped on
// failure too. A reported failure returns normally: after a user stop, for instance, the result is
// closed and the caller sees no exception.
void CVaricompRun::_endResultWrite(int32_t failure, bool reported)
{
    if (failure != 0)
        _closeResult();
    _selectSource();
    StopProgress();
    mView = -1;
    if (failure != 0 && !reported)
        throw failure;
}

// Pixels and resources are written in one callback, so both belong to the same history step. If
// the pixel write throws, the resources are not written.
SPErr CVaricompRun::SuspendSeparation(void* data)
{
    auto* run = static_cast<CVaricompRun*>(data);
    if (!run)
        return kParm;
    return run->_historyStep(kAlertSeparationFailed, [run] {
        run->ExecuteSeparationFilterWrite();
        run->ExecuteFilterWriteResources(run->mMode == kModeHybrid);
    });
}

// Turns every exception into a code, so none travels through the host, which calls this by way of
// the callback. The int16_t handler is needed because a thrown int16_t does not match a handler
// for int32_t.
int32_t CVaricompRun::_historyStep(int16_t alert, const std::function<void()>& write)
{
    int32_t code = 0;
    try {
        write();
    } catch (int32_t thrown) {
        code = thrown;
    } catch (int16_t thrown) {
        code = thrown;
    } catch (...) {
        code = kFbar;
    }
    // The user's stop is no failure to report.
    if (code != 0 && code != kAbort)
        Alert(alert, " " + std::to_string(code));
    // The code is kept in the member as well as returned, since _suspend hands that member to
    // SuspendTargetHistory.
    mHistoryError = code;
    return code;
}

// Goes over the visible items three times: to make or set up their channels, to write the pixels,
// and to select the channels. Between the first two the separation layer is run. mView must still
// be the view that ExecuteSeparationFilter prepared.
void CVaricompRun::ExecuteSeparationFilterWrite()
{
    const PSActionControlProcs* control = sPSActionControl.get();
    const PSActionDescriptorProcs* descriptor = sPSActionDescriptor.get();
    const PSActionReferenceProcs* reference = sPSActionReference.get();
    const uint32_t kMask = K("MskA");

    bool first = true;
    for (int i = 0; i < mSeparation->CountItems(); ++i) {
        CSeparationItem* item = mSeparation->GetSeparationItem(i);
        if (!item->GetVisible())
            continue;
        char name[256] = {};
        uint32_t opacity = 0, colorClass = 0, count = 0;
        TColorComponent components[4] = {};
        GetChannelOptionsFromSeparationItem(item, name, &opacity, &colorClass, &count, components);
        Prompt(String(kPromptChannel) + " " + name);
        if (first && mResultComposite == 0) {
            // The one plain channel left is made target first: after a
            // delete the host may leave no channel targeted.
            raise(PSClassSelectByIndex(control, descriptor, reference, K("Chnl"), 1, false));
            raise(PSChannelSetOptions(control, descriptor, reference, name, &opacity, colorClass, count,
                                      count ? components : nullptr, &kMask));
        } else
            raise(PSChannelCreate(control, descriptor, name, &opacity, colorClass, count,
                                  count ? components : nullptr, &kMask));
        first = false;
    }

    const int32_t width = int32_t(mDocumentInfo.width), height = int32_t(mDocumentInfo.height);
    const ::VRect source{0, 0, height, width};
    // The rapport offset is put into the destination rectangle: with a height of 500 and a
    // vertical offset of 10 it runs from 10 to 510. The record passed along is therefore a copy
    // with zero offsets, while mRapport keeps its own for WriteRapportResource.
    const ::VRect destination{mRapport.offsetVertical, mRapport.offsetHorizontal,
                              height + mRapport.offsetVertical, width + mRapport.offsetHorizontal};
    qelTypes::TVRapportInfo record = mRapport;
    record.offsetVertical = 0;
    record.offsetHorizontal = 0;

    mMain->EnableFilter(1, mSepLayer.get(), mView);
    Prompt(String(kPromptSeparate));
    qelTypes::TChannelMap requested{};
    requested.mode = -1;
    requested.extra = 1;
    unsigned char changed = 0;
    const qelTypes::VRect area{0, 0, height, width};
    // Only the separation layer is prepared here, as it was switched off when
    // ExecuteSeparationFilter prepared the container. The filtering itself goes through the
    // container again.
    raise(mSepLayer->DoPrepare(area, area, &requested, 7, 1.0, &mChannelMap, 8, &changed, mView));
    const int16_t filtered = mMain->DoFilter(nullptr, &area, nullptr, &changed, nullptr, nullptr, mView);
    if (filtered != -50)
        raise(filtered);
    Prompt(String(kPromptWrite));
    CStProgress::DoUpdateProgress(1, 1);

    int ordinal = 0;
    for (int i = 0; i < mSeparation->CountItems(); ++i) {
        CSeparationItem* item = mSeparation->GetSeparationItem(i);
        if (!item->GetVisible())
            continue;
        // Counts visible items only, while i counts them all. With the second of three items
        // hidden, the third has i = 2 and ordinal 2, so it goes to channel 5 of a hybrid result.
        ++ordinal;
        raise(PSClassSelectByIndex(control, descriptor, reference, K("Chnl"),
                                   uint32_t(mResultComposite + ordinal), false));
        CPILayerPort* port = mMain->GetLayerPort(mView);
        if (!port)
            throw int32_t(-108);
        // Closes the gaps left by hidden items. The target slot ordinal - 1 is never above i, so
        // it is never the slot of an item still to come.
        raise(port->MoveAlphaChannel(i, ordinal - 1));
        TChannelSets sets{};
        // One bit for the slot just filled: ordinal 3 gives the value 4.
        sets.alpha = uint64_t(1) << (ordinal - 1);
        raise(CallRdWrChannelPixels(K("Writ"), port, &record, &mRepeat, source, destination, false, sets,
                                    true, nullptr));
    }
    ordinal = 0;
    for (int i = 0; i < mSeparation->CountItems(); ++i) {
        if (!mSeparation->GetSeparationItem(i)->GetVisible())
            continue;
        ++ordinal;
        // The last argument is false for the first channel and true for the later ones, so the
        // selection starts afresh and then grows.
        raise(
            PSClassSelectByIndex(control, descriptor, reference, K("Chnl"), uint32_t(ordinal), ordinal > 1));
    }
    mSeparation->SetEnableAll(1);
}
