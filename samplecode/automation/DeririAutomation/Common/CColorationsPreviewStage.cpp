/*
 * Prepares the working collection and builds the objects the main dialog draws with: two layer
 * chains, the preview components, the card pictures and the layouts. Build runs the steps in a
 * fixed order, since the chains look at the prepared collection and the repeat record, the
 * components take the main chain, and the card layout takes that chain, the coloration layer's
 * index and the pictures. The results sit in public pointers that the dialog borrows and the
 * destructor frees. The stage keeps a reference to the run and hands out addresses of its records,
 * so the run must outlive it.
 */
#include "CColorationsPreviewStage.h"

#include "CColorationsRun.h"
#include "CLayout.h"
#include "CLayoutFillFromNColoration.h"
#include "CLayoutFillFromNColorations.h"
#include "CLayoutFilterRectItem.h"
#include "CPIEyedropperComponent.h"
#include "CPILayerFilterCTNR.h"
#include "CPILayerLayout.h"
#include "CPILayerNColoration.h"
#include "CPILayerNColorationPreProfile.h"
#include "CPILayerNProofing.h"
#include "CPILayerReader.h"
#include "CPILayerRepeater.h"
#include "CPIPreviewComponentCTNR.h"
#include "CPIRectComponent.h"
#include "CStPrefFileXML.h"
#include "ColorationsExportRect.h"
#include "ColorationsGlobals.h"
#include "ColorationsLog.h"
#include "ColorationsPrefKeys.h"
#include "NColorationCommonMarked.h"
#include "NColorationSettings.h"
#include "NColorations.h"
#include "NColorationsMarked.h"
#include "NException.h"
#include "NProfile.h"
#include "PSChannelInfo.h"
#include "UDataFork.h"
#include "ULayoutFile.h"
#include "UNColoration.h"

#include <qelsdk/PIUSuites.h>

#include <cstring>

namespace {

// Packs four characters into one number, the first in the highest byte: "Nrml" becomes 0x4E726D6C.
// The array size of 5 counts the closing zero, so a literal of another length does not compile.
// The casts through uint8_t keep a negative char from spreading its sign bits over the other
// bytes.
constexpr uint32_t K(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
           uint32_t(uint8_t(s[3]));
}

PSChannelPortsSuite1* ports()
{
    return const_cast<PSChannelPortsSuite1*>(sPSChannelPorts.get());
}

// The value starts as false, so a lookup that leaves it untouched reads as a flag that is off.
bool attributeFlag(const NColorBaseXML& object, const char* key)
{
    bool value = false;
    object.AttributeForKey(key, &value);
    return value;
}

} // namespace

CColorationsPreviewStage::CColorationsPreviewStage(CColorationsRun& run, TInputs inputs)
    : _run(run), _in(std::move(inputs))
{
}

CColorationsPreviewStage::~CColorationsPreviewStage()
{
    // The card's preview draws through the chain: it lets go first.
    if (card.preview)
        card.preview->SetFilterCTNR(nullptr);
    // Roughly the reverse of the building order: the fills go before the marks and layouts, the
    // components before the chains they were given, and each chain's container after its layers.
    // Pointers that Build did not reach are still null, and deleting null does nothing, so a Build
    // that threw halfway can be cleaned up here too.
    delete colorationFill;
    delete colorationsFill;
    delete commonMarked;
    delete marked;
    delete workingItemLayout;
    delete itemLayout;
    delete colorationsLayout;
    delete rect;
    delete eyedropper;
    delete components;
    delete coloration2;
    delete reader2;
    delete filters2;
    delete layoutLayer;
    delete repeater;
    delete proofing;
    delete coloration;
    delete preProfile;
    delete reader;
    delete filters;
    for (void*& picture : pictures) {
        // A picture goes back through the hook that pairs with loadPicture; its type is unknown
        // here, so it cannot be deleted directly.
        if (picture && _in.releasePicture)
            _in.releasePicture(picture);
        picture = nullptr;
    }
}

