// The first stage of a colorations run: the preferences, the
// spectrophotometer, the document's checks and description, the progress
// display, the working profiles and the document's profile; then the
// collections, folders, coloration settings, print schemes, custom local
// and remote sources, server settings, the automatic-update choice and the
// document's colorations.
#include "CColorationsRun.h"

#include "CLayoutFillFromVDB.h"
#include "CPSCMMConvertColor.h"
#include "CServerActions.h"
#include "CSpectroPad.h"
#include "CStPrefColorSettings.h"
#include "CStPrefFileXML.h"
#include "CStProfileList.h"
#include "CStRipSettings.h"
#include "CStSpectrometer.h"
#include "Ci1.h"
#include "ColorationsFolders.h"
#include "ColorationsGlobals.h"
#include "ColorationsLock.h"
#include "ColorationsLog.h"
#include "ColorationsMessageInfo.h"
#include "ColorationsPrefKeys.h"
#include "ColorationsServerActions.h"
#include "ItemADMPane.h"
#include "NColor.h"
#include "NColorationSettingsFolder.h"
#include "NColorationsUndo.h"
#include "NFile.h"
#include "NWorkingPaths.h"
#include "NXMLFile.h"
#include "PSApplicationInfo.h"
#include "PSChannelInfo.h"
#include "PSDocumentInfo.h"
#include "PSFolders.h"
#include "PSLayerInfo.h"
#include "UDialogBanner.h"
#include "PSLayerSection.h"
#include "QelEventModifiers.h"
#include "QelTrustedFile.h"
#include "QelVips.h"
#include "UColorDelta.h"
#include "UColorGradient.h"
#include "UDataContainer.h"
#include "UNColoration.h"
#include "UPSColorSpectrometer.h"
#include "UVDBTable_v3.h"
#include "qelADMBasic.h"

#include <qelsdk/PIProperties.h>
#include <qelsdk/PIUSuites.h>
#include <qelsdk/SPPlugins.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;
// The UTF-8 byte order mark. Texts and paths kept by the run carry it in front; plain() takes it
// off before a text is compared, joined to another or handed to a file call, where the three bytes
// would count as part of the name.
const std::string kMark = "\xEF\xBB\xBF";

// Packs a four-character code into one number, first character in the top byte: "RGBC" gives
// 0x52474243. Being constexpr it can serve as a case label, and the array size of 5 (four
// characters and the final zero) makes a literal of any other length fail to compile.
constexpr uint32_t K(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
           uint32_t(uint8_t(s[3]));
}

std::string plain(const std::string& text)
{
    return NString::RemoveBOMEncoding(text);
}

// An empty text stays empty, so later empty() tests on paths still work. Taking a mark off before
// adding one means a text that is already marked does not end up with two.
std::string marked(const std::string& text)
{
    return text.empty() ? std::string() : kMark + plain(text);
}

// Turns a host call's code into control flow: 0 returns and the next step goes on; any other value
// is stored as the run's result and thrown as a plain int32_t. That is a different type from
// TRunEnd, which the methods below throw when the run ends by a choice or a refused document, so a
// catcher has to handle both.
void raise(CColorationsRun& run, int32_t code)
{
    if (code != 0) {
        run.SetResultCode(code);
        throw code;
    }
}

// The type of the variable passed in picks the getter, so changing the type of a local in
// ReadPreferences also changes how its key is read. There is no general body: a type without a
// specialization below does not link. False tells the caller to use its default.
template <class T> bool pref(const std::string& key, T* value);
template <> bool pref(const std::string& key, int32_t* value)
{
    return CStPrefFileXML::GetInt32(key.c_str(), value);
}
template <> bool pref(const std::string& key, bool* value)
{
    return CStPrefFileXML::GetBool(key.c_str(), value);
}
template <> bool pref(const std::string& key, float* value)
{
    return CStPrefFileXML::GetFloat(key.c_str(), value);
}
template <> bool pref(const std::string& key, uint16_t* value)
{
    return CStPrefFileXML::GetUInt16(key.c_str(), value);
}

// Whether a key can be written without the file losing what it holds: the
// preference file replaces a document under another root at its first write.
bool preferencesKeepTheirContent()
{
    NXMLFile* file = CStPrefFileXML::GetFile();
    NXML* document = CStPrefFileXML::GetContainer();
    if (!file || !document)
        return false;
    // An empty document has no content to lose, whatever its root would be.
    if (document->Empty())
        return true;
    try {
        // The root's name is compared without regard to case. If reading it throws, the answer is
        // no: the cost is a value not stored, against a whole file replaced.
        return NString(document->GetMainKey(), kUTF8).CompareNoCase(NString(file->GetBaseKey())) == 0;
    } catch (const std::exception&) {
        return false;
    }
}

