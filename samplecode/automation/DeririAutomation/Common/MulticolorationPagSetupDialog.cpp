/*
 * Runs a page setup dialog that lays colorations out as a grid of samples on one sheet, with a
 * live preview. Notify and ListenToMessage change mSettings or an element of mCard; the Calculate
 * methods derive sizes, the UpdatePreview methods place them on the card, the Info methods write
 * the texts and InvalidatePreview asks for a redraw. mCard holds the cells and reaches the preview
 * through mLayerCard and mFilterContainer. A new number of cells goes through a timer, which
 * rebuilds the card when the preview is idle.
 */
#include "MulticolorationPagSetupDialog.h"

#include "CCardColorations.h"
#include "CLayout.h"
#include "CLayoutEnvelopItem.h"
#include "CLayoutFilterRectItem.h"
#include "CPICardSelectorComponent.h"
#include "CPILayerCard.h"
#include "CPILayerFilterCTNR.h"
#include "CPILayerNColoration.h"
#include "CPIPreviewComponentCTNR.h"
#include "CStPrefFileXML.h"
#include "ColorationsDialogFrame.h"
#include "GlobalsADMItem.h"
#include "MulticolorationColorSamplesOptionsDialog.h"
#include "MulticolorationPagSetupStore.h"
#include "MulticolorationSampleGeometry.h"
#include "MulticolorationSampleSizeDialog.h"
#include "NColoration.h"
#include "NColorationItem.h"
#include "NColorationMarked.h"
#include "NColorations.h"
#include "PSDocumentInfo.h"
#include "PagSetupExportNames.h"
#include "PagSetupExportSteps.h"
#include "PagSetupMarkedColorations.h"
#include "PopupPagSetupPane.h"
#include "PopupPanes.h"
#include "PreviewGroups.h"
#include "PreviewPane.h"
#include "PushButtonPanes.h"
#include "TDocumentInfo.h"
#include "TExportColorationConfig.h"
#include "TogglePanes.h"
#include "UCard.h"
#include "ULayoutFile.h"
#include "UMacWindows.h"
#include "UNColoration.h"
#include "UNavigationDialogs.h"
#include "UPopupMenu.h"
#include "UScale.h"
#include "UStdAlerts.h"
#include "UUnitConvert.h"
#include "qelADMList.h"

#include <qelsdk/PIUSuites.h>

#include <wx/control.h>
#include <wx/dialog.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

namespace Geometry = UMulticolorationSampleGeometry;
namespace Names = UPagSetupExportNames;
namespace Marked = UPagSetupMarkedColorations;

constexpr long kOK = 1, kCancel = 2, kPagSetupPopup = 3, kWidth = 4, kHeight = 5, kResolutionText = 6,
               kWidthUnits = 7, kHeightUnits = 8, kLandscape = 10, kPortrait = 11, kSamplesH = 17,
               kSamplesV = 18, kGapH = 19, kGapV = 20, kGapHUnits = 21, kGapVUnits = 22, kSampleMode = 27,
               kFilled = 28, kSampleSizeButton = 29, kExportSamples = 33, kOptionsButton = 34,
               kLayoutButton = 35, kLayoutTitle = 38, kColorSamplesScale = 39, kExport = 42, kPreview = 48,
               kProgress = 65, kDocName = 55, kMulticoloration = 57, kSampleSizeText = 58,
               kSampleScaleText = 59, kZoom = 62, kSamplesIcon = 63, kColorSamplesIcon = 64, kMultiple = 66,
               kExportModePopup = 68, kProfileText = 69, kProfileIcon = 71, kColorationPopup = 72,
               kFollowing = 73, kActivated = 99;
constexpr int32_t kMsgPagSetup = 18201;
constexpr int32_t kParm = 0x5061726D;
const char* const kLayoutPathKey = "Multicoloration.LayoutPath";
const char* const kLayoutsFolderKey = "Colorations.DefaultFolders.Layouts";
const char* const kOutputDepthKey = "Colorations.DefaultSettings.OutputDepth";
constexpr unsigned kOrganizationPeriod = 100;

// Gives -1 when the popup, its list or an active entry is missing, so callers that store the index
// test for a negative value first.
int32_t activeIndex(qelADMItemSuite& items, wxControl* popup)
{
    qelADMList* list = popup ? items.GetList(popup) : nullptr;
    qelADMEntry* entry = list ? list->GetActiveEntry() : nullptr;
    return entry ? entry->GetIndex() : -1;
}

// A null coloration gives an empty name. The mark is removed because names are joined with other
// plain UTF-8 text.
std::string nameOf(NColoration* coloration)
{
    NString name;
    if (coloration)
        coloration->AttributeForKey("Name", name);
    return NString::RemoveBOMEncoding(name.Data(NString::kEncodingUTF8));
}

// The integer part, then a point and two decimals, both left out when the
// decimals are zero; the value rounded to three decimals first.
std::string shortDecimals(double value)
{
    // The first rounding clears noise before the two-decimal print: 2.9996 becomes 3.000, prints
    // as "3.00" and is cut to "3", while 12.5 stays "12.50". The result is a display text and is
    // not read back.
    value = std::round(value * 1000.0) / 1000.0;
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    std::string out = text;
    if (out.size() > 3 && out.compare(out.size() - 3, 3, ".00") == 0)
        out.resize(out.size() - 3);
    return out;
}

std::string percent(double value)
{
    // Cuts instead of rounding: a scale of 0.357 is shown as 35%.
    return std::to_string(int64_t(std::trunc(value * 100.0))) + "%";
}

} // namespace

// mIndexes stores raw records of the given size; it has to match the int32_t that selectedAt reads
// into.
MulticolorationPagSetupDialog::MulticolorationPagSetupDialog(qelADMDialogSuite5& dialogs)
    : PagSetupDialogShape(dialogs), mIndexes(ColorationsDialogFrame::Memory(), sizeof(int32_t))
{
}

MulticolorationPagSetupDialog::~MulticolorationPagSetupDialog() = default;

std::vector<long> MulticolorationPagSetupDialog::StatusItems() const
{
    return {std::begin(MulticolorationPagSetup_itemStatus), std::end(MulticolorationPagSetup_itemStatus)};
}

bool MulticolorationPagSetupDialog::PreviewBusy()
{
    // The container exists only between Init and Destroy; outside that span the preview counts as
    // idle.
    return mFilterContainer && mFilterContainer->IsBusy();
}

int32_t MulticolorationPagSetupDialog::selectedCount()
{
    return mIndexes.CountItems();
}

int32_t MulticolorationPagSetupDialog::selectedAt(int32_t position)
{
    // A position outside the list leaves -1, the same value that stands for a sample without a
    // coloration.
    int32_t index = -1;
    if (position >= 0 && position < selectedCount())
        mIndexes.GetItem(position, &index);
    return index;
}

std::vector<int32_t> MulticolorationPagSetupDialog::selected()
{
    std::vector<int32_t> out;
    for (int32_t p = 0; p < selectedCount(); ++p)
        out.push_back(selectedAt(p));
    return out;
}

// Packs a copy of the current state for the geometry functions. Changes they make to the copy are
// lost unless the caller takes them back, as CalculateSampleSize does. Without a document or an
// export setup the matching part keeps its default values.
TSheetGeometryInput MulticolorationPagSetupDialog::geometry() const
{
    TSheetGeometryInput in;
    in.settings = mSettings;
    if (mDocumentInfo)
        in.document = TSheetDocument{mDocumentInfo->width, mDocumentInfo->height, mDocumentInfo->resolution};
    if (mPageSetup)
        in.exportSetup = *mPageSetup;
    return in;
}

double MulticolorationPagSetupDialog::sheetResolution() const
{
    return Geometry::SheetResolution(mSettings);
}

// Computed from the settings at each call and not cached, so the value is right directly after a
// change, before any recalculation has run.
int32_t MulticolorationPagSetupDialog::sheetPixelWidth() const
{
    int32_t w = 0, h = 0;
    Geometry::PreviewSize(geometry(), w, h);
    return w;
}

