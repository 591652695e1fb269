/*
 * Runs the main colorations dialog: Init places the window, builds the preview, view, library and
 * edit groups over the dialog's items and links their panes as broadcasters and listeners.
 * Afterwards window notifications arrive through notifyProc, pane messages through ListenToMessage
 * and commands through ObeyCommand, and much of that work is handed to helpers in maindialog,
 * dialoglayout and exportrect. The groups borrow data from the run and the stage, which therefore
 * have to outlive them. Destroy saves the preferences while the groups still exist and then takes
 * them down in a fixed order.
 */
#include "ColorationsDialog.h"

#include "CColorationsPreviewStage.h"
#include "CColorationsRun.h"
#include "CLayoutFillFromNColoration.h"
#include "CLayoutFillFromNColorations.h"
#include "CPIEyedropperComponent.h"
#include "CPILayerLayout.h"
#include "CPILayerNColoration.h"
#include "CPILayerNColorationPreProfile.h"
#include "CPILayerNProofing.h"
#include "CPIPreviewComponentCTNR.h"
#include "CPIRectComponent.h"
#include "CStPrefFileXML.h"
#include "ColorLibrarySuperViewGroup.h"
#include "ColorSwatchPanes.h"
#include "ColorationPreviewGroup.h"
#include "ColorationsPreviewOptionsPaneUI.h"
#include "ColorationsCard.h"
#include "ColorationsDialogGroups.h"
#include "ColorationsCardPlayBtnPaneUI.h"
#include "ColorationsEditGroup.h"
#include "ColorationsNewBtnPaneUI.h"
#include "ColorationsPagSetupBtnPaneUI.h"
#include "ColorationsPlayBtnPaneUI.h"
#include "ColorationsPreferencesBtnPaneUI.h"
#include "ColorationsShowLibPaneUI.h"
#include "ColorationsSyncBtnPaneUI.h"
#include "ColorationsExportRect.h"
#include "ColorationsGlobals.h"
#include "ColorationsLog.h"
#include "ColorationsMainDialogLogic.h"
#include "ColorationsPrefKeys.h"
#include "ColorationsSharedLibraries.h"
#include "ColorationsTextColorValuePane.h"
#include "ColorationsViewGroup.h"
#include "GlobalsADMItem.h"
#include "NColoration.h"
#include "NColorationCommonMarked.h"
#include "NColorationsMarked.h"
#include "NString.h"
#include "NXML.h"
#include "PreviewPane.h"
#include "PushButtonPanes.h"
#include "SlashVPane.h"
#include "TExportColorationConfigMsg.h"
#include "UDialogBanner.h"
#include "UMacWindows.h"
#include "UStdAlerts.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>

namespace {

constexpr const char* kUserChanged = "ADM User Changed Notifier";
constexpr const char* kBoundsChanged = "ADM Bounds Changed Notifier";
constexpr const char* kShowWindow = "ADM Show Window Notifier";
constexpr int kForegroundPart = 29;
constexpr int kBackgroundPart = 1;
constexpr int kGroupBackgroundPart = 11;

// Leads from a window back to its dialog object, because the notification callback is a plain
// function that gets only the window. Init adds the entry; Destroy and the destructor take it out.
std::map<wxDialog*, ColorationsDialog*>& dialogs()
{
    static std::map<wxDialog*, ColorationsDialog*> all;
    return all;
}

// The dialog whose autorestore timer runs (one main dialog at a time).
CColorationsRun* gPluginInstance = nullptr;

dialoglayout::VRect toV(const IASRect& r)
{
    return {r.top, r.left, r.bottom, r.right};
}

// Narrows each side to 16 bits, so the layout's coordinates have to stay within -32768 to 32767.
// Both rectangle types list top, left, bottom, right in that order.
IASRect toADM(const dialoglayout::VRect& r)
{
    return {int16(r.top), int16(r.left), int16(r.bottom), int16(r.right)};
}

// A pane with no width or no height counts as hidden. The library toggle and the saved preferences
// both use this test, so no separate shown flag has to be kept in step with the layout.
bool emptyBounds(ItemPane& pane)
{
    Rect r{};
    pane.GetBounds(&r);
    return r.left >= r.right || r.top >= r.bottom;
}

// Links a broadcaster to a listener once.
void link(CBroadcaster* broadcaster, CListener* listener)
{
    if (broadcaster && listener && !broadcaster->HasListener(listener))
        broadcaster->AddListener(listener);
}

std::string plainText(const std::string& text)
{
    return NString::RemoveBOMEncoding(text);
}

} // namespace

// mItems is taken from mContext and not from the parameter, which has been moved from by then.
// That works only while mContext is initialised before mItems, and the items suite in the context
// must not be null.
ColorationsDialog::ColorationsDialog(qelADMDialogSuite5& dialogs, CColorationsRun& run,
                                     CColorationsPreviewStage& stage, TContext context)
    : CommanderDialog(dialogs), CBroadcaster(ItemPane::MemoryController()),
      CListener(ItemPane::MemoryController()), CCommander(ItemPane::MemoryController()), mRun(run),
      mStage(stage), mContext(std::move(context)), mItems(*mContext.items)
{
}

