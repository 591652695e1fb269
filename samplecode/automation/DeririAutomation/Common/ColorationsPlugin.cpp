/*
 * Connects the colorations run to its host: builds the shared services on reload, frees them on
 * unload and wraps a run in one suspended history state. DoIt has the host call the static
 * Execute, which calls the member Execute and through it the run; the run's code comes back
 * through gError. The overrides further down supply its questions, progress windows and main
 * dialog. The services live in file-level pointers filled by ReloadPlugin and cleared by
 * UnloadPlugin, and since many of them are built on the memory controller, it is made before them
 * and deleted after them.
 */
#include "ColorationsPlugin.h"

#include "CColorationsPreviewStage.h"
#include "CDataContainer.h"
#include "CImageFileRefs.h"
#include "CLogMessages.h"
#include "CMemCTRLBufferSuite.h"
#include "CMemCTRLHandleSuite.h"
#include "CNewDataController.h"
#include "ColorationAssignProfileDialog.h"
#include "CPIImageRectSharedList.h"
#include "CPIVipsFileSharedList.h"
#include "CPSCMMConvertColor.h"
#include "CPSCMMDraw.h"
#include "CPSChannelProcs.h"
#include "CPSLayerProcs.h"
#include "CRsrcCTRLResourcesSuite.h"
#include "CServerActions.h"
#include "CStDisplayPixelsSuite.h"
#include "CStLogMessages.h"
#include "CStPrefColorSettings.h"
#include "CStPrefFileXML.h"
#include "CStProcessEventSuite.h"
#include "CStProfileList.h"
#include "CStProperties.h"
#include "CStRipSettings.h"
#include "CStSpectrometer.h"
#include "CVipsRWNOffscreenPtr.h"
#include "CustomSuiteTable.h"
#include "ColorationsGlobals.h"
#include "ColorationsLock.h"
#include "ColorationsLog.h"
#include "ColorationsDialog.h"
#include "ColorationsMessageInfoDialog.h"
#include "ColorationsVerify.h"
#include "GlobalsADMItem.h"
#include "LayoutPushButtonPaneUI.h"
#include "UDialogBanner.h"
#include "ColorationsPrefKeys.h"
#include "FormerPreferences.h"
#include "NFile.h"
#include "NPath.h"
#include "NString.h"
#include "PSFolders.h"
#include "PlugInIdentity.h"
#include "ProductSettings.h"
#include "ProfileListFile.h"
#include "ProgressDialog.h"
#include "ProgressDisplay2Dialog.h"
#include "QelSafeSave.h"
#include "UGlobalADMSuites.h"
#include "ULayoutFilterColorDrawer.h"
#include "qelADMBasic.h"

#include <qelsdk/PIActions.h>
#include <qelsdk/PIUSuites.h>
#include <qelsdk/SPFileSpec.h>

CNewDataController* sMemCTRL = nullptr;
CDataContainer* sIDataDocument = nullptr;
CDataContainer* sIDataSystem = nullptr;
SPPluginRef sPluginRef = nullptr;
// The plug-in file's path in Mac Roman; a longer path is cut to fit.
char sPluginPath[512] = {};
PSColorSpaceSuite1* sPSColorSpaceSuite = nullptr;
SPPluginsSuite* sSPPluginsSuite = nullptr;
ColorationsPlugin* ColorationsPlugin::gInstance = nullptr;