int32_t MulticolorationPagSetupDialog::sheetPixelHeight() const
{
    int32_t w = 0, h = 0;
    Geometry::PreviewSize(geometry(), w, h);
    return h;
}

// The steps depend on one another: the settings must be opened before the card gets its size, the
// marked colorations must exist before the cells are made, and the cells before they are measured
// and placed. The preview group comes after the filter and component containers it is given.
int MulticolorationPagSetupDialog::Init()
{
    if (!mDocumentInfo || !mColorations)
        return -1;
    mSelectedElement = nullptr;
    mOrganizationTimer = nullptr;
    char title[256] = {0};
    // A failing host call leaves by exception, while missing input above returns -1, so the two
    // kinds of failure reach the caller in different ways.
    if (const int32_t code = PSGetDocumentTitle(title, sizeof title))
        throw code;
    // The host's title comes with the byte-order mark; names are plain UTF-8.
    mDocumentTitle = NString::RemoveBOMEncoding(title);
    // The lookup uses the title exactly as the host gave it, mark included; the plain copy is for
    // building names.
    mDocumentIndex = PSGetDocumentIndexByName(title);
    if (mDocumentIndex < 0)
        throw kParm;
    const double resolution = mDocumentInfo->resolution;

    mCard = std::make_unique<CCardColorations>(ColorationsDialogFrame::Memory(), mColorations, nullptr);
    mCard->ShowEmptyArea(1);
    mLayout = std::make_unique<CLayout>(ColorationsDialogFrame::Memory(), nullptr);
    std::string stored;
    mLayoutPath.clear();
    // Three sources in turn: the remembered file, the default samples layout, an empty layout.
    // mLayoutPath is set only after a successful read, so it stays empty for the other two. The
    // other branches put a new object in place, because a failed read may already have changed the
    // first one.
    if (CStPrefFileXML::GetString(kLayoutPathKey, stored) && !stored.empty() &&
        ULayoutFile::ReadFile(ColorationsDialogFrame::Memory(), mLayout.get(),
                              NString::RemoveBOMEncoding(stored).c_str()) == 0) {
        mLayoutPath = NString::RemoveBOMEncoding(stored);
        mLayout->SetPath(NString(mLayoutPath.c_str(), NString::kEncodingUTF8), false);
    } else if (mDefaultSamplesLayout)
        mLayout = std::make_unique<CLayout>(*mDefaultSamplesLayout, nullptr);
    else
        mLayout = std::make_unique<CLayout>(ColorationsDialogFrame::Memory(), nullptr);

    int32_t depth = 8;
    mOutputDepth = CStPrefFileXML::GetInt32(kOutputDepthKey, &depth) ? depth : 8;
    const TExportColorationConfig setup = mPageSetup ? *mPageSetup : TExportColorationConfig{};
    mSettings = UMulticolorationPagSetupStore::Open(
        this, TSheetDocument{mDocumentInfo->width, mDocumentInfo->height, resolution}, setup);

    // Needs the settings just opened, since the card keeps its own size in points.
    giveCardSize();
    mCard->SetResolution(resolution);

    // Made before the first UpdatePreviewOrganization, which hands the marked colorations to the
    // colour blocks.
    Marked::Make(*mColorations, mMarkedColorations);
    if (mSourceFilters) {
        // The same two filters and mSuspendedWasOn go to ShowFilters in Destroy, so these members
        // must not change while the dialog is open.
        const int32_t suspended[2] = {mSuspendedFilterA, mSuspendedFilterB};
        Marked::HideFilters(*mSourceFilters, suspended, mSuspendedWasOn);
    }

    // Builds the drawing chain from the inside out: the card, the layer card that is told of it,
    // and the container that holds the layer card. Each link works with a raw pointer to the one
    // before, which fixes the order of release in Destroy.
    mLayerCard = std::make_unique<CPILayerCard>(const_cast<PSChannelPortsSuite1*>(sPSChannelPorts.get()),
                                                ColorationsDialogFrame::Memory());
    mLayerCard->ListenToMessage(CPILayerCard::kMsgCard, mCard.get());
    qelTypes::TChannelMap map{};
    map.mode = 3;
    map.composite = 7;
    mFilterContainer =
        std::make_unique<CPILayerFilterCTNR>(const_cast<PSChannelPortsSuite1*>(sPSChannelPorts.get()),
                                             ColorationsDialogFrame::Memory(), &map, nullptr);
    mFilterContainer->AddFilter(mLayerCard.get());
    mLayerCard->Enable(1);

    // Spreading several colorations needs at least two selected; the matching check box is enabled
    // further down by the same test.
    mMultipleColorations = selectedCount() > 1;
    // No synchronising yet, as there is no preview pane and so no view ID. That call is made near
    // the end of Init, once the pane exists and has its zoom.
    UpdatePreviewOrganization(false);
    CalculateSampleSize();
    CalculateColorSamplesSize();
    UpdatePreviewSamplesSize();
    UpdatePreviewColorSamplesSize();

    wxDialog* dialog = GetDialogRef();
    StyleDialog();
    const ADMRGBColor back = *GlobalsADMItem::ColorPart(ColorationsDialogFrame::kBackColorPart);
    for (long id : {12L, 13L, 14L, 15L, 16L, 23L, 24L, 25L, 26L, 30L, 31L, 32L, 36L, 37L, 56L, 70L, 74L})
        if (wxControl* label = Item(id))
            mItems.SetJustify(label, 2);
    for (long id : {44L, 46L, 41L, 61L, 47L, 67L})
        if (wxControl* panel = Item(id))
            mItems.SetItemBackgroundColour(
                panel, *GlobalsADMItem::ColorPart(ColorationsDialogFrame::kSeparatorColorPart));

    mDocCounter = 0;
    // The name follows the settings until the user types a different one. Notify then clears this
    // flag, and later changes of the sheet leave the typed name alone.
    mAutoDocName = true;
    CalculateDocName();

    // The export setup's own size, the preset that makes the sheet follow it.
    std::snprintf(mPresetPagSetup.title, sizeof mPresetPagSetup.title, "%s", String(16110).c_str());
    {
        TExportColorationConfig followed = setup;
        mPresetPagSetup.widthUnits = mSettings.widthUnits;
        mPresetPagSetup.heightUnits = mSettings.heightUnits;
        mPresetPagSetup.widthSize =
            UUnitConvert::Convert(followed.width, resolution, mDocumentInfo->width, short(followed.unitWidth),
                                  short(mSettings.widthUnits));
        mPresetPagSetup.heightSize =
            UUnitConvert::Convert(followed.height, resolution, mDocumentInfo->height,
                                  short(followed.unitHeight), short(mSettings.heightUnits));
    }
    if (wxControl* popup = Item(kPagSetupPopup)) {
        TPagSetupDefault current;
        current.widthSize = mSettings.widthSize, current.heightSize = mSettings.heightSize;
        current.widthUnits = mSettings.widthUnits, current.heightUnits = mSettings.heightUnits;
        mPagSetupPopup =
            std::make_unique<PopupPagSetupPane>(mItems, popup, mDocumentInfo->width, mDocumentInfo->height,
                                                resolution, &current, &mPresetPagSetup, 1);
        // The links run both ways: the popup reports a chosen page size to the dialog, and the
        // dialog broadcasts a typed size so that the popup can show it.
        mPagSetupPopup->AddListener(this);
        AddListener(mPagSetupPopup.get());
    }
    // Fills the popup before selecting, then keeps its pane in mPopups until Destroy. The unit
    // code is used directly as the entry's index, and changeUnit in Notify relies on the same
    // match.
    const auto unitsPopup = [this](long id, int32_t unit) {
        if (wxControl* item = Item(id)) {
            FillPopupUnits(mItems, item, true);
            SelectItemPopup(mItems, item, unit);
            mPopups.push_back(std::make_unique<PopupPane>(mItems, item, unit));
        }
    };
    unitsPopup(kWidthUnits, mSettings.widthUnits);
    unitsPopup(kHeightUnits, mSettings.heightUnits);
    unitsPopup(kGapHUnits, mSettings.separationHUnits);
    unitsPopup(kGapVUnits, mSettings.separationVUnits);
    showSizes();
    if (wxControl* item = Item(kResolutionText))
        mItems.SetText(item, (shortDecimals(mSettings.resolution) + " " + String(17010)).c_str());
    for (long id : {kLandscape, kPortrait})
        if (wxControl* item = Item(id))
            mRadios.push_back(std::make_unique<RadioButtonPane>(mItems, item));
    setRadio(mSettings.horizontal ? kLandscape : kPortrait, mSettings.horizontal ? kPortrait : kLandscape);
    // The same range of 1 to 100 is applied again by the clamp in Notify.
    for (long id : {kSamplesH, kSamplesV})
        if (wxControl* item = Item(id))
            mItems.SetMinMaxIntValue(item, 1, 100);
    // The index of an entry is the stored sampleSizeMode, so the order of these texts must not
    // change: 16110 is mode 0 and 16113 is mode 3, the one that opens the sample size dialog.
    if (wxControl* popup = Item(kSampleMode)) {
        for (long id : {16110L, 16111L, 16112L, 16113L})
            AddItemPopup(mItems, popup, String(id).c_str(), -1);
        SelectItemPopup(mItems, popup, mSettings.sampleSizeMode);
        mPopups.push_back(std::make_unique<PopupPane>(mItems, popup, mSettings.sampleSizeMode));
    }
    for (auto [id, value] :
         {std::pair{kFilled, mSettings.sampleFilled}, std::pair{kExportSamples, mSettings.exportSamples},
          std::pair{kMulticoloration, mSettings.multicoloration}, std::pair{kMultiple, mMultipleColorations}})
        if (wxControl* item = Item(id)) {
            // The pane and the item both get the starting value, so that the two agree from the
            // first drawing on.
            mBoxes.push_back(std::make_unique<CheckBoxPane>(mItems, item, value));
            mItems.SetBooleanValue(item, value);
        }
    refreshFilled();
    enableGrid(mSettings.multicoloration);
    mCard->EnableLayouts(mSettings.exportSamples ? 1 : 0);
    if (wxControl* box = Item(kMulticoloration))
        mItems.SetCustomData(box, this);
    if (wxControl* box = Item(kMultiple))
        mItems.Enable(box, selectedCount() > 1);
    fillExportModes();
    // Entry 0 stands for no coloration and entry 1 is the separator, so coloration c is entry c +
    // 2. Notify and followingSamples take the two off again and ListenToMessage adds them. The
    // popup stays disabled until a sample is selected.
    if (wxControl* popup = Item(kColorationPopup)) {
        AddItemPopup(mItems, popup, String(16040).c_str(), -1);
        AddSeparatorPopup(mItems, popup, -1);
        for (int c = 0; c < mColorations->Size(); ++c)
            AddItemPopup(mItems, popup, nameOf(mColorations->GetAt(unsigned(c))).c_str(), -1);
        SelectItemPopup(mItems, popup, 0);
        mPopups.push_back(std::make_unique<PopupPane>(mItems, popup, 0));
        mItems.Enable(popup, false);
    }
    if (wxControl* item = Item(kLayoutTitle)) {
        char layoutTitle[256] = {0};
        if (mLayout)
            mLayout->GetTitle(layoutTitle, sizeof layoutTitle);
        colorationsdialog::SetTextRightCrop(mItems, item, NString::RemoveBOMEncoding(layoutTitle));
    }

    InfoSamplesSize();
    InfoColorSamples();

    mComponentContainer = std::make_unique<CPIPreviewComponentCTNR>(ColorationsDialogFrame::Memory());
    mCardSelector = std::make_unique<CPICardSelectorComponent>(ColorationsDialogFrame::Memory());
    mCardSelector->SetLayerFilter(mLayerCard.get());
    mCardSelector->SetColor(CPIPreviewADM::TRGB16{mGuidesColor[0], mGuidesColor[1], mGuidesColor[2]});
    // The selector tells the dialog which element was picked, and the dialog tells the selector to
    // drop its selection before the cells are rebuilt.
    mCardSelector->AddListener(this);
    AddListener(mCardSelector.get());
    mComponentContainer->AddComponent(mCardSelector.get(), 1, 1);
    if (Item(kPreview)) {
        // Skins 2 and 3 use a second set of pictures 1000 numbers higher: 16127 becomes 17127.
        const long skin = GlobalsADMItem::Skin() == 2 || GlobalsADMItem::Skin() == 3 ? 1000 : 0;
        TPictureMenuButtonParams zoom{Item(kZoom), 16127 + skin, 16128 + skin, 16129 + skin, nullptr};
        // The rectangle is given vertical first, so the height comes before the width.
        const qelTypes::VRect layer{0, 0, sheetPixelHeight(), sheetPixelWidth()};
        char noProfile[1] = {0};
        // The group receives raw pointers to the filter container and the component container,
        // which is why Destroy releases the group ahead of both.
        mPreviewGroup = std::make_unique<PreviewGroup3>(
            mItems, this, Item(kPreview), Item(49), Item(50), Item(51), Item(kProgress), &zoom, Item(52),
            Item(53), Item(54), layer, &map, map.mode, noProfile, sheetPixelWidth(), sheetPixelHeight(),
            sheetResolution(), &map, mDraw, 3, mFilterContainer.get(), mComponentContainer.get());
        AddListener(mPreviewGroup.get());
        if (PreviewPane* pane = mPreviewGroup->GetPreviewPane())
            pane->SetDrawTileEnable(0);
    }
    if (wxControl* progress = Item(kProgress))
        mItems.Show(progress, false);
    // The dialog fills the main display, 20 pixels in from each side and at
    // least 600 high; the preview group follows the change of size.
    if (ADMRect main{}; UMacWindows::GetDisplayMainRect(main)) {
        // A main display 1080 high gives 20 to 1060. One that is 600 high gives 20 to 580, which
        // is short of the minimum, so the bottom moves to 620.
        ADMRect bounds{int16(main.top + 20), int16(main.left + 20), int16(main.bottom - 20),
                       int16(main.right - 20)};
        if (bounds.bottom - bounds.top < 600)
            bounds.bottom = int16(bounds.top + 600);
        Suite().SetBoundsRect(dialog, bounds);
        SizeChanged();
    }
    if (mPreviewGroup) {
        // Must follow the change of size above, because the zoom is worked out from the preview
        // item's present rectangle.
        if (PreviewPane* pane = mPreviewGroup->GetPreviewPane()) {
            ADMRect bounds{};
            mItems.GetLocalRect(Item(kPreview), &bounds);
            // Guards the divisions below against an empty sheet.
            if (sheetPixelWidth() > 0 && sheetPixelHeight() > 0) {
                double fit = std::min(double(bounds.right - bounds.left) / sheetPixelWidth(),
                                      double(bounds.bottom - bounds.top) / sheetPixelHeight());
                // Rounded down so that this step cannot make the sheet larger than the pane. A
                // pane of 800 by 600 with a sheet of 6000 by 4000 gives the smaller of 0.13333 and
                // 0.15, cut to 0.1333.
                fit = std::floor(fit * 10000.0) / 10000.0;
                UScale::ZoomAjust(fit);
                pane->DoZoom(0, 0, fit, false);
            }
            if (mSourceFilters)
                mCard->SyncroniceFilterRects(mSourceFilters, mSourceFilterIndex, nullptr, pane->GetViewID());
        }
    }

    Suite().SetCancelItemID(dialog, kCancel);
    for (long id : {kOK, kCancel, kExport, kFollowing, kSampleSizeButton, kOptionsButton, kLayoutButton})
        if (wxControl* item = Item(id))
            mButtons.push_back(std::make_unique<PushButtonPane>(mItems, item));
    // Like the coloration popup, this button waits for a selected sample.
    if (wxControl* button = Item(kFollowing))
        mItems.Enable(button, false);

    CalculateLayerSpaceAndProfile();
    UpdateExportModeInterface();
    InfoColorProfile();
    if (wxControl* item = Item(kActivated))
        mItems.Activate(item, true);
    Suite().SetTabOrder(dialog, MulticolorationPagSetup_itemTab,
                        int32(std::size(MulticolorationPagSetup_itemTab)));
    mSavedStatus.assign(kStatusCount, 0);
    Suite().SetDialogBackgroundColour(dialog, back);
    return PagSetupDialogShape::Init();
}