ColorationsDialog::~ColorationsDialog()
{
    // Searches by object and not by window, so the entry also goes when Destroy has not run or the
    // window is already gone.
    for (auto it = dialogs().begin(); it != dialogs().end();)
        it = it->second == this ? dialogs().erase(it) : std::next(it);
}

long ColorationsDialog::Run()
{
    return Modal(mContext.plugin, nullptr, kResource, 8);
}

// --- Init and Destroy ------------------------------------------------------------------------

int ColorationsDialog::Init()
{
    wxDialog* dialog = GetDialogRef();
    mCurrentColoration = nullptr;
    // The preferences come before anything is built: the preview group is created with the
    // collapsed state, and the arrangement needs the library's width and the choice of main
    // screen.
    const maindialog::TPreferences prefs = maindialog::ReadPreferences();
    mCollapsed = prefs.collapsed;
    mLibrary.show = prefs.libraryShow;
    mLibrary.width = prefs.libraryWidth;
    mMainScreen = prefs.mainScreen;
    mColorSpace = prefs.infoColorSpace;

    // Sets the rectangles that the edit group's library button is handed and that OrganizeGroups
    // lays out, so it comes before both.
    _place();

    for (wxControl* item = Suite().GetNextItem(dialog, nullptr); item;
         item = Suite().GetNextItem(dialog, item)) {
        mItems.SetFont(item, 2);
        const char* type = mItems.GetItemType(item);
        // Text edit items get the font but keep their own colours.
        if (type && std::strcmp(type, kADMTextEditType) == 0)
            continue;
        mItems.SetItemForegroundColour(item, *GlobalsADMItem::ColorPart(kForegroundPart));
        mItems.SetItemBackgroundColour(item, *GlobalsADMItem::ColorPart(kBackgroundPart));
    }
    // These three lie behind groups: 14 and 15 go to the edit group and 65 to the library group.
    // The loop above has just given them the general background, so this has to follow it.
    for (long id : {14L, 15L, 65L})
        if (wxControl* item = Suite().GetItem(dialog, id))
            mItems.SetItemBackgroundColour(item, *GlobalsADMItem::ColorPart(kGroupBackgroundPart));

    UpdateDialogBanner(Suite(), mItems, dialog, 3, 4, "8.5", "",
                       maindialog::BannerPicture(mContext.pluginFile), 5);

    // The order matters: the view group links to panes of the preview group, and the library group
    // links to panes of both. The edit group further down is handed the view group, the swatch and
    // the colour values, so it comes last.
    _buildPreviewGroup();
    _buildViewGroup();
    _buildLibraryGroup();

    mColorValuePane = std::make_unique<ColorationsTextColorValuePane>(mItems, Suite().GetItem(dialog, 12));
    if (mColorSpace)
        mColorValuePane->SetColorSpace(*mColorSpace);
    // The value pane and the swatch get the same change from 18250 to 17600, so a listener meets
    // one message number for both.
    mColorValuePane->SetArrange(false);
    mColorValuePane->ChangeMessage(18250, 17600);
    mColorValuePane->ChangeMessage(18251, 17700);
    mColorPane = std::make_unique<ColorPaneDD>(mItems, Suite().GetItem(dialog, 13));
    mColorPane->EnableDrag(true);
    mColorPane->EnableDrop(true);
    mColorPane->EnableTrack(false);
    mColorPane->ChangeMessage(18250, 17600);
    if (wxControl* title = Suite().GetItem(dialog, 19)) {
        mItems.SetJustify(title, 1);
        mItems.SetText(title, plainText(mRun.mDocumentTitle).c_str());
    }
    _buildEditGroup();

    mSlashPane = std::make_unique<SlashVPane>(mItems, Suite().GetItem(dialog, 51), mPreviewGroup.get(),
                                              mLibraryGroup.get(), 1);
    // Holds references to the four parts, so it can be made only when all exist and is the first
    // to go in Destroy. Until it is set, the arrangement methods below do nothing.
    mGroups =
        std::make_unique<ColorationsDialogGroups>(*mEditGroup, *mPreviewGroup, *mLibraryGroup, *mSlashPane);

    // The library group broadcasts to this dialog. With listening off, messages sent while the
    // libraries load are dropped at the top of ListenToMessage and cannot start an arrangement
    // before the first one below.
    StopListening();
    _loadSharedLibraries();
    StartListening();

    // The collapsed state is applied before the groups are arranged, and the first view comes
    // after both because it measures the preview item as laid out.
    if (mCollapsed)
        mPreviewGroup->CollapseColoration();
    else
        mPreviewGroup->ExtendColoration();
    OrganizeGroups(mMainRect, mSecondRect, mMainScreen == 0);
    _firstView();

    // Sent only now, when all links are made, so that what the list broadcasts in answer reaches
    // the layers, the preview group and this dialog.
    int32_t first = 0;
    mViewGroup->GetListPane()->ListenToMessage(17114, &first);

    // The timer callback is given no object of ours, so the run is reached through this global. It
    // is set before the timer exists.
    gPluginInstance = &mRun;
    mAutorestoreTimer =
        Suite().CreateTimer(dialog, maindialog::kAutorestorePeriod, 0, AutorestoreTimerProc, nullptr, 0);

    Suite().SetDefaultItemID(dialog, 0);
    Suite().SetCancelItemID(dialog, 0);
    mOKButton = std::make_unique<PushButtonPane>(mItems, Suite().GetItem(dialog, 1));
    mCancelButton = std::make_unique<PushButtonPane>(mItems, Suite().GetItem(dialog, 2));

    unsigned char on = 1;
    mPreviewGroup->GetPreviewPane()->ListenToMessage(18100, &on);

    Suite().SetDialogBackgroundColour(dialog, *GlobalsADMItem::ColorPart(kBackgroundPart));
    // The entry goes in before the callback is installed; a notification for a window that is not
    // in the map is dropped.
    dialogs()[dialog] = this;
    Suite().SetNotifyProc(dialog, notifyProc);
    CommanderDialog::Init();
    return 0;
}