// Skin 2 gives "Folder_lightGray" as the second name, skin 0 gives "Folder_darkGray". Build stores
// the pictures by the same index, so the order must match what the card expects.
std::array<std::string, 4> CColorationsPreviewStage::PictureNames(int skin)
{
    const std::string grey = skin == 2 || skin == 3 ? "_lightGray" : "_darkGray";
    return {"PadlockClose" + grey, "Folder" + grey, "World" + grey, "Version8.0" + grey};
}

// Both conditions must hold: "RGBC" without composite channels gives false, and so does a
// composite document in a mode outside these five.
bool CColorationsPreviewStage::NeedsPreProfile(bool composite, uint32_t mode)
{
    return composite && (mode == K("ECMY") || mode == K("HSBl") || mode == K("HSLC") || mode == K("LbCl") ||
                         mode == K("RGBC"));
}

void CColorationsPreviewStage::Build()
{
    // Must come first: _buildChains reads the collection's attributes and its first coloration.
    _prepareCollection();

    // The repeat record starts over for the preview.
    qelTypes::TRepeatInfo& repeat = _run.mRepeat;
    // Clearing the whole record drops what an earlier reading left in fields not set below. It
    // happens before _buildChains hands the record's address to the readers and the repeater.
    repeat = {};
    repeat.version = 16;
    const uint32_t white = 0xFFFFFF;
    // Copies the four bytes of the number as they lie in memory; on a little-endian machine they
    // are FF FF FF 00.
    std::memcpy(repeat.color, &white, sizeof white);
    repeat.gapFlag = 1;
    repeat.blendMode = K("Nrml");
    repeat.firstResolution = _run.mDocumentResolution;
    // A document at 300 gets 75 here, matching the 25 percent set below.
    repeat.secondResolution = _run.mDocumentResolution * 0.25;
    repeat.firstPercentage = 100.0;
    repeat.secondPercentage = 25.0;

    _buildChains();
    _buildComponents();

    // Loaded before _buildLayouts, which passes the four pointers to the card. Without a hook they
    // stay null.
    for (int i = 0; i < 4; ++i)
        pictures[i] = _in.loadPicture ? _in.loadPicture(PictureNames(_in.skin)[size_t(i)]) : nullptr;
    _buildLayouts();
}

void CColorationsPreviewStage::_prepareCollection()
{
    NColorations& working = *_run.mWorking;
    _run.mDocument->Clear();
    _run.mRemote->Clear();
    for (auto it = working.Begin(); it != working.End(); ++it) {
        auto* c = dynamic_cast<NColoration*>(*it);
        if (!c)
            continue;
        // The default settings replace the whole coloration, so this comes before "CopySource" is
        // set; the other way round the copy would overwrite that mark.
        if (sForceAsDefault && _run.mDefaultSettings)
            *c = *_run.mDefaultSettings;
        if (!_run.mUseCompositeChannels)
            c->SetAttributeForKey("CopySource", "N");
    }
    working.SetHideBackground(_run.mHideBackground);
    if (_in.verifyWorkingProfiles)
        _in.verifyWorkingProfiles(working);
    // An empty name leaves that colour space as it is. A profile that cannot be found is only
    // logged and does not stop the preview.
    for (const auto& [name, space] :
         {std::pair{&_run.mRGBWorkingProfile, 1u}, std::pair{&_run.mCMYKWorkingProfile, 4u}}) {
        if (name->empty())
            continue;
        NProfile profile(working.Engine(), nullptr);
        if (profile.SetProfile(NString(*name), NPath()) == 0)
            working.SetWorkingProfileBySpace(profile, space);
        else
            AddLogMessage(NString("Working profile not found: " + *name));
    }
    // Runs last, so that the check sees the collection with its final working profiles.
    if (_in.verifyColorations)
        _in.verifyColorations(working);
}