void MulticolorationPagSetupDialog::Destroy()
{
    // Comes first, while the dialog reference needed to abort the timer is still there; a late
    // timer call would work on a card that is about to go.
    UpdateOrganizationStopTimer();
    PagSetupDialogShape::Destroy();
    // Both directions of each link are cut before the objects are freed, so that no side keeps a
    // pointer to a listener that is gone.
    if (mCardSelector) {
        mCardSelector->RemoveListener(this);
        RemoveListener(mCardSelector.get());
    }
    if (mPagSetupPopup) {
        mPagSetupPopup->RemoveListener(this);
        RemoveListener(mPagSetupPopup.get());
    }
    if (mPreviewGroup)
        RemoveListener(mPreviewGroup.get());
    // From here on users go before what they use: the preview group before the containers, the
    // filter container before the layer card, the layer card before the card, and the card with
    // its colour blocks before the layout they were given.
    mPreviewGroup.reset();
    mButtons.clear();
    mPopups.clear();
    mRadios.clear();
    mBoxes.clear();
    mPagSetupPopup.reset();
    mComponentContainer.reset();
    mCardSelector.reset();
    mFilterContainer.reset();
    mLayerCard.reset();
    mCard.reset();
    mLayout.reset();
    mMarkedColorations.clear();
    // Gives the opener's filters back their earlier state, undoing HideFilters from Init.
    if (mSourceFilters) {
        const int32_t suspended[2] = {mSuspendedFilterA, mSuspendedFilterB};
        Marked::ShowFilters(*mSourceFilters, suspended, mSuspendedWasOn);
    }
}

