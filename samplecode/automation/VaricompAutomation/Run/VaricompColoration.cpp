// The separation as a coloration: one coloration item a visible separation
// item, stored with every result ('XCM ' with the repeat records), and the
// coloration result 'MCol', a new RGB document rendered through it.
#include "CVaricompRun.h"

#include "CPILayerFilterCTNR.h"
#include "CPILayerPreVaricomp.h"
#include "CPILayerSepCurve.h"
#include "CPILayerSepNColoration.h"
#include "CPILayerVaricomp.h"
#include "CPSCMMConvertColor.h"
#include "CSeparation.h"
#include "CSeparationItem.h"
#include "CStProgress.h"
#include "NColoration.h"
#include "NColorationItem.h"
#include "NColorations.h"
#include "NProfile.h"
#include "NString.h"
#include "NXML.h"
#include "PSDocumentCommands.h"
#include "PSDocumentInfo.h"
#include "PSRapportResources.h"
#include "PSXMLResources.h"
#include "UNColoration.h"

#include <qelsdk/PIUSuites.h>

#include <cmath>

namespace {

// Packs four characters with the first in the top byte: K("XCM ") is 0x58434D20. The trailing
// space is part of the code.
constexpr uint32_t K(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
           uint32_t(uint8_t(s[3]));
}

constexpr uint64_t kLow57 = (uint64_t(1) << 57) - 1;
constexpr int32_t kUTF8 = 4;

// Zero passes; any other code is thrown as int32_t, the type that ExecuteColorationFilter and
// _historyStep catch.
void raise(int32_t code)
{
    if (code != 0)
        throw code;
}

} // namespace

// The caller receives a bare pointer through release(); ExecuteFilterWriteResources hands it
// straight to its collection. The source entry comes first, then one entry for each visible item
// in separation order. Without a separation the source entry is the only one.
NColoration* CVaricompRun::Separation2Coloration(bool hybrid)
{
    const int engine = CPSCMMConvertColor::GetCurrentEngine();
    auto coloration = std::make_unique<NColoration>(engine);
    coloration->SetAttributeForKey("Name", NString(String(kStringColorationName)));
    const NProfile profile(ColorProfileName(), engine, nullptr);
    coloration->SetProfile(profile);

    auto* source = new NColorationItem(engine, coloration.get());
    coloration->PushBack(source, false);
    source->SetAttributeForKey("Method", "Disable");
    source->SetAttributeForKey("ChannelName", NString(String(kStringSourceItem)));
    source->SetAttributeForKey("ChannelNo", -2);
    source->SetAttributeForKey("Opacity", 255);
    const unsigned char white[3] = {255, 255, 255};
    UNColoration::SetChannelColor(source, white, 0, ColorProfileName(), engine, true);

    // Number of the first separation channel, counted from 0. In a hybrid result the composite
    // channels come first: if there are three of them, the visible items get 3, 4, 5 and so on,
    // otherwise 0, 1, 2.
    const int base = hybrid ? qelTypes::TChannelMap::CompositeChannels(int16_t(mChannelMap.mode)) : 0;
    int n = 0;
    for (int i = 0; mSeparation && i < mSeparation->CountItems(); ++i) {
        CSeparationItem* item = mSeparation->GetSeparationItem(i);
        if (!item->GetVisible())
            continue;
        auto* entry = new NColorationItem(engine, coloration.get());
        coloration->PushBack(entry, false);
        // One byte more than the limit given to GetName and zeroed beforehand, so the name still
        // ends in a zero if all 256 bytes are filled.
        char name[257] = {};
        item->GetName(name, 256);
        entry->SetAttributeForKey("ChannelNo", base + n);
        entry->SetAttributeForKey("Method", hybrid ? "Pigment" : "Multiply");
        entry->SetAttributeForKey("ChannelName", NString(std::string(name), kUTF8));
        // Scales a percentage to 0 to 255 and rounds halves up: 100 gives 255, and 50 gives 127.5,
        // stored as 128.
        entry->SetAttributeForKey("Opacity", int(std::lround(double(item->GetOpacity()) * 255.0 / 100.0)));
        UNColoration::SetChannelTGradient(entry, *item->GetGradientBase(), item->GetColorBaseSpace(),
                                          ColorProfileName(), true);
        ++n;
    }
    coloration->SetAttributeForKey("CopySource", hybrid ? "Y" : "N");
    return coloration.release();
}