void CColorationsPreviewStage::_buildChains()
{
    CMemoryController* memory = _in.memory;
    // Both chains get readers set up alike, pointing at the same repeat records of the run. The
    // colour information is set only when the document has an open profile.
    const auto makeReader = [&] {
        auto* r = new CPILayerReader(ports(), memory);
        r->SetRapportInfo(&_run.mRapport);
        r->SetRepeatInfo(&_run.mRepeat);
        if (_run.mDocumentProfileHandle)
            r->SetColorInfo(static_cast<void*>(_run.mDocumentProfileHandle));
        return r;
    };
    const auto makeColoration = [&] {
        return new CPILayerNColoration(ports(), memory, _in.files, _in.images, double(_run.mDocumentWidth),
                                       double(_run.mDocumentHeight), _run.mDocumentResolution);
    };

    filters = new CPILayerFilterCTNR(ports(), memory, &_run.mChannelMap, &_run.mLayerSource);
    reader = makeReader();
    filters->AddFilter(reader);
    reader->Enable(1);

    NColorations& working = *_run.mWorking;
    bool composite = true;
    working.AttributeForKey("UseCompositeChannels", &composite);
    // When the layer is not needed, preProfile stays null and preProfileIndex stays -1, so users
    // must test for that. When it is added, it takes a place in the chain ahead of the coloration
    // layer, which is why the indices are stored and not assumed.
    if (NeedsPreProfile(composite, _run.mDocumentMode)) {
        preProfile = new CPILayerNColorationPreProfile(ports(), memory);
        preProfileIndex = filters->AddFilter(preProfile);
        preProfile->Enable(0);
    }

    coloration = makeColoration();
    colorationIndex = filters->AddFilter(coloration);
    coloration->Enable(1);

    // An empty collection is seeded before the proofing flag is read, because that flag comes from
    // the first coloration. If there is still none, proofing starts disabled.
    if (working.Size(-1) == 0 && _in.documentColoration)
        working.PushBack(const_cast<NColoration*>(_in.documentColoration), true);
    bool active = false;
    if (working.Size(-1) > 0)
        active = attributeFlag(*working.GetAt(0)->ProofingAddr(), "Active");
    proofing = new CPILayerNProofing(ports(), memory);
    proofingIndex = filters->AddFilter(proofing);
    proofing->Enable(active ? 1 : 0);

    repeater = new CPILayerRepeater(ports(), memory);
    repeater->SetRapportInfo(&_run.mRapport);
    repeater->SetRepeatInfo(&_run.mRepeat);
    filters->AddFilter(repeater);
    repeater->Enable(1);

    // This layer is not added to a chain, so it has no index and the destructor frees it
    // separately.
    layoutLayer = new CPILayerLayout(ports(), memory);
    layoutLayer->Enable(0);

    // The second chain shares the channel map and layer source with the first but has its own
    // reader and coloration layer.
    filters2 = new CPILayerFilterCTNR(ports(), memory, &_run.mChannelMap, &_run.mLayerSource);
    reader2 = makeReader();
    filters2->AddFilter(reader2);
    reader2->Enable(1);
    coloration2 = makeColoration();
    coloration2Index = filters2->AddFilter(coloration2);
    coloration2->Enable(1);
}

void CColorationsPreviewStage::_buildComponents()
{
    components = new CPIPreviewComponentCTNR(_in.memory);
    eyedropper = new CPIEyedropperComponent(_in.memory);
    eyedropper->SetLayerFilter(filters);
    eyedropper->ChangeMessage(CPIEyedropperComponent::kMsgDown, kMsgEyedropper);
    eyedropper->ChangeMessage(CPIEyedropperComponent::kMsgDrag, kMsgEyedropper);
    components->AddComponent(eyedropper, 0, 1);

    rect = new CPIRectComponent(_in.memory);
    const exportrect::TDocument document{double(_run.mDocumentWidth), double(_run.mDocumentHeight),
                                         _run.mDocumentResolution};
    rect->SetRect(exportrect::Rectangle(_run.mConfig, document));
    rect->SetCanvas(exportrect::Limits(_run.mRepeatPreviewMode, _run.mRapport));
    rect->SetRate(_run.mConfig.rate);
    rect->SetLayerFilter(filters);
    // The offset within the message range is kept: the message two places after kMsgChanged
    // becomes 17752. The dialog can therefore tell them apart by subtracting kMsgRectFirst.
    for (int32_t i = 0; i <= CPIRectComponent::kMsgSetRate - CPIRectComponent::kMsgChanged; ++i)
        rect->ChangeMessage(CPIRectComponent::kMsgChanged + i, kMsgRectFirst + i);
    rect->SetColor({_run.mGuidesColor[0], _run.mGuidesColor[1], _run.mGuidesColor[2]});
    components->AddComponent(rect, 1, 1);
    components->EnableComponent(rect, _run.mGuidesVisible ? 1 : 0);
}