// Must be called after a change of width, height or their units, because the card does not read
// mSettings. The lengths are converted to unit 1, the one that goes with the card's point setters.
void MulticolorationPagSetupDialog::giveCardSize()
{
    if (!mCard || !mDocumentInfo)
        return;
    const double resolution = mDocumentInfo->resolution;
    mCard->SetWidthPt(UUnitConvert::Convert(mSettings.widthSize, resolution, mDocumentInfo->width,
                                            short(mSettings.widthUnits), 1),
                      1);
    mCard->SetHeightPt(UUnitConvert::Convert(mSettings.heightSize, resolution, mDocumentInfo->height,
                                             short(mSettings.heightUnits), 1),
                       1);
    mCard->SetHorizontal(mSettings.horizontal);
}

void MulticolorationPagSetupDialog::setLengthLimits(long field, int32_t unit, bool horizontal, double minimum)
{
    wxControl* item = Item(field);
    if (!item || !mDocumentInfo)
        return;
    // Lengths along the two axes are converted against different document sizes, so the caller has
    // to say which axis the field belongs to.
    const double reference = horizontal ? mDocumentInfo->width : mDocumentInfo->height;
    // minimum and 30000 are in unit 0 at the sheet's resolution and are converted to the field's
    // unit. The limits therefore have to be set again whenever that unit changes, as changeUnit
    // does.
    mItems.SetMinFloatValue(
        item, float(UUnitConvert::Convert(minimum, sheetResolution(), reference, 0, short(unit))));
    mItems.SetMaxFloatValue(
        item, float(UUnitConvert::Convert(30000, sheetResolution(), reference, 0, short(unit))));
}

void MulticolorationPagSetupDialog::showSizes()
{
    const auto field = [this](long id, double value, int32_t unit, bool horizontal, double minimum) {
        if (wxControl* item = Item(id)) {
            mItems.SetPrecision(item, 2);
            // The limits go in before the value, so that the value meets the range of its own
            // unit.
            setLengthLimits(id, unit, horizontal, minimum);
            mItems.SetFloatValue(item, float(value));
        }
    };
    field(kWidth, mSettings.widthSize, mSettings.widthUnits, true, 10);
    field(kHeight, mSettings.heightSize, mSettings.heightUnits, false, 10);
    // Gaps may shrink to 0, so that samples touch, while the sheet itself keeps a minimum of 10.
    field(kGapH, mSettings.separationHSize, mSettings.separationHUnits, true, 0);
    field(kGapV, mSettings.separationVSize, mSettings.separationVUnits, false, 0);
    if (wxControl* item = Item(kSamplesH))
        mItems.SetIntValue(item, mSettings.samplesH);
    if (wxControl* item = Item(kSamplesV))
        mItems.SetIntValue(item, mSettings.samplesV);
}

void MulticolorationPagSetupDialog::setRadio(long on, long off)
{
    if (wxControl* item = Item(on))
        mItems.SetBooleanValue(item, true);
    if (wxControl* item = Item(off))
        mItems.SetBooleanValue(item, false);
}

// The grid fields have a use only on a multicoloration sheet; switching that off in Notify also
// sets the grid to one by one.
void MulticolorationPagSetupDialog::enableGrid(bool on)
{
    for (long id : {kSamplesH, kSamplesV, kGapH, kGapV, kGapHUnits, kGapVUnits})
        if (wxControl* item = Item(id))
            mItems.Enable(item, on);
}

void MulticolorationPagSetupDialog::refreshFilled()
{
    wxControl* box = Item(kFilled);
    if (!box)
        return;
    // Modes 0 and 3 take no filling: the box is shown off and disabled. mSettings.sampleFilled is
    // not changed, so the user's choice reappears when mode 1 or 2 is picked.
    const bool usable = mSettings.sampleSizeMode != 0 && mSettings.sampleSizeMode != 3;
    mItems.Enable(box, usable);
    mItems.SetBooleanValue(box, usable && mSettings.sampleFilled);
}

// Overwrites the name field, so callers outside Init test mAutoDocName first. A single-coloration
// sheet is named after the coloration in its first cell; an index of -1 or one past the collection
// leaves that part empty.
void MulticolorationPagSetupDialog::CalculateDocName()
{
    std::string first;
    if (!mSettings.multicoloration && !mSampleColorations.empty() && mSampleColorations[0] >= 0 &&
        mSampleColorations[0] < mColorations->Size())
        first = nameOf(mColorations->GetAt(unsigned(mSampleColorations[0])));
    mDocName = Names::SheetDocName(mDocumentTitle, mSettings.multicoloration, first, mDocCounter);
    if (wxControl* edit = Item(kDocName))
        mItems.SetText(edit, mDocName.c_str());
}

// The geometry function works on a copy, and its results count only once the settings are copied
// back.
void MulticolorationPagSetupDialog::CalculateSampleSize()
{
    TSheetGeometryInput in = geometry();
    Geometry::CalculateSampleSize(in);
    mSettings = in.settings;
}

// Finds one scale that is shared by all colour blocks. The result goes into members; the blocks
// themselves get it in UpdatePreviewColorSamplesSize, so that method has to run afterwards for the
// change to show.
void MulticolorationPagSetupDialog::CalculateColorSamplesSize()
{
    if (!mCard)
        return;
    const TSheetGeometryInput in = geometry();
    const double r = sheetResolution(), R = mDocumentInfo->resolution;
    double maxW = 0, maxH = 0;
    for (CLayoutElement* element : mCard->GetLayouts()) {
        auto* block = dynamic_cast<CLayoutEnvelopItem*>(element);
        if (!block)
            continue;
        // Positions 1 and 2 are the top and bottom edges, along which a block lies flat; 3 and 4
        // are the sides. Any other value leaves the block's direction as it was.
        if (mSettings.position == 1 || mSettings.position == 2)
            block->SetHorizontal(true);
        else if (mSettings.position == 3 || mSettings.position == 4)
            block->SetHorizontal(false);
        block->SetCompact(mSettings.compactSamples != 0);
        block->SetHideBackground(mSettings.backOutOfSamples != 0);
        block->SetResolution(R);
        // Each block is measured at rate 1 to get its natural size, and its own rate is put back
        // afterwards. Measuring at the current rate would feed the last scale into the new one.
        const double rate = block->GetRate();
        block->SetRate(1);
        maxW = std::max(maxW, double(block->GetWidthPix(r, 1, 0)));
        maxH = std::max(maxH, double(block->GetHeightPix(r, 1, 0)));
        block->SetRate(rate);
    }
    // Uses the largest width and the largest height found, which may come from different blocks.
    // Without blocks both are 0.
    const TColorSamplesScale scale = Geometry::ColorSamplesScale(in, maxW, maxH);
    mColorSamplesRatioH = scale.ratioH;
    mColorSamplesRatioV = scale.ratioV;
    mColorSamplesScale = scale.scale;
}