// A custom source folder: made with its parents when "create" says so, then
// the document's base name below it (made when missing). The folder as a
// directory path when it exists, else empty.
std::string customFolder(const std::string& url, bool create, const std::string& documentTitle)
{
    namespace fs = std::filesystem;
    // The calls with an error_code report failure through it instead of throwing. The code itself
    // is not looked at; each creation is followed by a new is_directory test, which decides.
    std::error_code error;
    const fs::path base(plain(url));
    if (base.empty())
        return {};
    // "create" governs the base folder alone. A missing base without it falls through to the test
    // below and gives an empty result, while the document's own folder is made in either case.
    if (!fs::is_directory(base, error) && create)
        fs::create_directories(base, error);
    const std::string name = colorationsfolders::DocumentFolderName(documentTitle);
    if (name.empty() || !fs::is_directory(base, error))
        return {};
    // With base "/Colo" and the folder name "Rose" the result is "/Colo/Rose/" with the mark in
    // front. One level is enough to create here, since the base is known to exist by now.
    const fs::path folder = base / plain(name);
    if (!fs::is_directory(folder, error))
        fs::create_directory(folder, error);
    // Catches both a failed creation and a plain file that already has this name.
    if (!fs::is_directory(folder, error))
        return {};
    std::string path = folder.string();
    if (!path.ends_with('/'))
        path += '/';
    return kMark + path;
}

} // namespace

// --- Texts and questions -----------------------------------------------------------------------

std::string CColorationsRun::String(int16_t id) const
{
    // Zeroed, so that without a plug-in reference the text reads as empty. The result then still
    // holds the mark: a caller cannot detect a missing string with empty().
    char buffer[512] = {};
    if (mPlugin)
        qelADMBasicSuite4::GetIndexString(mPlugin, id, 1, buffer, sizeof buffer);
    return kMark + plain(buffer);
}

// The suffix loses its mark because String() already puts one at the front; a second would sit in
// the middle of the message.
void CColorationsRun::Alert(int16_t id, const std::string& suffix)
{
    qelADMBasicSuite4().ErrorAlert((String(id) + plain(suffix)).c_str());
}

// Anything but a first-button answer becomes 2, so a caller needs to compare with 1 only, and an
// unexpected answer counts as a refusal.
int CColorationsRun::Ask(int16_t id)
{
    qelADMBasicSuite4 basic;
    basic.SetAlertButtonText(nullptr, nullptr, "");
    const int32 answer = basic.QuestionAlert(String(id).c_str());
    basic.SetAlertButtonText(nullptr, nullptr, nullptr);
    return answer == 1 ? 1 : 2;
}

// SetUpColorations takes 2 as the wish to end the run and any other answer as consent to update.
int CColorationsRun::AskAutoUpdate()
{
    ColorationsMessageInfo info(mPlugin, 16012, 16047, 16048, kColorationsInfoUpdateDataStr);
    return info.Run();
}

uint32_t CColorationsRun::CurrentEventModifiers() const
{
    return qelmacui::CurrentEventModifierFlags();
}

// --- Preferences and the spectrophotometer ----------------------------------------------------

void CColorationsRun::ReadPreferences()
{
    std::string layout;
    mLayoutPath = CStPrefFileXML::GetString(kColorationsLayoutPathPrefStr, layout) ? NPath(layout) : NPath();
    int32_t number = 0;
    // Read as 32 bits and narrowed to the 16 bits of the member, so a stored value has to fit an
    // int16_t.
    mColorDelta = pref(kColorationsColorDeltaPrefStr, &number)
                      ? int16_t(number)
                      : int16_t(colorationsprefs::kColorDeltaDefault);
    float gamma = colorationsprefs::kColorGammaDefault;
    mGradientGamma =
        pref(kColorationsColorGammaPrefStr, &gamma) ? gamma : colorationsprefs::kColorGammaDefault;
    // The result of pref() is not tested here: the variable starts at the default, and the range
    // test below settles what is applied.
    int32_t mode = colorationsprefs::kGradientsModeDefault;
    pref(kColorationsGradientsModePrefStr, &mode);
    // Three classes each keep their own copy of this switch, and they are set together so that
    // gradients are computed alike in all of them. A stored value other than 0 or 1 leaves all
    // three as they were.
    if (mode == 0 || mode == 1) {
        UNColoration::sGradientsHSL2LCH = mode == 1;
        UVDBTable_v3::sGradientsHSL2LCH = mode == 1;
        CLayoutFillFromVDB::sLayoutGradientHSL2LCH = mode == 1;
    }
    // "flag" and "number" are reused from key to key. That works because each use reads the
    // variable only after its own pref() returned true; a value from an earlier key is never taken
    // for a later one.
    bool flag = false;
    mUseCompositeChannels = pref(kColorationsUseCompositeChannelsPrefStr, &flag)
                                ? flag
                                : colorationsprefs::kUseCompositeChannelsDefault;
    mHideBackground =
        pref(kColorationsHideBackgroundPrefStr, &flag) ? flag : colorationsprefs::kHideBackgroundDefault;

    // The guides colour: all three members or the default.
    const std::string guides = kColorationsGuidesColorPrefStr;
    uint16_t rgb[3] = {};
    // The loop stops at the first missing member. With red and green stored but no blue, "all"
    // ends false and mGuidesColor is not touched, so a half-read colour never mixes with the
    // default.
    bool all = true;
    for (int i = 0; i < 3 && all; ++i)
        all = pref(guides + "." + std::string(i == 0 ? "red" : i == 1 ? "green" : "blue"), &rgb[i]);
    if (all)
        std::copy(std::begin(rgb), std::end(rgb), mGuidesColor);
    mGuidesVisible =
        pref(kColorationsGuidesVisiblePrefStr, &flag) ? flag : colorationsprefs::kGuidesVisibleDefault;
    mRepeatPreviewMode = pref(std::string(kColorationsInterfacePrefStr) + ".Tilerun", &number)
                             ? number
                             : colorationsprefs::kMainDialogTilerunDefault;
    mSpectrometerType =
        pref(kColorationsSpectroTypePrefStr, &number) ? number : colorationsprefs::kSpectroTypeDefault;
    // No default here, unlike the settings around it: a missing key leaves the mode the class
    // already has.
    if (pref(kColorationsSpectroModePrefStr, &number))
        CStSpectrometer::sMode = int16_t(number);
    // The engine has to be chosen before SetUpColorations, which reads it back and builds all five
    // collections with it.
    CPSCMMConvertColor::SetCurrentEngine(
        pref(kColorationsColorCMMPrefStr, &number) ? number : colorationsprefs::kColorCMMDefault);
    CPSCMMConvertColor::mUsePhotoshopCMM =
        pref(kColorationsPhotoshopCMMPrefStr, &flag) ? flag : colorationsprefs::kUsePhotoshopDefault;
    CPSCMMConvertColor::SetConversionMode(1);
}