// Called inside the history step, after the pixels. The first write that fails throws and the ones
// after it are skipped; _historyStep turns the throw into a code.
void CVaricompRun::ExecuteFilterWriteResources(bool hybrid)
{
    NColorations collection(CPSCMMConvertColor::GetCurrentEngine());
    collection.PushBack(Separation2Coloration(hybrid), false);
    NXML xml = collection.Data(-1, 16);
    raise(WriteXMLResource(this, xml, K("XCM ")));
    raise(WriteRapportResource(this, &mRapport));
    raise(WriteRepeatResource(this, &mRepeat));
}

// Unlike the separation run, this one does all its filtering in a single pass before the result
// document exists; the history step then only writes finished pixels. The view is disposed of by
// hand, so each way out after CreateView succeeds has to be looked at when this is changed.
void CVaricompRun::ExecuteColorationFilter()
{
    const int view = mMain->CreateView(nullptr, -2);
    if (view == -1)
        throw int32_t(-108);
    mView = view;
    StartProgress();
    mMain->EnableFilter(1, mPreLayer.get(), mView);
    mMain->EnableFilter(1, mSepLayer.get(), mView);
    mMain->EnableFilter(1, mColorationLayer.get(), mView);
    mMain->EnableFilter(0, mCurveLayer.get(), mView);
    int32_t failure = 0;
    bool reported = false;
    try {
        sPSCurrDocIndex = 0;
        raise(PSSelectDocumentByIndex(mSourceIndex));
    } catch (...) {
        // No result document has been made yet, so this path undoes the progress and the view
        // itself and does not go through _endResultWrite.
        StopProgress();
        mMain->DisposeView(view);
        mView = -1;
        throw;
    }
    Prompt(String(kPromptSeparate));
    try {
        const int32_t width = int32_t(mDocumentInfo.width), height = int32_t(mDocumentInfo.height);
        const qelTypes::VRect rect{0, 0, height, width};
        qelTypes::TChannelMap requested{};
        requested.mode = -1;
        requested.composite = kLow57;
        unsigned char changed = 0;
        raise(mMain->DoPrepare(rect, rect, &requested, 3, 1.0, &mChannelMap, 8, &changed, mView));
        const int16_t filtered = mMain->DoFilter(nullptr, &rect, nullptr, &changed, nullptr, nullptr, mView);
        if (filtered != -50)
            raise(filtered);
        // The write reads its pixels from the container's port, so the separation layer's part of
        // the view can go before the new document is made.
        mSepLayer->FreeView(mView);
        // The name goes to the host as a bare C string, so its encoding mark is removed first. The
        // local string keeps the characters alive during the call.
        const std::string profile = NString::RemoveBOMEncoding(ColorProfileName().Data(kUTF8));
        raise(PSDocumentNew(sPSActionControl.get(), sPSActionDescriptor.get(), width, height,
                            float(mDocumentInfo.resolution), K("RGBM"), K("Wht "), 8, mResultNames[2].c_str(),
                            profile.c_str()));
        mResultIndex = TargetDocumentIndex();
        if (mResultIndex <= 0) {
            mResultIndex = 0;
            throw kParm;
        }
        sPSCurrDocIndex = mResultIndex;
        // A write that fails inside its history step was reported there.
        if (const int32_t written = _suspend(&CVaricompRun::SuspendColoration)) {
            reported = true;
            throw written;
        }
    } catch (int32_t code) {
        failure = code;
    }
    // Has to come before _endResultWrite, which may throw and would then leave the view
    // undisposed.
    mMain->DisposeView(view);
    _endResultWrite(failure, reported);
}

// Passes false for hybrid, so the stored coloration uses "Multiply" and counts its channels from
// 0.
SPErr CVaricompRun::SuspendColoration(void* data)
{
    auto* run = static_cast<CVaricompRun*>(data);
    if (!run)
        return kParm;
    return run->_historyStep(kAlertColorationFailed, [run] {
        run->ExecuteColorationFilterWrite();
        run->ExecuteFilterWriteResources(false);
    });
}

// Needs the view still alive, which holds because _suspend runs before DisposeView. Source and
// destination are the same rectangle and mRapport goes in with its offsets, whereas the separation
// write moves the offsets into the destination.
void CVaricompRun::ExecuteColorationFilterWrite()
{
    Prompt(String(kPromptWrite));
    CPILayerPort* port = mMain->GetLayerPort(mView);
    if (!port)
        throw int32_t(-108);
    CStProgress::DoUpdateProgress(1, 1);
    const ::VRect rect{0, 0, int32_t(mDocumentInfo.height), int32_t(mDocumentInfo.width)};
    TChannelSets sets{};
    sets.composite = kLow57;
    raise(
        CallRdWrChannelPixels(K("Writ"), port, &mRapport, &mRepeat, rect, rect, false, sets, true, nullptr));
}