void ColorationsDialog::_place()
{
    wxDialog* dialog = GetDialogRef();
    Suite().SetFont(dialog, 2);
    IASRect resource{};
    Suite().GetBoundsRect(dialog, &resource);
    // These are the values for a window that cannot be placed: the resource bounds as the main
    // area and an empty second area. The early return below leaves them as they are.
    mBounds = resource;
    mInsideHeight = resource.bottom - resource.top;
    mMainRect = resource;
    mSecondRect = {};
    ADMRect main{}, second{};
    const bool hasMain = UMacWindows::GetDisplayMainRect(main);
    // The answer is not needed: without a second display the rectangle stays as zeroed above, and
    // Place gets it like that.
    UMacWindows::GetDisplay2Rect(second);
    const dialoglayout::TPlacement place =
        dialoglayout::Place(toV(resource), hasMain, toV(main), toV(second));
    if (!place.placed)
        return;
    mMainRect = toADM(place.main);
    mSecondRect = toADM(place.second);
    mBounds = toADM(place.bounds);
    Suite().SetBoundsRect(dialog, mBounds);
    Suite().SetMinWidth(dialog, place.minWidth);
    Suite().SetMinHeight(dialog, place.minHeight);
    // The dialog manager may give the window its own last pixel; the
    // bounds the groups are arranged in are those it really has.
    Suite().GetBoundsRect(dialog, &mBounds);
    // Taken from the bounds read back, so that the first bounds notification is compared with the
    // real window and not with the size asked for.
    mInsideHeight = mBounds.bottom - mBounds.top;
}

void ColorationsDialog::_buildPreviewGroup()
{
    wxDialog* dialog = GetDialogRef();
    const auto at = [&](long id) { return Suite().GetItem(dialog, id); };
    qelTypes::VRect previewRect{};
    // Mode 0 answers a rectangle 2000000 pixels wide. With an image limit of 30000, for example,
    // that is more than 60000, so the document's own size replaces it; a repeat tile 500 wide
    // stays as it is.
    colorationscard::PreviewSizeByMode(mRun.mRepeatPreviewMode, mRun.mRapport, previewRect);
    // The whole-document mode has a canvas without bounds; the preview's
    // layers draw the document itself (a canvas of millions of pixels
    // would have every tile of it marked).
    if (previewRect.right - previewRect.left > 2 * int32_t(mRun.mImageLimit))
        previewRect = {0, 0, int32_t(mRun.mDocumentHeight), int32_t(mRun.mDocumentWidth)};
    // A member and not a local, because the group is given its address.
    mLayerMap = qelTypes::TChannelMap{};
    mLayerMap.mode = 3;
    mLayerMap.composite = 7;
    mPreviewGroup = std::make_unique<ColorationPreviewGroup>(
        mItems, this, mContext.hostRef,
        TViewContainerParams{at(38), ItemPane::MemoryController(), mStage.commonMarked,
                             mStage.workingItemLayout, static_cast<CLayoutFillData*>(mStage.colorationFill),
                             nullptr},
        at(43), at(31), at(32), at(33), at(34), TPictureButtonParams{at(41), 16127, 16128, 16129, nullptr},
        at(35), at(36), at(37), at(39), at(40),
        TDisclosureParams{at(42), mCollapsed ? 3 : 0, {1, 0, 0, 1}, nullptr}, previewRect, &mLayerMap, 3,
        mProfileName, double(mRun.mDocumentWidth), double(mRun.mDocumentHeight), mRun.mDocumentResolution,
        &mRun.mChannelMap, &mRun.mChannels, mContext.previewDraw, int16_t(mRun.mMeasureUnits), mStage.filters,
        mStage.components, sColorationSettingsFolder);

    // The preset false stands when the preference cannot be read.
    bool drawTile = false;
    CStPrefFileXML::GetBool(kColorationsDrawTileEnableStr, &drawTile);
    mPreviewGroup->GetPreviewPane()->SetDrawTileEnable(drawTile ? 1 : 0);

    std::string password;
    CStPrefFileXML::GetString(kColorationsSettingsPasswordPrefStr, password);
    // A forced password replaces the stored one even when it is empty. Only an empty result lets
    // the items be reordered, so a forced empty password allows it whatever the preferences hold.
    if (mContext.forcedPassword)
        password = *mContext.forcedPassword;
    bool reorder = password.empty();
    mPreviewGroup->ListenToMessage(ColorationPreviewGroup::kMsgAllowItemsReorder, &reorder);

    // Rows P.
    ColorationViewContainerPane* items = mPreviewGroup->GetItemsListPane();
    // In every link the first argument sends and the second listens. A null on either side is
    // skipped and an existing link is not doubled, so optional parts of the stage need no test
    // here.
    link(this, mPreviewGroup.get());
    link(this, mPreviewGroup->GetPreviewPane());
    link(this, mStage.proofing);
    link(this, items);
    // The casts give the list one element type; the layers are of different classes.
    for (CListener* layer :
         {static_cast<CListener*>(mStage.preProfile), static_cast<CListener*>(mStage.coloration),
          static_cast<CListener*>(mStage.coloration2), static_cast<CListener*>(mStage.proofing)})
        link(items, layer);
}