// Needs mSpectrometerType, so ReadPreferences must have run. Fills the texts first, then replaces
// the driver, applies its three stored options and hands it to CStSpectrometer; the screen
// resolution is settled at the end.
void CColorationsRun::SetUpSpectrometer()
{
    // The sizes come from sizeof on the members themselves, which gives the room for the text only
    // as long as these are arrays and not pointers.
    const struct {
        int16_t id;
        char* text;
        size_t size;
    } texts[] = {
        {17100, UPSColorSpectrometer::sStrAbsolute, sizeof UPSColorSpectrometer::sStrAbsolute},
        {17101, UPSColorSpectrometer::sStrSurface, sizeof UPSColorSpectrometer::sStrSurface},
        {17105, UPSColorSpectrometer::sStrSimple, sizeof UPSColorSpectrometer::sStrSimple},
        {17106, UPSColorSpectrometer::sStrTriple, sizeof UPSColorSpectrometer::sStrTriple},
        {17110, UPSColorSpectrometer::sStrCalibrate, sizeof UPSColorSpectrometer::sStrCalibrate},
        {17111, UPSColorSpectrometer::sStrMesure, sizeof UPSColorSpectrometer::sStrMesure},
        {17048, UPSColorSpectrometer::sStrCancel, sizeof UPSColorSpectrometer::sStrCancel},
    };
    for (const auto& t : texts) {
        // Cleared first, so a text from an earlier run does not remain when there is no plug-in
        // reference to read a new one with.
        std::memset(t.text, 0, t.size);
        if (mPlugin)
            qelADMBasicSuite4::GetIndexString(mPlugin, t.id, 1, t.text, int32(t.size));
    }

    // A run makes the driver anew: the preferences may have changed.
    delete sSpectrometer;
    // Types other than 3 and 7 make no driver. Without this the pointer would keep the address of
    // the deleted one, and the test below would pass for it.
    sSpectrometer = nullptr;
    const char* keys[3] = {};
    if (mSpectrometerType == 3) {
        sSpectrometer = new Ci1(true);
        keys[0] = kColorationsSpectro_i1_LuminacePrefStr;
        keys[1] = kColorationsSpectro_i1_ObserverPrefStr;
        keys[2] = kColorationsSpectro_i1_FilerUVPrefStr;
    } else if (mSpectrometerType == 7) {
        sSpectrometer = new CSpectroPad(true);
        keys[0] = kColorationsSpectro_SpectroPad_LuminacePrefStr;
        keys[1] = kColorationsSpectro_SpectroPad_ObserverPrefStr;
        keys[2] = kColorationsSpectro_SpectroPad_FilerUVPrefStr;
    }
    if (sSpectrometer) {
        const int32_t options[3] = {CStSpectrometer::kIlluminant, CStSpectrometer::kObserver,
                                    CStSpectrometer::kCondition};
        for (int i = 0; i < 3; ++i) {
            int32_t value = 0;
            // A key that is not stored leaves the driver's own setting alone. The third option is
            // a yes or no, so any nonzero value is passed as 1: a stored 5 becomes 1.
            if (pref(keys[i], &value))
                sSpectrometer->CustomSetOption(options[i], i == 2 ? int32_t(value != 0) : value);
        }
    }
    // Assigned even when null: CStSpectrometer would otherwise keep pointing at the driver deleted
    // above.
    CStSpectrometer::sStSpectrometer = sSpectrometer;
    int32_t count = 0;
    if (pref(kColorationsSpectroReadCountPrefStr, &count))
        CStSpectrometer::SetOption(CStSpectrometer::kReadCount, count);

    // A stored resolution is applied to the panes; when there is none, the current one is written
    // to the file, so the next run finds it. That write is the one place in this stage that can
    // change the preference file, hence the test of its root before it.
    float resolution = 0;
    if (pref(kColorationsScreenResolutionPrefStr, &resolution))
        ItemADMPane::SetScreenResolution(resolution);
    else if (preferencesKeepTheirContent())
        CStPrefFileXML::SetFloat(kColorationsScreenResolutionPrefStr, ItemADMPane::GetScreenResolution());
    else
        AddLogMessage(
            NString("The screen resolution is not stored: the preference file has a root of its own, "
                    "which a write would replace"));
}