void MulticolorationPagSetupDialog::UpdatePreviewSamplesSize()
{
    if (!mCard)
        return;
    const std::vector<TSamplePlace> places = Geometry::SamplePlaces(geometry());
    const double R = mDocumentInfo->resolution;
    size_t i = 0;
    for (CLayoutFilterRectItem* sample : mCard->GetFilterRects()) {
        // Samples and places are paired by order. Should the card have more samples than there are
        // places, as can happen between a change of the grid and the timed rebuild, the rest keep
        // their old position.
        if (i >= places.size())
            break;
        const TSamplePlace& p = places[i++];
        sample->SetResolution(R);
        sample->SetLeftPt(p.left, 1);
        sample->SetTopPt(p.top, 1);
        sample->SetWidthPt(p.width, 1);
        sample->SetHeightPt(p.height, 1);
        sample->SetFilterOriginH(p.originX);
        sample->SetFilterOriginV(p.originY);
        sample->SetFilterRate(p.rate);
    }
}

void MulticolorationPagSetupDialog::UpdatePreviewColorSamplesSize()
{
    if (!mCard)
        return;
    const TSheetGeometryInput in = geometry();
    // At least 1, since it is used as a divisor.
    const int32_t columns = std::max(1, mSettings.samplesH);
    int32_t cell = 0;
    for (CLayoutElement* element : mCard->GetLayouts()) {
        auto* block = dynamic_cast<CLayoutEnvelopItem*>(element);
        // Cells run row by row: with three columns, cell 7 lies in row 2, column 1, both counted
        // from 0.
        const int32_t row = cell / columns, column = cell % columns;
        // Counted before the type test, so that an element of another kind still takes up its cell
        // and the later blocks stay beside their own samples.
        ++cell;
        if (!block)
            continue;
        // The rate comes before the size is read, because the block's width and height depend on
        // it.
        block->SetRate(mColorSamplesScale);
        double x = block->GetLeftPt(1), y = block->GetTopPt(1);
        Geometry::PlaceColorSamples(in, row, column, block->GetWidthPt(1), block->GetHeightPt(1), x, y);
        block->SetLeftPt(x, 1);
        block->SetTopPt(y, 1);
    }
}

void MulticolorationPagSetupDialog::UpdatePreviewSize()
{
    if (!mPreviewGroup)
        return;
    if (PreviewPane* pane = mPreviewGroup->GetPreviewPane()) {
        const qelTypes::VRect layer{0, 0, sheetPixelHeight(), sheetPixelWidth()};
        pane->SetLayerRect(layer);
    }
}

// Throws the cells away and makes them anew from the grid and the selected colorations. The new
// cells have no sizes or places yet, so a caller goes on with the size calculations and the two
// methods that place samples and colour blocks. With sync the new samples are also matched to the
// source filters for the pane's view.
void MulticolorationPagSetupDialog::UpdatePreviewOrganization(bool sync)
{
    if (!mCard)
        return;
    // The pointer refers to an element of the card, and Empty is about to remove those.
    mSelectedElement = nullptr;
    mCard->Empty();
    const int32_t cells = mSettings.samplesH * mSettings.samplesV;
    // Must leave one entry per cell, as the loop below indexes mSampleColorations by cell. Each
    // entry is an index into the collection, or -1 for an empty cell.
    Geometry::Organize(mSampleColorations, cells, mColorations->Size(), selected());
    // Static storage keeps this list alive after the method returns, while the blocks made from it
    // remain on the card. It is filled again at each rebuild.
    static thread_local CLayoutEnvelopItem::TContainer containers;
    Marked::Containers(mMarkedColorations, containers);
    CLayoutEnvelopItem block(ColorationsDialogFrame::Memory(), nullptr, &containers, mLayerLayout,
                             mLayoutFillData);
    if (mLayout)
        block.SetLayout(mLayout.get());
    // Colour samples come from a layout file: without one there are none
    // to show, and a job ticket could not carry them.
    char layoutFile[1024] = {0};
    const bool withBlocks = mLayout && mLayout->GetPath(layoutFile, sizeof layoutFile) == 0 && layoutFile[0];
    for (int32_t i = 0; i < cells; ++i) {
        CLayoutFilterRectItem* sample =
            mCard->NewFilterRect(mColorations, mSourceFilters, mSourceFilterIndex);
        CLayoutElement* colours =
            withBlocks ? mCard->NewLayoutEnvelop(block, mSampleColorations[size_t(i)]) : nullptr;
        if (sample) {
            // The samples index the colorations collection, not a list of objects.
            sample->SetDataKind(CLayoutFilterRectItem::kColorationCollection);
            sample->SetDataIndex(mSampleColorations[size_t(i)]);
            if (colours) {
                sample->LinkDataIndex(colours);
                colours->LinkDataIndex(sample);
            }
        }
    }
    if (sync && mSourceFilters && mPreviewGroup)
        if (PreviewPane* pane = mPreviewGroup->GetPreviewPane())
            mCard->SyncroniceFilterRects(mSourceFilters, mSourceFilterIndex, nullptr, pane->GetViewID());
    // The colorations on the sheet may have changed, and with them the colour mode and profile for
    // the export.
    CalculateLayerSpaceAndProfile();
    UpdateExportModeInterface();
}

// The user's choices are written to the card's elements, while Organize works from
// mSampleColorations. This copies them back; without it a later change of the grid would lose
// them.
void MulticolorationPagSetupDialog::UpdatePreviewSampleIndex()
{
    if (!mCard)
        return;
    size_t i = 0;
    for (CLayoutFilterRectItem* sample : mCard->GetFilterRects()) {
        if (i < mSampleColorations.size())
            mSampleColorations[i] = sample->GetDataIndex();
        ++i;
    }
}

void MulticolorationPagSetupDialog::UpdateSamplesSizeMenu()
{
    // Looks for the mode that would give the present sizes. None is reported as a negative value
    // and becomes 3, so sizes entered by hand that happen to equal a preset switch the popup to
    // that preset.
    const int32_t mode = Geometry::MatchingSampleSizeMode(geometry());
    mSettings.sampleSizeMode = mode < 0 ? 3 : mode;
    if (wxControl* popup = Item(kSampleMode))
        SelectItemPopup(mItems, popup, mSettings.sampleSizeMode);
    refreshFilled();
}

// Shown in millimetres whatever units the settings use: 50 by 30.5 reads "50 x 30.50 mm".
void MulticolorationPagSetupDialog::InfoSamplesSize()
{
    const double R = mDocumentInfo->resolution;
    const double w = UUnitConvert::Convert(mSettings.sampleWidthSize, R, mDocumentInfo->width,
                                           short(mSettings.sampleWidthUnits), 3);
    const double h = UUnitConvert::Convert(mSettings.sampleHeightSize, R, mDocumentInfo->height,
                                           short(mSettings.sampleHeightUnits), 3);
    if (wxControl* item = Item(kSampleSizeText))
        mItems.SetText(item, (shortDecimals(w) + " x " + shortDecimals(h) + " mm").c_str());
    if (wxControl* item = Item(kSampleScaleText))
        mItems.SetText(item, percent(mSettings.sampleScale).c_str());
    if (wxControl* icon = Item(kSamplesIcon))
        mItems.Invalidate(icon);
}

void MulticolorationPagSetupDialog::InfoColorSamples()
{
    if (wxControl* item = Item(kColorSamplesScale))
        mItems.SetText(item, percent(mColorSamplesScale).c_str());
    if (wxControl* icon = Item(kColorSamplesIcon))
        mItems.Invalidate(icon);
}