void ColorationsDialog::_buildViewGroup()
{
    wxDialog* dialog = GetDialogRef();
    const auto at = [&](long id) { return Suite().GetItem(dialog, id); };
    // A button takes three picture numbers in a row for its normal, pressed and disabled state:
    // 16100 stands for 16100, 16101 and 16102.
    const auto button = [&](long id, int first) {
        return TPictureButtonParams{at(id), first, first + 1, first + 2, nullptr};
    };
    TColorationsViewData data;
    // The string source is optional; without it the texts are empty and the group is still built.
    data.texts[0] = mContext.string ? mContext.string(16070) : std::string();
    data.texts[1] = mContext.string ? mContext.string(16060) : std::string();
    data.texts[2] = mContext.string ? mContext.string(16071) : std::string();
    data.documentPath = mRun.mDocumentPath;
    // From here on the record mostly holds addresses inside the run and pointers from the stage,
    // so those objects have to live until the view group is reset in Destroy.
    data.exportConfig = &mRun.mConfig;
    data.colorations = mRun.mWorking;
    data.filters = mStage.filters;
    data.colorationLayerID = mStage.colorationIndex;
    data.layerIDs[0] = mStage.preProfileIndex;
    data.layerIDs[1] = mStage.proofingIndex;
    data.folderFlags = mRun.mFolderFlags;
    data.layout = mStage.colorationsLayout;
    data.layoutLayer = mStage.layoutLayer;
    data.layoutFill = static_cast<CLayoutFillData*>(mStage.colorationsFill);
    data.run = &mRun;
    data.pageDocumentInfo = &mRun.mDocumentInfo;
    data.documentInfo = &mRun.mDocumentInfo;
    data.channelMap = &mRun.mChannelMap;
    data.channels = &mRun.mChannels;
    data.layers = &mRun.mLayers;
    data.layerSource = &mRun.mLayerSource;
    data.repeatTile = &mRun.mRapport;
    data.repeat = &mRun.mRepeat;
    data.workingRGB = mRun.mRGBWorkingProfile;
    data.workingCMYK = mRun.mCMYKWorkingProfile;
    data.colorationSettings = sColorationSettingsFolder;
    mViewGroup = std::make_unique<ColorationsViewGroup>(
        mItems, this,
        TViewContainerParams{at(5), ItemPane::MemoryController(), mStage.marked, mStage.colorationsLayout,
                             static_cast<CLayoutFillData*>(mStage.colorationsFill), nullptr},
        at(6), button(8, 16100), true, button(9, 16103), button(16, 16121), button(17, 16112), at(7),
        std::move(data));

    // Rows V.
    ColorationsViewContainerPane* list = mViewGroup->GetListPane();
    // The selected coloration has to reach the same four layers that the items list feeds in
    // _buildPreviewGroup, hence the second set of links.
    for (CListener* layer :
         {static_cast<CListener*>(mStage.preProfile), static_cast<CListener*>(mStage.coloration),
          static_cast<CListener*>(mStage.coloration2), static_cast<CListener*>(mStage.proofing)})
        link(list, layer);
    link(list, mPreviewGroup.get());
    link(list, mPreviewGroup->GetItemsListPane());
    link(list, this);
    link(list, mPreviewGroup->GetOptionsPane());
    link(mViewGroup->GetPlayButton(), this);
    link(mViewGroup->GetLayoutButton(), this);
    link(mViewGroup->GetNewButton(), mPreviewGroup->GetItemsListPane());
    // Together with the link from the list to the dialog this makes a loop. Broadcasts that go
    // through _quietBroadcast turn the dialog's listening off, so an answer from the list is not
    // handled as a new message.
    link(this, list);
}