namespace {

constexpr int32_t kUTF8 = 4;
constexpr int32_t kMacRoman = 0;

// Packs four characters into one code, the first in the highest byte: "Trgt" gives 0x54726774. The
// array size of 5 counts the closing zero, so a literal of another length does not compile.
constexpr uint32_t K(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
           uint32_t(uint8_t(s[3]));
}

// The run's code, kept by the history suspension's callback.
int32 gError = 0;

CStPrefColorSettings* sPrefColorSettings = nullptr;
CStProfileList* sProfileList = nullptr;
CStServerActions* sServerSettings = nullptr;
CStRipSettings* sRipSettings = nullptr;
CPSCMMDraw* sDraw = nullptr;
// A second name for sDraw, not a second object: unload deletes sDraw and merely clears this one.
CPSCMMDraw* sPreviewDraw = nullptr;
CPSCMMConvertColor* sConvertColor = nullptr;
CMemCTRLHandleSuite* sHandleSuite = nullptr;
CMemCTRLBufferSuite* sBufferSuite = nullptr;
CStDisplayPixelsSuite* sDisplayPixelsSuite = nullptr;
CStProcessEventSuite* sProcessEventSuite = nullptr;
CRsrcCTRLResourcesSuite* sResourcesSuite = nullptr;
CVipsRWNOffscreenPtr* sFFgwRWGWorld = nullptr;
CPSLayerProcs* sLayerProcs = nullptr;
CPSChannelProcs* sChannelProcs = nullptr;
CPIVipsFileSharedList* sVipsFileSharedList = nullptr;
CPIImageRectSharedList* sImageRectSharedList = nullptr;
CStPrefFileXML* sPreferences = nullptr;
CStProperties* sProperties = nullptr;

// The shared file list as the coloration items and the undo see it.
class FileRefsOverSharedList : public CImageFileRefs {
public:
    explicit FileRefsOverSharedList(CPIVipsFileSharedList* list) : _list(list) {}
    int AddFileRef(const std::string& path) override { return _list->AddFileRef(NString(path)); }
    int RemoveFileRef(const std::string& path) override { return _list->RemoveFileRef(NString(path)); }

private:
    // Borrowed, so the adapter has to go before the list does.
    CPIVipsFileSharedList* _list;
};
FileRefsOverSharedList* sFileRefs = nullptr;

// A row holds a suite's name, its version and the address of the pointer it goes into. The null
// row ends the table, so new suites belong above it.
qelframe::TCustomSuite gImportSuites[] = {
    {kPSColorSpaceSuite, kPSColorSpaceSuiteVersion1, reinterpret_cast<void**>(&sPSColorSpaceSuite)},
    {kSPPluginsSuite, kSPPluginsSuiteVersion, reinterpret_cast<void**>(&sSPPluginsSuite)},
    {nullptr, 0, nullptr},
};

// The dialog manager answers its strings already marked as UTF-8; a second
// mark would outlive the one a string strips and end up inside names.
std::string pluginString(SPPluginRef plugin, int32 id)
{
    // Starts zeroed, so a lookup that writes nothing gives an empty string.
    char buffer[256] = {};
    qelADMBasicSuite4::GetIndexString(plugin, id, 1, buffer, sizeof buffer);
    return buffer;
}

// Deleting null does nothing, so with the pointer cleared the same object can come through here
// twice, and one that was never built can come through as well.
template <class T> void deleteAndClear(T*& object)
{
    delete object;
    object = nullptr;
}

} // namespace

// The preview drawer of the plug-in's dialogs (null between reload and unload).
CPSCMMDraw* ColorationsPreviewDraw()
{
    return sPreviewDraw;
}

AutomationWXPlugin* AllocatePlugin(SPPluginRef plugin)
{
    return new ColorationsPlugin(plugin);
}

ColorationsPlugin::ColorationsPlugin(SPPluginRef plugin) : AutomationWXPlugin(plugin)
{
    gInstance = this;
}

ColorationsPlugin::~ColorationsPlugin()
{
    // The pointer is cleared only if it still names this object, so destroying an older instance
    // leaves a newer one registered.
    if (gInstance == this)
        gInstance = nullptr;
}

// --- Suites ------------------------------------------------------------------------------------

int32 ColorationsPlugin::AcquireCustomSuites()
{
    return qelframe::AcquireCustomSuiteTable(gImportSuites);
}

void ColorationsPlugin::ReleaseCustomSuites()
{
    qelframe::ReleaseCustomSuiteTable(gImportSuites);
}

// --- Reload and unload ---------------------------------------------------------------------------