// --- The host and the document ----------------------------------------------------------------

int32_t CColorationsRun::MapModeFor(uint32_t documentMode)
{
    // Three kinds of answer, told apart in DescribeDocument: 0 or more is the mode to put into the
    // channel map, kParm is a mode the run refuses with an error, and -1 is an unknown mode, for
    // which the channel map keeps what the host call filled in.
    switch (documentMode) {
    case K("Btmp"):
        return 0;
    case K("Gryc"):
    case K("Grys"):
        return 1;
    case K("Indl"):
        return 2;
    case K("RGBC"):
        return 3;
    case K("ECMY"):
        return 4;
    case K("HSLC"):
        return 5;
    case K("HSBl"):
        return 6;
    case K("Mlth"):
        return 7;
    case K("LbCl"):
        return 9;
    case K("CMSF"):
    case K("GryX"):
    case K("LbCF"):
    case K("RGBF"):
        return kParm;
    default:
        return -1;
    }
}

// The order matters: the title gives the index, the document info gives the layer and channel
// counts, and both lists must be read before the question about layers. Errors leave through
// raise(), a refused depth or a declined question through TRunEnd with code 0.
void CColorationsRun::DescribeDocument()
{
    // The host stops spinning its busy cursor while the run goes on.
    if (const PSPropertySuite1* properties = sPSProperty.get())
        raise(*this, properties->SetProperty(K("8BIM"), K("wtch"), 0, 1, nullptr));
    mMeasureUnits = int32_t(PSApplicationMeasureUnits());
    sImageMaxSize = 300000;
    // For a plug-in at "/A/B/C.plugin" the monitor's path becomes
    // "/A/B/qelRipEngine/qelRipMonitor.app". Without a plug-in path the static keeps its former
    // value.
    const std::string file = PluginFilePath(mPlugin);
    if (!file.empty()) {
        NPath monitor(NPath(file).Parent());
        monitor.Append(NString("qelRipEngine"));
        monitor.MakeDirectory();
        monitor.Append(NString("qelRipMonitor.app"));
        sRipEngineCGIFullPath = monitor.DataBOM(kUTF8);
    }

    char title[256] = {};
    raise(*this, PSGetDocumentTitle(title, sizeof title));
    mDocumentTitle = title;
    char path[512] = {};
    // A failing call and an empty path are treated alike. The result is set back to 0 in this
    // branch, so that an unsaved document does not count as a failed run.
    if (PSGetDocumentFullPath(path, sizeof path) != 0 || plain(path).empty()) {
        // A document never saved: no path and no folder.
        mDocumentPath.clear();
        mDocumentFolder.clear();
        mResult = 0;
    } else {
        mDocumentPath = marked(path);
        NPath folder = NPath(NString(mDocumentPath)).Parent();
        folder.MakeDirectory();
        mDocumentFolder = folder.DataBOM(kUTF8);
    }
    // The index is found by title; -1 means no match and ends the run with kParm, before the index
    // is published to the other classes.
    mDocumentIndex = PSGetDocumentIndexByName(title);
    if (mDocumentIndex == -1)
        raise(*this, kParm);
    sPSCurrDocIndex = mDocumentIndex;
    raise(*this, PSGetDocumentInfo(&mDocumentInfo));
    // Only documents of depth 8 go further. The user has been told by the alert, so the run ends
    // with 0 and not with an error code.
    if (mDocumentInfo.depth != 8) {
        Alert(kAlertDepth);
        throw TRunEnd{0};
    }
    std::vector<TLayerInfo> layers;
    raise(*this, PSGetLayerInfoV2(&mDocumentInfo.layerCount, layers));
    // Copied before the local list goes to PSPrepareLayerSection, so the member holds the layers
    // as the host listed them.
    mLayers = layers;
    std::vector<TChannelInfo> channels;
    raise(*this, PSGetChannelInfo(mDocumentInfo.channelCount, channels));
    mChannels = channels;
    // Only selected layers count: a layer of another kind that is not selected raises no question.
    const bool otherLayers = std::any_of(layers.begin(), layers.end(), [](const TLayerInfo& layer) {
        return layer.selected && layer.sectionKind != 1;
    });
    if (otherLayers && Ask(kQuestionNonPixelLayers) != 1)
        throw TRunEnd{0};
    raise(*this, PSPrepareLayerSection(layers));
    // Fills the whole channel map, mode included, so the mode worked out from the document has to
    // be put in afterwards. For "RGBC" it becomes 3; for an unknown document mode the one read
    // here stays.
    raise(*this, CallInfoChannelPixels(K("Info"), &mChannelMap));
    const int32_t mapMode = MapModeFor(mDocumentInfo.mode);
    if (mapMode == kParm)
        raise(*this, kParm);
    if (mapMode >= 0)
        mChannelMap.mode = int16_t(mapMode);

    // Adding 0.5 before the cut rounds to the nearest pixel: 1199.6 becomes 1200, where a bare
    // cast would give 1199. The layer source below gets the unrounded sizes.
    mDocumentWidth = uint32_t(mDocumentInfo.width + 0.5);
    mDocumentHeight = uint32_t(mDocumentInfo.height + 0.5);
    mDocumentResolution = mDocumentInfo.resolution;
    mDocumentMode = mDocumentInfo.mode;
    mDocumentDepth = mDocumentInfo.depth;
    mChannelCount = mDocumentInfo.channelCount;
    mLayerSource = MakeLayerSrcDesc(mDocumentInfo.width, mDocumentInfo.height, mDocumentInfo.resolution,
                                    mChannelMap.mode, mDocumentInfo.depth, mDocumentInfo.channelCount);

    // Shown last, after each check and question that can end the run, so a refused document never
    // brings up a progress display.
    mProgress = ShowProgressDialogs();
}