void MulticolorationPagSetupDialog::InfoColorProfile()
{
    std::string text;
    // Mode -1 has a text of its own without a profile. Otherwise the text is the mode's label, a
    // dash and the profile name, with text 16205 in place of an empty name; a mode outside the
    // four known ones leaves nothing before the dash.
    if (mLayerMode == -1) {
        text = String(17063);
    } else {
        const long label = mLayerMode == 3   ? 17068
                           : mLayerMode == 4 ? 17069
                           : mLayerMode == 7 ? 17072
                           : mLayerMode == 9 ? 17074
                                             : 0;
        text = (label ? String(label) : std::string()) + "-";
        text += mProfileName.empty() ? String(16205) : mProfileName;
    }
    if (wxControl* info = Item(kProfileText))
        colorationsdialog::SetTextRightCrop(mItems, info, text);
    if (wxControl* icon = Item(kProfileIcon))
        mItems.Invalidate(icon);
}

void MulticolorationPagSetupDialog::InvalidatePreview()
{
    if (!mPreviewGroup || !mLayerCard)
        return;
    if (PreviewPane* pane = mPreviewGroup->GetPreviewPane()) {
        // The message takes the address of the view ID, so it needs a variable of its own that
        // lives through the call.
        int32_t view = pane->GetViewID();
        mLayerCard->ListenToMessage(CPILayerCard::kMsgDirtyView, &view);
    }
}

// Fills mLayerMode, mProfileName and mProfileAlert from the colorations now on the card, so it
// must run before InfoColorProfile shows them.
void MulticolorationPagSetupDialog::CalculateLayerSpaceAndProfile()
{
    if (mCard && mLayerCard)
        UPagSetupExportSteps::LayerSpaceAndProfile(mCard.get(), mColorations, *mLayerCard, mLayerMode,
                                                   mProfileName, mProfileAlert);
}

int32_t MulticolorationPagSetupDialog::VerifyAllSpaceAndProfile()
{
    return UPagSetupExportSteps::VerifySpaceAndProfile(selected(), mSettings.samplesH * mSettings.samplesV,
                                                       mColorations);
}

// For changes that alter the samples' own size. The order is fixed: the colour blocks are scaled
// to the samples, both are then placed, and the redraw comes last. It does not create or remove
// cells; a new grid has to go through the timer.
void MulticolorationPagSetupDialog::fullRecalculation()
{
    CalculateSampleSize();
    CalculateColorSamplesSize();
    UpdatePreviewSamplesSize();
    UpdatePreviewColorSamplesSize();
    UpdatePreviewSize();
    InfoSamplesSize();
    InfoColorSamples();
    InvalidatePreview();
}

// Leaves out CalculateSampleSize, so that sample sizes that came from the sample size dialog stand
// as they were entered.
void MulticolorationPagSetupDialog::colorSamplesRecalculation()
{
    CalculateColorSamplesSize();
    UpdatePreviewSamplesSize();
    UpdatePreviewColorSamplesSize();
    UpdatePreviewSize();
    InfoColorSamples();
    InvalidatePreview();
}

void MulticolorationPagSetupDialog::sampleChange()
{
    // Copies the card's indexes back first, so that the list agrees with the card before the rest
    // runs.
    UpdatePreviewSampleIndex();
    UpdatePreviewSamplesSize();
    UpdatePreviewColorSamplesSize();
    CalculateLayerSpaceAndProfile();
    UpdateExportModeInterface();
    InfoColorProfile();
    InvalidatePreview();
}

// Each call restarts the wait, so several quick changes of the grid end in one rebuild. The
// selection is dropped at once, because the selected element will not survive the rebuild.
void MulticolorationPagSetupDialog::UpdateOrganizationStartTimer()
{
    UpdateOrganizationStopTimer();
    BroadcastMessage(CPICardSelectorComponent::kMsgDeselect, nullptr);
    if (wxDialog* dialog = GetDialogRef())
        mOrganizationTimer =
            Suite().CreateTimer(dialog, kOrganizationPeriod, 0, organizationTimerProc, nullptr, 0);
}

void MulticolorationPagSetupDialog::UpdateOrganizationStopTimer()
{
    // Aborting needs the dialog; the pointer is cleared in either case, so a second call does
    // nothing.
    if (mOrganizationTimer && GetDialogRef())
        Suite().AbortTimer(GetDialogRef(), mOrganizationTimer);
    mOrganizationTimer = nullptr;
}

// Rebuilds the sheet after a change of the grid. While the preview is busy it returns 1 and leaves
// the timer pointer set, to be called again; emptying the card then would pull the cells away from
// the drawing in progress. It returns 0 when the work is done or the dialog is not of this type.
unsigned char MulticolorationPagSetupDialog::organizationTimerProc(wxDialog* dialog, wxTimer*)
{
    auto* self = dynamic_cast<MulticolorationPagSetupDialog*>(shapeOf(dialog));
    if (!self)
        return 0;
    if (self->PreviewBusy())
        return 1;
    // The timer ends with this call, so the pointer is dropped before the work starts and a later
    // stop does not abort it a second time.
    self->mOrganizationTimer = nullptr;
    self->UpdatePreviewOrganization(true);
    self->CalculateSampleSize();
    self->CalculateColorSamplesSize();
    self->UpdatePreviewSamplesSize();
    self->UpdatePreviewColorSamplesSize();
    self->UpdatePreviewSize();
    self->InfoSamplesSize();
    self->InfoColorSamples();
    self->InfoColorProfile();
    self->InvalidatePreview();
    return 0;
}

// Runs the sample size dialog on a copy of the values. Because this dialog listens to it,
// ListenToMessage changes mSettings and the preview during the run; the backup taken first brings
// both back when the result is not 1. The callers refresh the size popup and the texts afterwards.
int32_t MulticolorationPagSetupDialog::DialogSampleSize()
{
    const TMulticolorationPagSetupSettings kept = mSettings;
    MulticolorationSampleSizeDialog sizes(Suite(), mItems);
    sizes.mReferenceWidth = int64_t(mDocumentInfo->width);
    sizes.mReferenceHeight = int64_t(mDocumentInfo->height);
    sizes.mDocumentResolution = mDocumentInfo->resolution;
    sizes.mValues.scale = mSettings.sampleScale;
    sizes.mValues.pageResolution = sheetResolution();
    sizes.mValues.originH = mSettings.sampleOriginHPos;
    sizes.mValues.originV = mSettings.sampleOriginVPos;
    sizes.mValues.width = mSettings.sampleWidthSize;
    sizes.mValues.height = mSettings.sampleHeightSize;
    sizes.mValues.originHUnit = mSettings.sampleOriginHUnits;
    sizes.mValues.originVUnit = mSettings.sampleOriginVUnits;
    sizes.mValues.widthUnit = mSettings.sampleWidthUnits;
    sizes.mValues.heightUnit = mSettings.sampleHeightUnits;
    sizes.AddListener(this);
    const long result = sizes.Run(Plugin(), MulticolorationSampleSizeDialog::kResourceID, GetDialogRef());
    if (result != 1) {
        mSettings = kept;
        colorSamplesRecalculation();
    }
    return int32_t(result);
}

int32_t MulticolorationPagSetupDialog::DialogColorSamplesOptions()
{
    const TMulticolorationPagSetupSettings kept = mSettings;
    MulticolorationColorSamplesOptionsDialog options(Suite(), mItems);
    // The sub-dialog gets the whole settings, but ListenToMessage takes back just the fields for
    // colour samples, so the sheet's size and grid cannot change on this way. Cancelling restores
    // the backup as in DialogSampleSize.
    options.mSettings = mSettings;
    options.mSampleSize[0] = mColorSamplesRatioH;
    options.mSampleSize[1] = mColorSamplesRatioV;
    options.mBackgroundShown = !mColorations->HideBackground();
    options.AddListener(this);
    const long result =
        options.Run(Plugin(), MulticolorationColorSamplesOptionsDialog::kResourceID, GetDialogRef());
    if (result != 1) {
        mSettings = kept;
        colorSamplesRecalculation();
    }
    return int32_t(result);
}