void ColorationsDialog::_buildLibraryGroup()
{
    wxDialog* dialog = GetDialogRef();
    const auto at = [&](long id) { return Suite().GetItem(dialog, id); };
    const auto button = [&](long id, int first, void* data = nullptr) {
        return TPictureButtonParams{at(id), first, first + 1, first + 2, data};
    };
    std::vector<std::string> texts;
    // The group gets the texts by position, so the order of these numbers has to stay.
    for (int id : {16070, 16060, 16904, 16905})
        texts.push_back(mContext.string ? mContext.string(id) : std::string());
    mLibraryGroup = std::make_unique<ColorLibrarySuperViewGroup>(
        mItems, this, 60, mContext.hostRef,
        TViewContainerParams{at(53), ItemPane::MemoryController(), nullptr, nullptr, nullptr, nullptr},
        at(52), button(55, 16100, &mLibraryPlayFlag), button(56, 16103), button(57, 16106), button(58, 16109),
        button(59, 16112, mContext.hostRef), at(63), at(66), button(64, 16115), button(67, 16118),
        button(69, 16130), 65, at(61), TPictureButtonParams{at(70), 16200, 16200, 16200, mContext.hostRef},
        at(68), at(62), std::move(texts), at(54));

    // Reloading the shared libraries fetches them from the server first.
    mLibraryGroup->SetSharedLibrariesFetch([this] {
        // A failed fetch is only written to the log; no alert is shown and nothing is thrown. The
        // function captures this dialog, which is sound because Destroy resets the group first.
        if (const int16_t fetched = mRun.LoadSharedColorLibraries(false, GetDialogRef()); fetched != 0)
            AddLogMessage(NString("Shared colour libraries not fetched: " + std::to_string(fetched)));
    });

    // Rows L.
    ColorationViewContainerPane* items = mPreviewGroup->GetItemsListPane();
    link(this, mLibraryGroup.get());
    link(this, mPreviewGroup->GetStaticTextPane());
    link(this, mPreviewGroup->GetOptionsPane());
    link(mPreviewGroup->GetOptionsPane(), items);
    link(mPreviewGroup->GetOptionsPane(), mPreviewGroup.get());
    // The library group is linked both ways with the dialog: it hears the dialog's bounds changes
    // and reports its own messages back.
    link(mLibraryGroup.get(), this);
    link(mLibraryGroup.get(), mViewGroup->GetListPane());
    link(mLibraryGroup.get(), mViewGroup->GetSyncButton());
    // The coloration items list also tells the lists and the dialog.
    link(items, mViewGroup->GetListPane());
    link(items, mLibraryGroup.get());
    link(items, this);
    link(items, mPreviewGroup->GetOptionsPane());
}

void ColorationsDialog::_buildEditGroup()
{
    wxDialog* dialog = GetDialogRef();
    const auto at = [&](long id) { return Suite().GetItem(dialog, id); };
    const auto button = [&](long id, int first, void* data = nullptr) {
        return TPictureButtonParams{at(id), first, first + 1, first + 2, data};
    };
    // The card button keeps its own copy of the record.
    TCardPlayParams card;
    // The filter indices come from the stage that also supplies the filters, so index and
    // container belong together. The selection is the marked container that the view group's list
    // shows.
    card.documentInfo = &mRun.mDocumentInfo;
    card.documentPath = mRun.mDocumentPath;
    card.exportConfig = &mRun.mConfig;
    card.colorations = mRun.mWorking;
    card.selection = mStage.marked;
    card.filters = mStage.filters;
    card.colorationFilter = mStage.colorationIndex;
    card.filter2 = mStage.preProfileIndex;
    card.filter3 = mStage.proofingIndex;
    card.layout = mStage.colorationsLayout;
    card.layoutLayer = mStage.layoutLayer;
    card.fill = static_cast<CLayoutFillData*>(mStage.colorationsFill);
    mEditGroup = std::make_unique<ColorationsEditGroup>(
        mItems, this, 30, 3, 4, 1, 2, 19, mViewGroup.get(), 14, mColorPane.get(), mColorValuePane.get(), 15,
        button(10, 16500, &mSecondRect), button(11, 16503), button(18, 16506), button(20, 16509, &card), true,
        &mRun.mConfig, mRun.mWorking, sColorationSettingsFolder, uint64_t(mRun.mFolderFlags),
        mRun.mDocumentResolution, double(mRun.mDocumentWidth), double(mRun.mDocumentHeight), mRun.mRapport,
        mRun.mRepeatPreviewMode);

    // Rows E.
    if (mStage.eyedropper) {
        // A colour picked in the preview goes to both the values and the swatch. The swatch also
        // feeds the values through the next link, so a colour dropped on it shows there too.
        link(mStage.eyedropper, mColorValuePane.get());
        link(mStage.eyedropper, mColorPane.get());
    }
    link(mColorPane.get(), mColorValuePane.get());
    link(mEditGroup->GetShowLibraryButton(), this);
    link(mEditGroup->GetPageSetupButton(), this);
    link(mEditGroup->GetPreferencesButton(), mStage.layoutLayer);
    link(mEditGroup->GetPreferencesButton(), mEditGroup->GetPageSetupButton());
    link(mEditGroup->GetPreferencesButton(), this);
    // The rectangle component and the dialog listen to each other: a rectangle made in the preview
    // is stored in the export configuration, and changes made elsewhere go back to it.
    link(mStage.rect, this);
    link(this, mStage.rect);
}