// Asks the host for the RGB and CMYK names, replaces those that are not in the profile list, and
// only then passes them on, so the settings, the engine and the run's members agree on the same
// names. SetUpDocumentProfile relies on the members as its fallback.
void CColorationsRun::SetUpWorkingProfiles()
{
    raise(*this, PSGetColorSettings(sPSActionControl.get(), sPSActionDescriptor.get(), sASZString.get(),
                                    mRGBWorkingProfile, mCMYKWorkingProfile));
    // A working profile the machine does not have (not in the profile list
    // the run looks its profiles up in) is replaced, once, by the one the
    // engine installs in its place: every later look-up of the run (the
    // colorations, the preview) then finds it without a complaint.
    for (const auto& [name, cmyk] : {std::pair{&mRGBWorkingProfile, false}, std::pair{&mCMYKWorkingProfile, true}}) {
        TProfileDesc listed;
        // An empty name is passed on as it is: there is nothing to look up or replace.
        if (name->empty() || CStProfileList::GetProfileItemByName(*name, listed, false, ~uint64_t(0)))
            continue;
        const std::string installed = QelVips::WorkingProfileName(*name, cmyk);
        // The engine may give back the very name it was asked for; then nothing is replaced and
        // nothing logged.
        if (installed != *name) {
            AddLogMessage(NString("Working profile not found: " + *name + "; " + installed + " used", kUTF8));
            *name = installed;
        }
    }
    // These two are fixed names; the host is asked for the RGB and CMYK profiles only.
    mLabWorkingProfile = "Generic Lab Profile";
    mGrayWorkingProfile = "Generic Gray Profile";
    CStPrefColorSettings::SetRGBWorkingProfile(NString(mRGBWorkingProfile, kUTF8));
    CStPrefColorSettings::SetCMYKWorkingProfile(NString(mCMYKWorkingProfile, kUTF8));
    CStPrefColorSettings::SetLabWorkingProfile(NString(mLabWorkingProfile, kUTF8));
    CStPrefColorSettings::SetGrayWorkingProfile(NString(mGrayWorkingProfile, kUTF8));
    QelVips::InitWorkingProfiles(mRGBWorkingProfile.c_str(), nullptr, mCMYKWorkingProfile.c_str(), nullptr,
                                 nullptr, 0);
}