// Gives the selected element the popup's coloration and each element after it the next one in the
// collection. With entry 5 and five colorations, the selected element gets index 3, the next one 4
// and the rest -1. Entries below 2 clear the selected element and those after it; the elements
// before it are not touched.
void MulticolorationPagSetupDialog::followingSamples(int32_t entry)
{
    if (!mSelectedElement || !mCard)
        return;
    const auto walk = [&](auto& list) {
        bool found = false;
        int32_t k = 0;
        for (auto* element : list) {
            if (!found && element != mSelectedElement)
                continue;
            found = true;
            const int32_t index = entry >= 2 ? entry - 2 + k : -1;
            element->SetDataIndex(index >= 0 && index < mColorations->Size() ? index : -1);
            ++k;
        }
        return found;
    };
    // The selection may be a sample or a colour block. The second list is tried only when the
    // first does not contain the element.
    if (!walk(mCard->GetFilterRects()))
        walk(mCard->GetLayouts());
}

void MulticolorationPagSetupDialog::Notify(qelADMNotifier* notifier)
{
    if (IsNotifier(notifier, "ADM Show Window Notifier")) {
        if (wxControl* edit = Item(kDocName)) {
            mItems.Activate(edit, true);
            mItems.SelectAll(edit);
        }
        return;
    }
    if (!IsNotifier(notifier, "ADM User Changed Notifier"))
        return;
    wxControl* control = notifier->control;
    const long id = ItemID(control);
    const double R = mDocumentInfo->resolution;
    const auto changeUnit = [&](int32_t& unit, double& size, long field, bool horizontal, double minimum) {
        const int32_t chosen = activeIndex(mItems, control);
        if (chosen < 0)
            return;
        // Keeps the length and changes the number that expresses it. The size is converted before
        // unit is overwritten, since the old unit is the source of the conversion; the limits
        // follow once the new unit is in place.
        size = UUnitConvert::Convert(size, sheetResolution(),
                                     horizontal ? mDocumentInfo->width : mDocumentInfo->height, short(unit),
                                     short(chosen));
        unit = chosen;
        if (wxControl* item = Item(field)) {
            setLengthLimits(field, unit, horizontal, minimum);
            mItems.SetFloatValue(item, float(size));
            mItems.Activate(item, true);
            mItems.SelectAll(item);
        }
    };
    switch (id) {
    case kOK: {
        // Stored only when a layout file was really read, so a session without one does not wipe
        // the remembered path.
        if (!mLayoutPath.empty())
            CStPrefFileXML::SetString(kLayoutPathKey, mLayoutPath);
        storeExportMode();
        // The settings are kept for the next opening even when the
        // document's copy cannot be written; that failure is told.
        if (const int16_t stored = UMulticolorationPagSetupStore::Accept(this, mSettings))
            AlertErrorStrResCode(Plugin(), 16001, stored, GetDialogRef());
        End(kOK);
        break;
    }
    case kCancel:
        End(kCancel);
        break;
    case kWidth:
    case kHeight: {
        const double value = mItems.GetFloatValue(control);
        double& size = id == kWidth ? mSettings.widthSize : mSettings.heightSize;
        // A notice that brings the number already held does no work.
        if (std::abs(value - size) > 1e-6) {
            size = value;
            // A typed size stops the sheet from following the export setup; choosing the preset in
            // the page popup makes it follow again.
            mSettings.adjustMode = true;
            giveCardSize();
            CalculateSampleSize();
            CalculateColorSamplesSize();
            TPagSetupDefault current;
            current.widthSize = mSettings.widthSize, current.heightSize = mSettings.heightSize;
            current.widthUnits = mSettings.widthUnits, current.heightUnits = mSettings.heightUnits;
            // The popup may answer the broadcast with the same message. ListenToMessage drops it
            // while mListening is false, so the answer cannot replace the size just typed.
            mListening = false;
            BroadcastMessage(kMsgPagSetup, &current);
            mListening = true;
            UpdatePreviewSamplesSize();
            UpdatePreviewColorSamplesSize();
            UpdatePreviewSize();
            InfoSamplesSize();
            InfoColorSamples();
            InvalidatePreview();
        }
        break;
    }
    case kWidthUnits:
        changeUnit(mSettings.widthUnits, mSettings.widthSize, kWidth, true, 10);
        giveCardSize();
        break;
    case kHeightUnits:
        changeUnit(mSettings.heightUnits, mSettings.heightSize, kHeight, false, 10);
        giveCardSize();
        break;
    case kLandscape:
    case kPortrait:
        mSettings.horizontal = id == kLandscape;
        mCard->SetHorizontal(mSettings.horizontal);
        setRadio(id, id == kLandscape ? kPortrait : kLandscape);
        fullRecalculation();
        break;
    case kSamplesH:
    case kSamplesV: {
        // Clamping here bounds the sheet to at most 100 by 100, or 10000 cells, and keeps the
        // count above 0. The rebuild itself is left to the timer.
        const int32_t value = std::clamp(mItems.GetIntValue(control), 1, 100);
        int32_t& count = id == kSamplesH ? mSettings.samplesH : mSettings.samplesV;
        if (value != count) {
            count = value;
            UpdateOrganizationStartTimer();
        }
        break;
    }
    case kGapH:
    case kGapV: {
        const double value = mItems.GetFloatValue(control);
        double& gap = id == kGapH ? mSettings.separationHSize : mSettings.separationVSize;
        if (std::abs(value - gap) > 1e-6) {
            gap = value;
            fullRecalculation();
        }
        break;
    }
    case kGapHUnits:
        changeUnit(mSettings.separationHUnits, mSettings.separationHSize, kGapH, true, 0);
        break;
    case kGapVUnits:
        changeUnit(mSettings.separationVUnits, mSettings.separationVSize, kGapV, false, 0);
        break;
    case kSampleMode: {
        const int32_t mode = activeIndex(mItems, control);
        if (mode >= 0 && mode != mSettings.sampleSizeMode) {
            mSettings.sampleSizeMode = mode;
            CalculateSampleSize();
            CalculateColorSamplesSize();
            UpdatePreviewSamplesSize();
            UpdatePreviewColorSamplesSize();
            refreshFilled();
            // mSettings already holds mode 3 when the sub-dialog takes its backup, so cancelling
            // does not bring the earlier mode back. UpdateSamplesSizeMenu then works the mode out
            // from the sizes that remain.
            if (mode == 3)
                DialogSampleSize();
            UpdateSamplesSizeMenu();
            InfoSamplesSize();
            InfoColorSamples();
            InvalidatePreview();
        }
        break;
    }
    case kFilled:
        mSettings.sampleFilled = mItems.GetBooleanValue(control) != 0;
        fullRecalculation();
        break;
    case kSampleSizeButton:
        DialogSampleSize();
        UpdateSamplesSizeMenu();
        InfoSamplesSize();
        InfoColorSamples();
        InvalidatePreview();
        break;
    case kExportSamples:
        mSettings.exportSamples = mItems.GetBooleanValue(control) != 0;
        // The colour blocks stay on the card and are merely switched, so turning them on again
        // needs no rebuild.
        mCard->EnableLayouts(mSettings.exportSamples ? 1 : 0);
        InfoColorSamples();
        InvalidatePreview();
        break;
    case kOptionsButton:
        DialogColorSamplesOptions();
        break;
    case kLayoutButton: {
        std::string folder;
        if (!CStPrefFileXML::GetString(kLayoutsFolderKey, folder) ||
            !std::filesystem::is_directory(NString::RemoveBOMEncoding(folder)))
            folder.clear();
        std::string path;
        const std::vector<std::string> types{"lyt"};
        if (CustomGetFileExtDlg(GetDialogRef(), path, &types, NString::RemoveBOMEncoding(folder).c_str(), "",
                                "") == 0 &&
            !path.empty()) {
            // Read into a new object, so that a file that cannot be read leaves the present layout
            // in use. The folder is remembered before the read and so also in that case.
            auto layout = std::make_unique<CLayout>(ColorationsDialogFrame::Memory(), nullptr);
            CStPrefFileXML::SetString(kLayoutsFolderKey, std::filesystem::path(path).parent_path().string());
            if (ULayoutFile::ReadFile(ColorationsDialogFrame::Memory(), layout.get(), path.c_str()) == 0) {
                layout->SetPath(NString(path.c_str(), NString::kEncodingUTF8), false);
                mLayout = std::move(layout);
                // The move above has freed the former layout, so the blocks that were given its
                // address get the new one before they are measured again.
                for (CLayoutElement* element : mCard->GetLayouts())
                    if (auto* block = dynamic_cast<CLayoutEnvelopItem*>(element))
                        block->SetLayout(mLayout.get());
                mLayoutPath = path;
                if (wxControl* item = Item(kLayoutTitle)) {
                    char layoutTitle[256] = {0};
                    mLayout->GetTitle(layoutTitle, sizeof layoutTitle);
                    colorationsdialog::SetTextRightCrop(mItems, item,
                                                        NString::RemoveBOMEncoding(layoutTitle));
                }
                CalculateColorSamplesSize();
                UpdatePreviewSamplesSize();
                UpdatePreviewColorSamplesSize();
                InfoColorSamples();
                InvalidatePreview();
            }
        }
        break;
    }
    case kExport:
        // The name as it stands in its field, even when its own change
        // notice has not come yet.
        if (wxControl* edit = Item(kDocName)) {
            const std::string typed = colorationsdialog::EntryText(mItems, edit, 256);
            if (typed != mDocName) {
                mDocName = Names::CutName(typed, Names::kExportNameLimit);
                mAutoDocName = false;
            }
        }
        Export();
        break;
    case kDocName: {
        const std::string typed = colorationsdialog::EntryText(mItems, control, 256);
        if (typed != mDocName) {
            mDocName = Names::CutName(typed, Names::kExportNameLimit);
            mAutoDocName = false;
        }
        break;
    }
    case kMulticoloration:
        mSettings.multicoloration = mItems.GetBooleanValue(control) != 0;
        // A sheet with one coloration has one cell. When the grid already is one by one there is
        // nothing to rebuild and the timer is not started.
        if (!mSettings.multicoloration && (mSettings.samplesH != 1 || mSettings.samplesV != 1)) {
            mSettings.samplesH = mSettings.samplesV = 1;
            UpdateOrganizationStartTimer();
        }
        showSizes();
        enableGrid(mSettings.multicoloration);
        if (mAutoDocName)
            CalculateDocName();
        break;
    case kMultiple:
        mMultipleColorations = mItems.GetBooleanValue(control) != 0;
        // Choosing by hand needs a selected element and is off while the colorations are spread
        // automatically.
        for (long item : {kColorationPopup, kFollowing})
            if (wxControl* c = Item(item))
                mItems.Enable(c, !mMultipleColorations && mSelectedElement);
        if (mMultipleColorations) {
            // Drops the choices made cell by cell, so that the timed rebuild spreads the selected
            // colorations afresh.
            mSampleColorations.clear();
            UpdateOrganizationStartTimer();
        }
        UpdateExportModeInterface();
        break;
    case kExportModePopup:
        mExportMode = activeIndex(mItems, control);
        break;
    case kColorationPopup:
        if (mSelectedElement) {
            const int32_t entry = activeIndex(mItems, control);
            mSelectedElement->SetDataIndex(entry >= 2 ? entry - 2 : -1);
            if (entry >= 2 && mAutoDocName) {
                // The name is taken from mSampleColorations, so the new index has to be copied
                // back from the card first.
                UpdatePreviewSampleIndex();
                CalculateDocName();
            }
            sampleChange();
        }
        break;
    case kFollowing:
        followingSamples(activeIndex(mItems, Item(kColorationPopup)));
        sampleChange();
        break;
    default:
        break;
    }
    (void)R;
    SizeChanged();
}