void ColorationsDialog::_loadSharedLibraries()
{
    // The user's own libraries are loaded even when no shared file is set; the early return below
    // skips only the shared part.
    mLibraryGroup->LoadPreferences();
    if (sCLibsDataFile.empty())
        return;
    // The stored path may begin with a byte-order mark, which would become part of the file name,
    // so it is stripped here. The folder handed to the import gets the mark back: a file
    // /libs/shared.xml is imported with the mark followed by /libs.
    const std::filesystem::path file(plainText(sCLibsDataFile));
    NXML xml;
    if (!xml.LoadFromFile(file.string(), true)) {
        // A file that cannot be read is reported with the fixed code -36, a failed import with its
        // own code. Neither stops Init, so the dialog opens without the shared libraries.
        AlertErrorStrResCode(mContext.plugin, 16922, -36, GetDialogRef());
        return;
    }
    const int16_t code =
        mLibraryGroup->ImportLibrariesXML(&xml, nullptr, "\xEF\xBB\xBF" + file.parent_path().string(), true);
    if (code != 0)
        AlertErrorStrResCode(mContext.plugin, 16922, code, GetDialogRef());
}

void ColorationsDialog::_firstView()
{
    IASRect local{};
    // Uses the size of item 31 as arranged. Called before OrganizeGroups, it would fit the view to
    // the size in the resource.
    mItems.GetLocalRect(Suite().GetItem(GetDialogRef(), 31), &local);
    const dialoglayout::TFirstView view =
        dialoglayout::FirstView(local.right - local.left, local.bottom - local.top, mRun.mRapport);
    PreviewPane* preview = mPreviewGroup->GetPreviewPane();
    double zoom = view.zoom;
    // The zoom goes first because the scroll positions were computed together with it. Messages
    // carry untyped pointers, so the variable has to be exactly the double the receiver reads.
    preview->ListenToMessage(18001, &zoom);
    // The preview pane takes its scroll positions as 64-bit values.
    int64_t h = view.h, v = view.v;
    preview->ListenToMessage(18020, &h);
    preview->ListenToMessage(18021, &v);
}

void ColorationsDialog::Destroy()
{
    // The timer stops before anything is taken down, so no autorestore starts on a half-closed
    // dialog.
    if (mAutorestoreTimer) {
        Suite().AbortTimer(GetDialogRef(), mAutorestoreTimer);
        mAutorestoreTimer = nullptr;
    }
    // Cleared only when it still points to this dialog's run, so another run's entry is left
    // alone.
    if (gPluginInstance == &mRun)
        gPluginInstance = nullptr;
    if (mLibraryGroup)
        mLibraryGroup->SavePreferences();

    maindialog::TPreferences prefs;
    // The tests for null groups let this work after an Init that did not get as far as building
    // them.
    prefs.collapsed = mPreviewGroup ? mPreviewGroup->IsCollapsedColoration() : mCollapsed;
    if (mLibraryGroup && !emptyBounds(*mLibraryGroup)) {
        Rect r{};
        mLibraryGroup->GetBounds(&r);
        mLibrary.show = true;
        mLibrary.width = r.right - r.left;
    } else {
        // The width is left at its last known value when the library is hidden. A library last
        // shown 240 wide and then closed is saved as hidden with 240, so the width is not lost.
        mLibrary.show = false;
    }
    prefs.libraryShow = mLibrary.show;
    prefs.libraryWidth = int16_t(mLibrary.width);
    prefs.drawTile = mPreviewGroup && mPreviewGroup->GetPreviewPane()->GetDrawTileEnable();
    // Without a value pane the colour space stays unset in the record.
    if (mColorValuePane)
        prefs.infoColorSpace = int16_t(mColorValuePane->GetColorSpace());
    maindialog::WritePreferences(prefs);

    // First the object that refers to the groups, then the slash pane, which holds pointers to the
    // preview and library groups, and only then the groups themselves.
    mGroups.reset();
    mSlashPane.reset();
    mPreviewGroup.reset();
    mViewGroup.reset();
    mLibraryGroup.reset();
    // The edit group goes before the swatch and the values it holds, which
    // do not leave it themselves.
    mEditGroup.reset();
    mColorPane.reset();
    mColorValuePane.reset();
    mOKButton.reset();
    mCancelButton.reset();
    // Done while the window reference is still there, and before the base class closes the window,
    // so that late notifications find no dialog.
    dialogs().erase(GetDialogRef());
    CommanderDialog::Destroy();
}