std::string ColorationsPlugin::_profileListPath() const
{
    return qelframe::ProfileListPath(qelIdentityText(&VendorGetPlugInVendor));
}

int32 ColorationsPlugin::ReloadPlugin(SPInterfaceMessage* message)
{
    // The base class's code decides whether the resources are loaded and is what the host gets
    // back; the services below are built whatever it is.
    int32 result = AutomationWXPlugin::ReloadPlugin(message);
    // Their codes only tell which suites are there; the plug-in goes on.
    if (const int32 code = UGlobalADMSuites::AcquireCustomSuites())
        AddLogMessage(NString("Pane suites not acquired: " + NString::StringWithInt(code)));
    // Kept for later, as this code is logged only after the log has been set up.
    const int32 suites = AcquireCustomSuites();

    // The layout file buttons start in the plug-in's folder.
    LayoutPushButtonPane::SetPluginsSuite(sSPPluginsSuite);
    if (sSPPluginsSuite) {
        SPPlatformFileSpecification spec{};
        char path[1024] = {};
        if (sSPPluginsSuite->GetPluginFileSpecification(fPluginRef, &spec) == 0 &&
            qelhost_FileSpecPath(&spec, path, sizeof path) == 0) {
            // The host's path is read as UTF-8 and converted before it is stored, so users of
            // sPluginPath must not take it for UTF-8.
            NString text(path, kUTF8);
            text.Convert(kMacRoman);
            std::snprintf(sPluginPath, sizeof sPluginPath, "%s", text.Data().c_str());
        }
    }
    if (result == 0)
        result = ReloadPluginResources("ColorationsUI", "xrc", 16000);
    // The drawer is passed as a function because it does not exist yet at this point; it is looked
    // up when a dialog needs it.
    InstallAssignProfileDialogs(mDialogs, mItems, [] { return static_cast<CStDraw*>(ColorationsPreviewDraw()); });

    // The colour-management framework's profile list.
    qelframe::ReloadProfileList(_profileListPath(), "Colorations");

    // The message log.
    const std::string logs = GetUserLogFolderPath(qelIdentityText(&VendorGetPlugInVendor), true);
    // Without a log folder no log is made, and the reload goes on.
    if (!logs.empty()) {
        NPath path(logs);
        path.Append(NString("Colorations.log"));
        mLog = new CLogMessages(path.DataBOM(kUTF8));
        const std::string file = path.DataBOM(kUTF8);
        // A log that did not start cannot report that itself, so the code goes to the standard
        // error stream.
        if (const int16_t code = mLog->Start(&file, false))
            std::fprintf(stderr, "Colorations: the log did not start (%d)\n", int(code));
        CStLogMessages::SetLogMessages(mLog);
    }
    if (suites)
        AddLogMessage(NString("Host suites not acquired: " + NString::StringWithInt(suites)));

    // Comes first because the drawer, the handle and buffer suites, the layer and channel
    // procedures, the shared lists and both data containers below are all given this controller.
    sMemCTRL = new CNewDataController();
    sPrefColorSettings = new CStPrefColorSettings();
    sProfileList = new CStProfileList(true);
    sServerSettings = new CStServerActions();
    sRipSettings = new CStRipSettings();
    sDraw = new CPSCMMDraw(sPSUIHooks.get() ? sPSUIHooks->DisplayPixels : nullptr, sMemCTRL, nullptr, true);
    // Swatches go through the drawing service above, into the drawer's port.
    ULayoutFilterColorDrawer::SetPluginDrawing(true);
    sPreviewDraw = sDraw;
    // Needs the colour space suite, so AcquireCustomSuites has to come earlier.
    sConvertColor = new CPSCMMConvertColor(sPSColorSpaceSuite);
    sHandleSuite = new CMemCTRLHandleSuite(sMemCTRL);
    sBufferSuite = new CMemCTRLBufferSuite(sMemCTRL);
    sDisplayPixelsSuite = new CStDisplayPixelsSuite();
    sProcessEventSuite = new CStProcessEventSuite();
    sResourcesSuite = new CRsrcCTRLResourcesSuite();
    sFFgwRWGWorld = new CVipsRWNOffscreenPtr();
    sLayerProcs = new CPSLayerProcs(sMemCTRL);
    sChannelProcs = new CPSChannelProcs(sMemCTRL);
    sVipsFileSharedList =
        new CPIVipsFileSharedList(const_cast<PSChannelPortsSuite1*>(sPSChannelPorts.get()), sMemCTRL);
    // Wraps the list made just above, so the two lines cannot change places; sFileSharedList then
    // offers the list under the CImageFileRefs interface, with plain string paths.
    sFileRefs = new FileRefsOverSharedList(sVipsFileSharedList);
    sFileSharedList = sFileRefs;
    sImageRectSharedList = new CPIImageRectSharedList(sMemCTRL);

    // Opened after the log is set up, so that a failed takeover of the former file can be logged.
    _openPreferences();
    sProperties = new CStProperties(true);
    sIDataDocument = new CDataContainer(sMemCTRL, "");
    sIDataSystem = new CDataContainer(sMemCTRL, "");
    return result;
}