// Takes messages from four sources: the two sub-dialogs while they run, the page setup popup and
// the card selector. The data pointers belong to the senders, so values are copied out; the
// selected element is the exception and is kept as a pointer until a deselect or a rebuild.
void MulticolorationPagSetupDialog::ListenToMessage(int32_t message, void* data)
{
    wxControl* popup = Item(kColorationPopup);
    wxControl* following = Item(kFollowing);
    switch (message) {
    case MulticolorationSampleSizeDialog::kMessage:
        if (const auto* values = static_cast<const MulticolorationSampleSizeDialog::TValues*>(data)) {
            // The nine settings; the sheet resolution is not read back.
            mSettings.sampleScale = values->scale;
            mSettings.sampleOriginHPos = values->originH;
            mSettings.sampleOriginVPos = values->originV;
            mSettings.sampleWidthSize = values->width;
            mSettings.sampleHeightSize = values->height;
            mSettings.sampleOriginHUnits = values->originHUnit;
            mSettings.sampleOriginVUnits = values->originVUnit;
            mSettings.sampleWidthUnits = values->widthUnit;
            mSettings.sampleHeightUnits = values->heightUnit;
            // Works in place, with the same settings as source and target, before the sizes are
            // used for any calculation.
            UMulticolorationPagSetupSettings::Clamp(mSettings, mSettings);
            colorSamplesRecalculation();
        }
        break;
    case MulticolorationColorSamplesOptionsDialog::kMessage:
        if (const auto* values = static_cast<const TMulticolorationPagSetupSettings*>(data)) {
            mSettings.exportSamples = values->exportSamples;
            mSettings.reserved = values->reserved;
            mSettings.scale = values->scale;
            mSettings.position = values->position;
            mSettings.justification = values->justification;
            mSettings.compactSamples = values->compactSamples;
            mSettings.backOutOfSamples = values->backOutOfSamples;
            colorSamplesRecalculation();
        }
        break;
    case kMsgPagSetup: {
        const auto* size = static_cast<const TPagSetupDefault*>(data);
        if (!size || !mListening)
            break;
        const double res = sheetResolution();
        // The preset is known by its title. Any other entry is a size of its own, converted from
        // its units to those of the sheet; the preset also brings the orientation of the export
        // setup, which is portrait when there is no setup.
        if (std::strncmp(size->title, mPresetPagSetup.title, sizeof size->title) != 0) {
            mSettings.adjustMode = true;
            mSettings.widthSize = UUnitConvert::Convert(size->widthSize, res, mDocumentInfo->width,
                                                        short(size->widthUnits), short(mSettings.widthUnits));
            mSettings.heightSize =
                UUnitConvert::Convert(size->heightSize, res, mDocumentInfo->height, short(size->heightUnits),
                                      short(mSettings.heightUnits));
        } else {
            mSettings.adjustMode = false;
            mSettings.widthSize = mPresetPagSetup.widthSize;
            mSettings.heightSize = mPresetPagSetup.heightSize;
            mSettings.horizontal = mPageSetup && mPageSetup->rotated;
            setRadio(mSettings.horizontal ? kLandscape : kPortrait,
                     mSettings.horizontal ? kPortrait : kLandscape);
        }
        // The card and the fields take the new size before the samples are fitted to it.
        giveCardSize();
        showSizes();
        fullRecalculation();
        break;
    }
    case CPICardSelectorComponent::kMsgSelect:
    case CPICardSelectorComponent::kMsgOpen:
        mSelectedElement = static_cast<CLayoutElement*>(data);
        if (mSelectedElement) {
            // Brings the popup in line with the element: index 3 selects entry 5, and -1 selects
            // entry 0. The selection is kept while the colorations are spread automatically, but
            // the two items stay disabled.
            const int32_t index = mSelectedElement->GetDataIndex();
            if (popup)
                SelectItemPopup(mItems, popup, index >= 0 ? index + 2 : 0);
            for (wxControl* c : {popup, following})
                if (c)
                    mItems.Enable(c, !mMultipleColorations);
            break;
        }
        // A selection message without an element means that nothing is selected and is treated as
        // a deselect.
        [[fallthrough]];
    case CPICardSelectorComponent::kMsgDeselect:
        mSelectedElement = nullptr;
        if (popup)
            SelectItemPopup(mItems, popup, 0);
        for (wxControl* c : {popup, following})
            if (c)
                mItems.Enable(c, false);
        break;
    default:
        break;
    }
}