void CColorationsPreviewStage::_buildLayouts()
{
    CMemoryController* memory = _in.memory;
    colorationsLayout = new CLayout(memory, nullptr);
    // The card cannot be done without: a failure is recorded in the run and then thrown as
    // int32_t, the type that callers catch.
    if (const int16_t code = colorationscard::Build(
            *colorationsLayout, _run.mWorking, filters, colorationIndex, _cardSwatches(),
            {pictures[0], pictures[1], pictures[2], pictures[3]}, card)) {
        _run.SetResultCode(code);
        throw int32_t(code);
    }

    itemLayout = new CLayout(memory, nullptr);
    bool read = false;
    if (!_run.mLayoutPath.Empty()) {
        const std::string path = _run.mLayoutPath.Data(4);
        read = ULayoutFile::ReadFile(memory, itemLayout, path.c_str()) == 0;
        // A layout file that cannot be read is no failure of the run, so the result is cleared and
        // the built-in layout below takes over.
        _run.SetResultCode(0);
    }
    if (!read) {
        // The folder's bytes are the file system's: UTF-8, marked or not.
        const std::string folder = NString::RemoveBOMEncoding(_in.preferencesFolder);
        // Without a preferences folder the file name stays empty and saved becomes -1, which skips
        // the writing and leads to the log message.
        const std::string file =
            folder.empty() ? std::string() : NPath(NPath(folder, 4), "Channel extended.lyt").Data(4);
        const int16_t saved = file.empty()
                                  ? int16_t(-1)
                                  : UDataFork::SaveToFile(colorationscard::kChannelLayout,
                                                          long(sizeof colorationscard::kChannelLayout),
                                                          file.c_str(), K("Tvex"), K("LYT "), 1);
        // The layout gets the path only once the file has been written, so it does not point to a
        // file that was not saved.
        if (saved == 0)
            itemLayout->SetPath(NPath(file, 4).DataBOM(4), false);
        else
            AddLogMessage(NString("The built-in colour-item layout was not written: " + file, 4));
        _run.SetResultCode(itemLayout->LoadFromStream(colorationscard::kChannelLayout,
                                                      long(sizeof colorationscard::kChannelLayout), ""));
    }
    // A second layout with the same content, so that one can change while the other keeps what was
    // loaded.
    workingItemLayout = new CLayout(memory, nullptr);
    *workingItemLayout = *itemLayout;

    marked = new NColorationsMarked(_run.mWorking);
    commonMarked = new NColorationCommonMarked(memory, nullptr);
    colorationsFill = new CLayoutFillFromNColorations(_run.mWorking);
    colorationFill = new CLayoutFillFromNColoration(nullptr);
}

// Builds a throwaway coloration from the document's channels just to count its visible entries;
// the working collection only lends its engine. A failure to read the channels is recorded and
// thrown.
int CColorationsPreviewStage::_cardSwatches()
{
    std::vector<TChannelInfo> channels;
    if (const int32_t code = PSGetChannelInfo(_run.mDocumentInfo.channelCount, channels)) {
        _run.SetResultCode(code);
        throw code;
    }
    NColoration scratch;
    UNColoration::FillColorationFromMap(&scratch, &_run.mChannelMap, channels, NString(_run.mChannelLabel),
                                        true, _run.mWorking->Engine());
    return scratch.Size(NColoration::kSizeVisible);
}