void ColorationsPlugin::_openPreferences()
{
    const NString vendor(qelIdentityText(&VendorGetPlugInVendor));
    const NString name(qelIdentityText(&VendorGetPlugInName) + ".xprf");
    const NString former(qelIdentityText(&VendorGetPlugInNameOld) + ".xprf");
    std::string why;
    // The takeover has to come before the store is opened under the current name. A failure is
    // only logged, with the reason when there is one, and the store is opened all the same.
    if (!qelframe::TakeOverFormerPreferences(name, former, vendor, why))
        AddLogMessage(NString("The former preference file was not taken over" + (why.empty() ? why : ": " + why)));
    sPreferences = new CStPrefFileXML(name, vendor);
}

int32 ColorationsPlugin::UnloadPlugin(SPInterfaceMessage* message)
{
    // The containers were built on sMemCTRL, so they go well before it.
    deleteAndClear(sIDataDocument);
    deleteAndClear(sIDataSystem);
    deleteAndClear(sProperties);
    deleteAndClear(sPreferences);
    // Must come before the adapter is deleted, while the two pointers can still be compared. A
    // list that someone else has put there is left alone.
    if (sFileSharedList == sFileRefs)
        sFileSharedList = nullptr;
    deleteAndClear(sFileRefs);
    deleteAndClear(sVipsFileSharedList);
    deleteAndClear(sImageRectSharedList);
    deleteAndClear(sLayerProcs);
    deleteAndClear(sChannelProcs);
    deleteAndClear(sConvertColor);
    deleteAndClear(sPrefColorSettings);
    deleteAndClear(sProfileList);
    deleteAndClear(sServerSettings);
    CStSpectrometer::sStSpectrometer = nullptr;
    deleteAndClear(sSpectrometer);
    deleteAndClear(sRipSettings);
    // Swatches draw through sDraw, so that route is shut before the drawer is deleted.
    ULayoutFilterColorDrawer::SetPluginDrawing(false);
    deleteAndClear(sDraw);
    sPreviewDraw = nullptr;
    deleteAndClear(sHandleSuite);
    deleteAndClear(sBufferSuite);
    deleteAndClear(sDisplayPixelsSuite);
    deleteAndClear(sProcessEventSuite);
    deleteAndClear(sResourcesSuite);
    deleteAndClear(sFFgwRWGWorld);
    // Last of the services, because the objects freed above were given this controller and may
    // still use it while they are destroyed.
    deleteAndClear(sMemCTRL);

    // Detached before the log is stopped and deleted, so that a late message does not reach a
    // freed log.
    CStLogMessages::SetLogMessages(nullptr);
    if (mLog) {
        mLog->Stop(nullptr);
        deleteAndClear(mLog);
    }
    // Goes to the path that ReloadPlugin reads, which carries the list over to the next load.
    qelframe::SaveProfileList(_profileListPath(), "Colorations");
    ReleaseCustomSuites();
    UGlobalADMSuites::ReleaseCustomSuites();
    UnloadPluginResources();
    return AutomationWXPlugin::UnloadPlugin(message);
}