// --- Arrangement -----------------------------------------------------------------------------

void ColorationsDialog::OrganizeGroups(IASRect main, IASRect second, bool mainFirst)
{
    // Messages and commands can arrive before Init has finished or after Destroy; without groups
    // there is nothing to arrange. The library record is handed over so that the layout works with
    // its shown state and width.
    if (mGroups)
        dialoglayout::OrganizeGroups(*mGroups, toV(main), toV(second), mainFirst, mLibrary);
}

void ColorationsDialog::UpdateColorLibrarySize(IASRect main, IASRect second)
{
    if (mGroups)
        dialoglayout::UpdateColorLibrarySize(*mGroups, toV(main), toV(second), mLibrary);
}

void ColorationsDialog::ShowColorLibrarySize(IASRect main, IASRect second, unsigned char show)
{
    if (mGroups)
        dialoglayout::ShowColorLibrarySize(*mGroups, toV(main), toV(second), show != 0, mLibrary);
}

// --- Notifications, messages, commands ------------------------------------------------------

void ColorationsDialog::notifyProc(wxDialog* dialog, qelADMNotifier* notifier)
{
    // A window without an entry is ignored, which covers the time before Init registers it and
    // after Destroy removes it.
    auto it = dialogs().find(dialog);
    if (it != dialogs().end())
        it->second->Notify(notifier);
}

void ColorationsDialog::Notify(qelADMNotifier* notifier)
{
    if (!notifier || !notifier->type)
        return;
    wxDialog* dialog = GetDialogRef();
    // Copied into a string so that the comparisons below are by content; comparing the pointers
    // would depend on where the literals are stored.
    const std::string type = notifier->type;
    if (notifier->control && type == kUserChanged) {
        // Item 1 ends the dialog at once with code 1; item 2 goes through _cancel, which may ask
        // first and may leave the dialog open.
        const long id = mItems.GetID(notifier->control);
        if (id == 2)
            _cancel();
        else if (id == 1)
            Suite().EndModal(dialog, 1, 0);
    } else if (type == kBoundsChanged) {
        // The groups follow the window's inside in height: the title bar the
        // window system adds once the window is shown takes its share of the
        // bounds the groups were laid out over, as a resize by the user
        // does. Across, the groups follow the bounds: the columns and the
        // preview's bars are laid out to them, edge to edge.
        IASRect now{};
        Suite().GetBoundsRect(dialog, &now);
        const wxSize inside = dialog->GetClientSize();
        // A window that reports no inside height, as a minimised one may, keeps the last height,
        // so the groups are not squeezed to nothing.
        const int32_t insideHeight = inside.GetHeight() > 0 ? inside.GetHeight() : mInsideHeight;
        if (const auto delta = maindialog::BoundsChange(mInsideHeight, mBounds.right - mBounds.left, insideHeight,
                                                        now.right - now.left)) {
            // Listeners read two 16-bit numbers, the height change first and the width change
            // second.
            int16_t change[2] = {delta->height, delta->width};
            BroadcastMessage(maindialog::kMsgBoundsChanged, change);
        }
        // Stored after the broadcast and even when nothing was sent, so the next notification is
        // measured against the latest size and the same change is not sent twice.
        mInsideHeight = insideHeight;
        mBounds = now;
    } else if (type == kShowWindow) {
        // Once the window is shown the list, the find text and the find button are drawn again.
        // The groups are tested because a notification may come when they are not there.
        if (mViewGroup)
            mItems.Invalidate(Suite().GetItem(dialog, 5));
        if (mLibraryGroup) {
            if (IADMItem find = mLibraryGroup->GetFindText())
                mItems.Update(find);
            if (ItemADMPane* findColour = mLibraryGroup->GetFindColorButton())
                mItems.Update(findColour->GetItemRef());
        }
    }
}

void ColorationsDialog::_cancel()
{
    // The question is passed as a function so that CancelOutcome decides whether to ask it. When
    // no question can be shown the answer is 3.
    const int outcome = maindialog::CancelOutcome(mRun.ColorationsHaveChanges(), [&] {
        const std::string text =
            mContext.string ? mContext.string(maindialog::kQuestionCancel) : std::string();
        return mContext.askCancel ? mContext.askCancel(plainText(text)) : 3;
    });
    // Outcome 1 closes the dialog just as item 1 does, outcome 2 closes it with code 2, and any
    // other outcome leaves it open.
    if (outcome == 1)
        Suite().EndModal(GetDialogRef(), 1, 0);
    else if (outcome == 2)
        Suite().EndModal(GetDialogRef(), 2, 1);
}