// Takes the profile embedded in the document, or else the working profile that fits its mode. The
// modes listed first skip this and leave the profile members alone, but the ProPhoto check at the
// end applies to every mode.
void CColorationsRun::SetUpDocumentProfile()
{
    switch (mDocumentMode) {
    case K("Btmp"):
    case K("Gryc"):
    case K("Grys"):
    case K("GryX"):
    case K("HSBl"):
    case K("HSLC"):
    case K("Indl"):
    case K("Mlth"):
        break;
    default: {
        // The earlier profile is dropped before the new one is read, so a document for which none
        // is found ends with a blank description and size 0.
        mDocumentProfile = TProfileDesc();
        mDocumentProfileSize = 0;
        qelCMM_CloseProfile(&mDocumentProfileHandle);
        Handle icc = nullptr;
        // The code is not raised at once: a handle may have come back along with an error, and it
        // must have its owner below before anything throws.
        const int16_t code = CallRdWrICC(K("RdIC"), &icc, true);
        const PSHandleSuite2* handles = sPSHandle.get();
        if (icc && handles) {
            // The handle is the run's whatever happens next.
            struct TDispose {
                const PSHandleSuite2* suite;
                Handle handle;
                ~TDispose() { suite->Dispose(handle); }
            } dispose{handles, icc};
            // Throws only now that "dispose" exists; its destructor frees the handle on this way
            // out as on the normal one.
            raise(*this, code);
            mDocumentProfileSize = uint32_t(handles->GetSize(icc));
            const Ptr bytes = handles->Lock(icc, false);
            TProfileDesc described;
            if (bytes && CStProfileList::OpenProfileFromMem(bytes, mDocumentProfileSize, &described,
                                                            &mDocumentProfileHandle)) {
                // The description takes its own copy of the bytes, because the handle they lie in
                // is unlocked and freed when this block ends. A profile that does not open leaves
                // the blank description in place.
                described.TakeCopyOf(bytes, mDocumentProfileSize);
                mDocumentProfile = described;
                CStProfileList::AddProfileDescriptor(mDocumentProfile, false);
            }
            handles->Unlock(icc);
        } else {
            // No embedded profile and no error: the mode chooses a working profile. A mode outside
            // these cases leaves the name empty, and the document then has no profile.
            raise(*this, code);
            std::string name;
            switch (mDocumentMode) {
            case K("CMSF"):
            case K("ECMY"):
                name = mCMYKWorkingProfile;
                break;
            case K("LbCF"):
            case K("LbCl"):
                name = mLabWorkingProfile;
                break;
            case K("RGBC"):
            case K("RGBF"):
                name = mRGBWorkingProfile;
                break;
            default:
                break;
            }
            TProfileDesc found;
            // Here the handle is opened from the profile's file. mDocumentProfileSize stays 0 in
            // this case, since it counts the bytes of an embedded profile only.
            if (!name.empty() && CStProfileList::GetProfileItemByName(name, found, true, ~uint64_t(0))) {
                mDocumentProfile = found;
                mDocumentProfileHandle = qelCMM_LoadProfileFromFile(found.path.DataBOM(kUTF8).c_str());
            }
        }
        break;
    }
    }
    // Only its presence matters here; the description found is not kept. Without this profile the
    // run ends with -128 after the alert.
    TProfileDesc proPhoto;
    if (!CStProfileList::GetProfileItemByName(std::string("ProPhoto RGB"), proPhoto, true, ~uint64_t(0))) {
        Alert(kAlertNoProPhoto);
        throw TRunEnd{-128};
    }
}

// --- Collections, folders and settings --------------------------------------------------------

void CColorationsRun::SetUpFolders()
{
    sIDataSysPath = GetIDataFilePath(mVendorName);
    // Called for its effect; the path it returns is asked for again when SetUpColorations loads
    // the server settings.
    GetSharedDocumentsFolderPath(mVendorName, true);
    mAutorestoreFolder = GetColorationsAutorestoreFolderPath(mProductName, "Autosave", true);
    // Without an autosave folder the plug-in's own folder is used; if that is unknown too, the
    // path stays empty.
    if (mAutorestoreFolder.empty()) {
        const std::string file = PluginFilePath(mPlugin);
        if (!file.empty()) {
            NPath folder = NPath(file).Parent();
            folder.MakeDirectory();
            mAutorestoreFolder = folder.DataBOM(kUTF8);
        }
    }
    // Built anew for each run: a bit is set for each of the two folders that was found.
    mFolderFlags = 0;
    sLocalFolderFullPath =
        GetColorationsDocumentsFileFolderPath(mProductName, "Colorations", mDocumentTitle, true, false);
    if (!sLocalFolderFullPath.empty())
        mFolderFlags |= kFolderLocal;
    else
        Alert(kAlertNoLocalFolder);
    // A missing folder costs an alert, not the run: the result is cleared after each attempt, so a
    // failure here is not reported later as the run's own.
    mResult = 0;
    sRemoteFolderFullPath =
        GetColorationsSharedDocumentsFileFolderPath(mVendorName, "Colorations", mDocumentTitle, true, false);
    if (!sRemoteFolderFullPath.empty())
        mFolderFlags |= kFolderRemote;
    else
        Alert(kAlertNoRemoteFolder);
    mResult = 0;
    sCLibsFolderFullPath = GetColorationsDocumentsFolderPath(mProductName, "SharedColorLibraries", true);
    if (sCLibsFolderFullPath.empty())
        Alert(kAlertNoLibrariesFolder);
    mResult = 0;
    // The file is optional: when it is absent nothing happens, and a failing load is logged while
    // the set-up goes on.
    if (mIDataSystem && !sIDataSysPath.empty() && NFile(sIDataSysPath).Exists())
        if (const int16_t code = UDataContainer::LoadFromFile(*mIDataSystem, plain(sIDataSysPath).c_str()))
            AddLogMessage(
                NString("The system information data did not load: " + NString::StringWithInt(code)));
}