// --- Do It -------------------------------------------------------------------------------------

int32 ColorationsPlugin::DoInitParams()
{
    // The starting value for a play without action parameters; DoReadScriptParams, called next by
    // DoIt, replaces it when the host sends some.
    SetPlayOption(1);
    return 0;
}

int32 ColorationsPlugin::DoReadScriptParams(void* message)
{
    auto* m = static_cast<PSActionsPlugInMessage*>(message);
    if (m && m->actionParameters)
        SetPlayOption(m->actionParameters->playInfo);
    return fErrorCode;
}

int32 ColorationsPlugin::DoWriteScriptParams(void* message)
{
    auto* m = static_cast<PSActionsPlugInMessage*>(message);
    // Nothing is recorded for a replay: a descriptor that came with the message is freed, and the
    // field is cleared so that the host is not left with a freed handle.
    if (sPSActionDescriptor.get() && m && m->actionParameters) {
        m->actionParameters->recordInfo = 0;
        if (m->actionParameters->descriptor)
            sPSActionDescriptor->Free(m->actionParameters->descriptor);
        m->actionParameters->descriptor = nullptr;
    }
    return fErrorCode;
}

SPErr ColorationsPlugin::Execute(void* data)
{
    if (!data)
        return kParm;
    // The run's code travels through gError while the callback itself answers 0, so a run that
    // ends with an error does not look to the host like a failed callback.
    gError = static_cast<ColorationsPlugin*>(data)->Execute();
    return 0;
}

int32 ColorationsPlugin::DoIt(PSActionsPlugInMessage* message)
{
    DoInitParams();
    DoReadScriptParams(message);
    fErrorCode = 0;
    PIActionReference reference = nullptr;
    ASZString name = nullptr;
    // A chain in which a step runs only if the one before succeeded; a missing suite counts as
    // kParm. The first failure skips the run and becomes the result.
    int32 result = sPSActionReference.get() ? sPSActionReference->Make(&reference) : kParm;
    if (result == 0)
        result = sPSUIHooks.get() ? sPSUIHooks->GetPluginName(fPluginRef, &name) : kParm;
    // Names the target document as the one whose history is suspended.
    if (result == 0)
        result = sPSActionReference->PutEnumerated(reference, K("Dcmn"), K("Ordn"), K("Trgt"));
    if (result == 0) {
        gError = 0;
        result = sPSActionControl->SuspendHistory(reference, &ColorationsPlugin::Execute, this, name);
        // A failure of the suspension itself comes first; otherwise the run's own code counts. If
        // the run ends with -128, the suspension still returns 0, the result becomes -128 and the
        // script parameters are not written.
        if (result == 0)
            result = gError;
        gError = 0;
    }
    fErrorCode = result;
    if (result == 0)
        DoWriteScriptParams(message);
    // Name and reference are released after a failure too, which is why both start as null and are
    // tested here.
    if (name && sASZString.get())
        sASZString->Release(name);
    if (reference)
        sPSActionReference->Free(reference);
    return result;
}

int32 ColorationsPlugin::Execute()
{
    // DoIt has just set fErrorCode to 0, so the run starts without an error. The members below are
    // its inputs and must be set before the base class's Execute; the two containers stay owned by
    // the file-level pointers.
    SetResultCode(fErrorCode);
    mIDataDocument = sIDataDocument;
    mIDataSystem = sIDataSystem;
    mPlugin = fPluginRef;
    mLegacyLock = colorationslock::LegacyLockForm(qelIdentityText(&VendorGetPlugInVendor));
    const int32 result = CColorationsRun::Execute();
    fErrorCode = result;
    return result;
}

// --- What the run shows -----------------------------------------------------------------------

void ColorationsPlugin::RunStarted()
{
    sPluginRef = fPluginRef;
    qelADMBasicSuite4().SetAlertTitle(qelIdentityText(&VendorGetPlugInName).c_str());
}