// Several listeners of this dialog also broadcast to it, so their answers would come back as new
// messages; with listening off they are dropped. Listening is on afterwards whatever it was
// before, so this must not be used inside a section that needs it to stay off.
void ColorationsDialog::_quietBroadcast(int32_t message, void* data)
{
    StopListening();
    BroadcastMessage(message, data);
    StartListening();
}

void ColorationsDialog::ListenToMessage(int32_t message, void* data)
{
    if (!IsListening())
        return;
    const exportrect::TDocument document{double(mRun.mDocumentWidth), double(mRun.mDocumentHeight),
                                         mRun.mDocumentResolution};
    // Built anew for each message over the run's configuration, so it keeps no state between
    // messages. It changes that configuration and reports through the functions given here: one
    // sends messages, the other two move the rectangle component when there is one.
    exportrect::ExportRectMessages rect(mRun.mConfig, document,
                                        [this](int32_t m, const void* d) {
                                            // The new canvas goes out with listening off; the rectangle's
                                            // position and size with it on.
                                            if (m == exportrect::kMsgCanvas)
                                                _quietBroadcast(m, const_cast<void*>(d));
                                            else
                                                BroadcastMessage(m, const_cast<void*>(d));
                                        },
                                        {[this](const qelTypes::VRect& r) {
                                             if (mStage.rect)
                                                 mStage.rect->SetCanvas(r);
                                         },
                                         [this](const qelTypes::VRect& r) {
                                             if (mStage.rect)
                                                 mStage.rect->SetRect(r);
                                         }});
    switch (message) {
    case kMsgLayoutFile:
        if (data && mStage.colorationsLayout)
            maindialog::LoadColorationsLayout(ItemPane::MemoryController(), *mStage.colorationsLayout,
                                              *static_cast<std::string*>(data), mRun.mLayoutPath,
                                              [this](int32_t m, void* d) { _quietBroadcast(m, d); });
        break;
    case kMsgCurrentColoration:
        // Null is a valid value and means that no coloration is current; ObeyCommand passes it on.
        mCurrentColoration = static_cast<NColoration*>(data);
        break;
    case kMsgLibraryWidth:
        UpdateColorLibrarySize(mMainRect, mSecondRect);
        break;
    case kMsgToggleLibrary:
        // An empty library group is hidden, so the toggle asks for it to be shown, and otherwise
        // to be hidden.
        ShowColorLibrarySize(mMainRect, mSecondRect, mLibraryGroup && emptyBounds(*mLibraryGroup) ? 1 : 0);
        break;
    case kMsgRectColour:
        if (data && mStage.rect) {
            const auto* c = static_cast<const uint16_t*>(data);
            mStage.rect->SetColor(CPIPreviewADM::TRGB16{c[0], c[1], c[2]});
        }
        // A new colour needs the same redraw as showing the rectangle, so it carries on below. The
        // test of the message number there keeps the colour data from being read as the on/off
        // byte.
        [[fallthrough]];
    case kMsgShowRect: {
        if (message == kMsgShowRect && data && mStage.components && mStage.rect)
            mStage.components->EnableComponent(mStage.rect, *static_cast<unsigned char*>(data));
        unsigned char off = 0;
        _quietBroadcast(18100, &off);
        break;
    }
    case kMsgExportConfig:
        if (data)
            rect.Adopt(*static_cast<const TExportColorationConfigMsg*>(data));
        break;
    case kMsgPreviewMode:
        if (data) {
            qelTypes::VRect canvas{};
            // The data is the mode number. With mode 2 and a tile of 300 by 200 pixels, the canvas
            // handed on starts at 0, 0 and ends at bottom 200, right 300.
            colorationscard::PreviewSizeByMode(*static_cast<int32_t*>(data), mRun.mRapport, canvas);
            rect.ChangeCanvas(canvas);
        }
        break;
    case kMsgRectMade:
        if (data)
            rect.Store(*static_cast<const qelTypes::VRect*>(data));
        break;
    default:
        break;
    }
}

bool ColorationsDialog::ObeyCommand(int32_t command, void*)
{
    maindialog::TCommandTargets targets;
    targets.current = mCurrentColoration;
    targets.broadcast = [this](int32_t m, void* d) { _quietBroadcast(m, d); };
    ColorationViewContainerPane* items = mPreviewGroup ? mPreviewGroup->GetItemsListPane() : nullptr;
    // Undo and redo belong to the items list, whose edits take the snapshots. The pointer is
    // captured by value and may be null, in which case both commands do nothing.
    targets.undo = [items] {
        if (items)
            items->DoUndo();
    };
    targets.redo = [items] {
        if (items)
            items->DoRedo();
    };
    // The helper decides which commands are handled; its answer goes back through the command
    // chain unchanged.
    return maindialog::ObeyCommand(command, targets);
}

// Works only through the global, as the callback's arguments do not lead to the run. After Destroy
// has cleared it a late call does nothing.
unsigned char ColorationsDialog::AutorestoreTimerProc(wxDialog*, wxTimer*)
{
    if (gPluginInstance)
        gPluginInstance->DoAutorestore();
    return 1;
}