// Looks for a forced settings file first, then for a default one, and builds the settings folder
// with whichever path remains. Needs mWorking, which SetUpColorations makes beforehand.
void CColorationsRun::SetUpColorationSettings()
{
    const std::string folder = GetColorSettingsFolderPath(mVendorName, "TvexColorationSettings", true);
    sForceAsDefault = false;
    std::string defaults = GetColorSettingsDefaultFilePath(mVendorName, "TvexColorationForced.xml", false);
    // The shared documents folder is open to every user: a forced or default
    // settings file counts only when no other user can have written it.
    if (!defaults.empty() && NFile(defaults).Exists()) {
        if (qelfolders::IsTrustedSettingsFile(plain(defaults))) {
            sForceAsDefault = true;
        } else {
            AddLogMessage(NString("Forced coloration settings not read, other users may change the file: " +
                                  plain(defaults)));
            // A refused forced file leaves sForceAsDefault false, so the search goes on with the
            // default file below as if no forced one were there.
            defaults.clear();
        }
    } else {
        defaults.clear();
    }
    if (!sForceAsDefault) {
        defaults = GetColorSettingsDefaultFilePath(mVendorName, "TvexColorationDefault.xml", false);
        if (!defaults.empty() && NFile(defaults).Exists() &&
            !qelfolders::IsTrustedSettingsFile(plain(defaults))) {
            AddLogMessage(NString("Default coloration settings not read, other users may change the file: " +
                                  plain(defaults)));
            defaults.clear();
        }
    }
    // mSettingsFolder is the owner and the static assigned below is a second pointer to the same
    // object, so the two must be replaced together.
    delete mSettingsFolder;
    mSettingsFolder = new NColorationSettingsFolder(folder, defaults, mWorking);
    sColorationSettingsFolder = mSettingsFolder;
    mDefaultSettings = mSettingsFolder->DefaultSettings();
    mDefaultProfileName.clear();
    // 0 and an empty profile name stand when there are no default settings or these have no
    // profile; values from an earlier run do not carry over.
    mPSColorSpace = 0;
    if (mDefaultSettings) {
        NProfile* profile = mDefaultSettings->ProfileAddr();
        if (profile) {
            mPSColorSpace = int16_t(NColor::SpaceNative2PS(profile->Space()));
            NString name;
            if (profile->AttributeForKey("Name", name))
                mDefaultProfileName = name.DataBOM(kUTF8);
        }
    }
    // The forced settings are unlocked with the installation's one-way
    // password form, the same setting that locks the older colorations.
    mForcedPassword.reset();
    if (sForceAsDefault)
        mForcedPassword = colorationslock::LegacyLockForm(mVendorName);

    // Both folders of CStRipSettings are set to the same place. This comes before
    // SetUpCustomSources, which asks the class for its local settings.
    sRipCustomSettingsPath = GetRipSettingsFolderPath(mVendorName, "TvexRipSettings", true);
    CStRipSettings::SetFolder(sRipCustomSettingsPath);
    CStRipSettings::SetLocalFolder(sRipCustomSettingsPath);
}

// Splits the address at the first marker and builds three others around it. With A before the
// marker and B after it, the hash address is A + "DownloadColorLibrary?desiredContentType=hash&" +
// B, the data address is the same without the content type, and the information address is A +
// "info", where B is dropped.
bool CColorationsRun::DeriveServerAddresses(const std::string& url, std::string& hash, std::string& data,
                                            std::string& information)
{
    // Cleared before the search, so an address without the marker returns false with three empty
    // texts and not with those of an earlier source.
    hash.clear();
    data.clear();
    information.clear();
    const std::string address = plain(url);
    const std::string marker = kServerDesignMarker;
    const size_t at = address.find(marker);
    if (at == std::string::npos)
        return false;
    const std::string before = address.substr(0, at);
    const std::string after = address.substr(at + marker.size());
    hash = kMark + before + "DownloadColorLibrary?desiredContentType=hash&" + after;
    data = kMark + before + "DownloadColorLibrary?" + after;
    information = kMark + before + "info";
    return true;
}