int ColorationsPlugin::AskUnreadablePreferences()
{
    // Only yes gives 1; no and cancel both become 2.
    return qelADMBasicSuite4().QuestionAlert(
               pluginString(fPluginRef, kQuestionUnreadablePreferences).c_str()) == 1
               ? 1
               : 2;
}

bool ColorationsPlugin::AskAutorestore(void*)
{
    return qelADMBasicSuite4().YesNoAlert(pluginString(fPluginRef, kQuestionAutorestore).c_str()) == 1;
}

void ColorationsPlugin::TellAutorestoreFailed(const std::string& path, int32_t code)
{
    // The base class handles the failure first, then the user is told.
    CColorationsRun::TellAutorestoreFailed(path, code);
    qelADMBasicSuite4().ErrorAlert(pluginString(fPluginRef, 16044).c_str());
}

int ColorationsPlugin::AskAutoUpdate()
{
    ColorationsMessageInfoModal info(mDialogs, mItems, fPluginRef, 16012, 16047, 16048,
                                     kColorationsInfoUpdateDataStr);
    return info.Run();
}

ProgressUI* ColorationsPlugin::ShowProgressDialogs()
{
    // Windows left from an earlier stage are freed first, so a second call does not stack new ones
    // on top; a silent play frees them too.
    FreeStageObjects();
    // A silent play has no windows to show.
    if (PlayOption() == plugInDialogSilent)
        return nullptr;
    mProgressDialog = std::make_unique<ProgressDialog>(mDialogs, mItems, true);
    if (wxDialog* dialog = mProgressDialog->Create(fPluginRef, nullptr, 19102)) {
        mDialogs.Show(dialog, true);
    } else {
        AddLogMessage(NString("The progress dialog could not be made"));
        // A dialog that could not be made is dropped, so the caller gets null here and has to work
        // without a progress window.
        mProgressDialog.reset();
    }
    mDisplay2 = std::make_unique<ProgressDisplay2Dialog>(mDialogs, mItems);
    mDisplay2->SetFillDisplay(true);
    if (wxDialog* dialog = mDisplay2->Create(fPluginRef, nullptr, ProgressDisplay2Dialog::kDialogID)) {
        mDialogs.Show(dialog, true);
    } else {
        AddLogMessage(NString("The second display's progress dialog could not be made"));
        mDisplay2.reset();
    }
    // Still owned by the plug-in: the pointer is good until FreeStageObjects or the next call of
    // this method.
    return mProgressDialog.get();
}

void ColorationsPlugin::FreeStageObjects()
{
    mPreviewStage.reset();
    mProgressDialog.reset();
    mDisplay2.reset();
}