// Replaces the folders found by SetUpFolders with those named in the local settings, so it must
// run after it. With no settings or no working paths both reads return false and the standard
// folders stay.
void CColorationsRun::SetUpCustomSources()
{
    NInkScheme* local = CStRipSettings::GetLocalSettings(std::string());
    NWorkingPaths* paths = local ? local->JobSettingsAddr()->WorkingPathsAddr() : nullptr;
    bool logFiles = false;
    if (local)
        local->JobSettingsAddr()->ProcessingOptionsAddr()->ValueForKey("LogColoFiles", &logFiles);
    // Returns false only when the entry is missing. An attribute that is not there gives an empty
    // address, a timeout of 0 or no creation: the variables are shared by both reads, and the
    // remote source must not inherit values from the local one.
    const auto read = [&](const char* name, std::string& url, int& timeout, bool& create) {
        const NWPath* entry = paths ? paths->GetVar(name) : nullptr;
        if (!entry)
            return false;
        NString text;
        url = entry->AttributeForKey("URL", text) ? text.DataBOM(kUTF8) : std::string();
        timeout = 0;
        entry->AttributeForKey("timeout", &timeout);
        create = false;
        entry->AttributeForKey("create", &create);
        return true;
    };

    std::string url;
    int timeout = 0;
    bool create = false;
    // When the custom folder cannot be had, the alert shows the address asked for and the standard
    // local folder remains in use.
    if (read("$LocalColoration", url, timeout, create)) {
        const std::string folder = customFolder(url, create, mDocumentTitle);
        if (!folder.empty()) {
            sLocalFolderFullPath = folder;
            if (logFiles)
                AddLogMessage(NString("Custom local folder: " + plain(folder), kUTF8));
        } else {
            Alert(kAlertNoLocalFolder, "'" + plain(url) + "'");
        }
    }

    // Static, so it has to be turned off for a run whose remote source is a folder or is not
    // customized at all.
    sHTTPConnection = false;
    if (read("$RemoteColoration", url, timeout, create)) {
        // Four letters, made lower case, cover both web schemes: "HTTPS:" gives "http" as well.
        // Any other beginning is taken as a folder path.
        std::string scheme = plain(url).substr(0, 4);
        // The character is taken as unsigned because tolower is undefined for the negative values
        // that bytes of a UTF-8 text can have in a signed char.
        std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        if (scheme == "http") {
            sHTTPConnection = true;
            sHTTPTimeOut = timeout;
            // With sHTTPConnection set, this static holds a web address instead of a directory
            // path, so its users have to look at the flag first.
            sRemoteFolderFullPath = marked(url);
            if (logFiles)
                AddLogMessage(NString("Custom remote http: " + plain(url), kUTF8));
            // The returned bool is not needed: without the marker the three addresses are simply
            // empty.
            DeriveServerAddresses(url, sCLibsHashHTTP, sCLibsDataHTTP, sInformationHTTP);
            // Only web addresses are ever fetched: a source that only looks
            // like one ("httpfoo:") reaches no server.
            if (!IsWebAddress(url))
                AddLogMessage(NString(
                    "The custom remote source is not an http or https address: " + plain(url), kUTF8));
        } else {
            const std::string folder = customFolder(url, create, mDocumentTitle);
            if (!folder.empty()) {
                sRemoteFolderFullPath = folder;
                if (logFiles)
                    AddLogMessage(NString("Custom remote folder: " + plain(folder), kUTF8));
            } else {
                Alert(kAlertNoRemoteFolder, "'" + plain(url) + "'");
                mFolderFlags |= kFolderRemote;
            }
        }
    }
}

// --- The two halves of the stage --------------------------------------------------------------

void CColorationsRun::SetUpHostAndDocument()
{
    // Each step uses what the ones before it set: the spectrometer type comes from the
    // preferences, and the document's profile needs both the document's mode and the working
    // profiles. Any of them may throw and so skip the rest.
    ReadPreferences();
    SetUpSpectrometer();
    DescribeDocument();
    SetUpWorkingProfiles();
    SetUpDocumentProfile();
}

// Runs after SetUpHostAndDocument: it takes the engine, gradient gamma and colour difference from
// the preferences, and the title and folder from the document.
void CColorationsRun::SetUpColorations()
{
    const int engine = CPSCMMConvertColor::GetCurrentEngine();
    mWorking = new NColorations(engine);
    mReference = new NColorations(engine);
    mDocument = new NColorations(engine);
    mLocal = new NColorations(engine);
    mRemote = new NColorations(engine);
    // A document never saved has no folder, and the collections then get an empty relative path.
    // The local and remote collections are given none here.
    const NPath relative = mDocumentFolder.empty() ? NPath() : NPath(NString(mDocumentFolder));
    for (NColorations* collection : {mWorking, mReference, mDocument})
        collection->SetRelativePath(relative);
    // mUndo owns the object; sColorationsUndo only points to it and is renewed at once, so it does
    // not keep the deleted one.
    delete mUndo;
    mUndo = new NColorationsUndo();
    sColorationsUndo = mUndo;
    // These are static settings shared by all gradients and colour differences, so each run sets
    // them again from its own preferences.
    UColorGradient::sMode = 1;
    UColorGradient::sGamma = mGradientGamma;
    UColorGradient::sMethod = 4;
    UColorDelta::sMethod = mColorDelta;

    // The order is fixed: the settings step hands over the folder of the local RIP settings, and
    // the custom sources read those settings to override the folders found first.
    SetUpFolders();
    SetUpColorationSettings();
    SetUpCustomSources();
    CStServerActions::LoadLocalSettings(GetSharedDocumentsFolderPath(mVendorName, true));

    mChannelLabel = String(16071);
    mLocationSuffixes[0] = String(16230);
    mLocationSuffixes[1] = String(16231);

    // The key is tested at this moment, after the folders and settings have been loaded, not when
    // the run was started. While it is held the user is asked and the stored preference is not
    // read.
    if (CurrentEventModifiers() & qelmacui::kEventControlFlag) {
        const int answer = AskAutoUpdate();
        // Ends the run with -128; the document's own colorations have not been read by then.
        if (answer == 2)
            throw TRunEnd{-128};
        // The choice holds for this run: it goes into the member, and the preference is not
        // written here.
        mAutoUpdate = true;
    } else {
        bool update = false;
        mAutoUpdate = CStPrefFileXML::GetBool(kColorationsInfoUpdateDataStr, &update)
                          ? update
                          : colorationsprefs::kAutoUpdateDataDefault;
    }

    // Last, once the collections, settings, sources and the update choice are in place; a run that
    // ended in any step above never gets to read the document's resources.
    ExecuteReadResources();
    ReadColorationConfig();
}