int32_t ColorationsPlugin::PreviewAndMainDialog()
{
    CColorationsPreviewStage::TInputs in;
    in.memory = sMemCTRL;
    in.files = sVipsFileSharedList;
    in.images = sImageRectSharedList;
    in.skin = GlobalsADMItem::Skin();
    // This and the two verify functions capture the plug-in itself, so the stage must not outlive
    // it.
    in.loadPicture = [this](const std::string& name) -> void* {
        return LoadPluginResourceImage(fPluginRef, name.c_str(), "png");
    };
    in.releasePicture = [](void* image) {
        // The release call takes the address of a reference, so it gets a local copy; the caller's
        // own pointer is not cleared.
        auto ref = static_cast<ADMImageRef>(image);
        ReleasePluginResourceImage(&ref);
    };
    in.preferencesFolder = GetPreferencesFolderPath(qelIdentityText(&VendorGetPlugInVendor));
    in.documentColoration = mDocumentColoration.get();
    // The profiles the document had go back first; then the same checks
    // as the gathering's, now on the working collection.
    in.verifyWorkingProfiles = [this](NColorations& working) {
        working.SetWorkingProfileBySpace(mSavedRGBProfile, 1);
        working.SetWorkingProfileBySpace(mSavedCMYKProfile, 4);
        VerifyColorationsWorkingProfiles(mPlugin, &working, mRGBWorkingProfile.c_str(), mCMYKWorkingProfile.c_str(),
                                         &mDocumentInfo, &mChannelMap, &mLayerSource, &mRapport, &mRepeat,
                                         mDocumentProfileHandle, !mBinaryColorations, nullptr);
    };
    in.verifyColorations = [this](NColorations& working) {
        VerifyColorationsProfiles(mPlugin, &working, &mDocumentInfo, &mChannelMap, &mLayerSource, &mRapport, &mRepeat,
                                  mDocumentProfileHandle, !mBinaryColorations, nullptr);
        VerifyColorationsChannelsProfiles(mPlugin, &working, &mDocumentInfo, &mChannelMap, &mChannels, &mLayerSource,
                                          &mRapport, &mRepeat, mDocumentProfileHandle, nullptr);
        VerifyColorationsInkset(mPlugin, &working, &mDocumentInfo, &mChannelMap, &mLayerSource, &mRapport, &mRepeat,
                                mDocumentProfileHandle, !mBinaryColorations, nullptr);
    };
    // The inputs are moved into the stage, so they must be complete by now and not be read
    // afterwards. The stage is a member because it has to outlive the dialog below, which works on
    // it.
    mPreviewStage = std::make_unique<CColorationsPreviewStage>(*this, std::move(in));
    mPreviewStage->Build();

    ColorationsDialog::TContext context;
    context.items = &mItems;
    context.plugin = fPluginRef;
    context.hostRef = fPluginRef;
    context.previewDraw = ColorationsPreviewDraw();
    context.pluginFile = sPluginPath;
    context.string = [this](int id) { return pluginString(fPluginRef, id); };
    context.askCancel = [](const std::string& text) {
        // Yes, no, cancel: 1, 0 and 2 from the alert.
        const int32 answer = qelADMBasicSuite4().QuestionAlert(text.c_str());
        // The dialog counts differently from the alert: yes stays 1, no goes from 0 to 2 and
        // cancel from 2 to 3. Other answers also count as cancel.
        return answer == 1 ? 1 : answer == 0 ? 2 : 3;
    };
    if (sForceAsDefault)
        context.forcedPassword = mForcedPassword ? *mForcedPassword : std::string("\x01");
    // Set before the dialog is built, so that it is in place when the dialog's panes are made.
    ItemADMPane::SetDialogSuite(&mDialogs);
    long answer = 0;
    {
        // The inner block destroys the dialog before the method returns, while the stage it refers
        // to is still alive.
        ColorationsDialog dialog(mDialogs, *this, *mPreviewStage, std::move(context));
        answer = dialog.Run();
    }
    // An answer of 2 becomes -128, the host's code for a user's cancel; other answers count as
    // success.
    return answer == 2 ? -128 : 0;
}

// --- Identity ----------------------------------------------------------------------------------

void VendorGetPlugInName(std::string& name)
{
    // Also the stem of the preference file's name, so changing it makes the plug-in look for a
    // different file.
    qelSetIdentityValue(name, "Qz Colorations");
}

void VendorGetPlugInNameOld(std::string& name)
{
    // Used to find the former preference file, so it must stay exactly as it was. The accented
    // letter is spelled as its UTF-8 bytes, and the escape ends before the l because that is not a
    // hexadecimal digit.
    qelSetIdentityValue(name, "q\xC3\xA8l Colorations");
}

void VendorGetPlugInVendor(std::string& vendor)
{
    // Also picks the log and preference folders, the profile list's path and the legacy lock form,
    // so a change here cuts the plug-in off from files it stored before.
    qelSetIdentityValue(vendor, "Quorvex Software");
}

void VendorGetPlugInFamily(std::string& family)
{
    qelSetIdentityValue(family, "Pavona");
}

void VendorGetPlugInVendorURL(std::string& url)
{
    qelSetIdentityValue(url, qelproduct::VendorURL().c_str());
}
