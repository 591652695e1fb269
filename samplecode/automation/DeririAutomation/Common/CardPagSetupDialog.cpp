/*
 * Runs the dialog that lays the selected colorations out on a card, previews the result and starts
 * the export. Init builds the card, its layer, the preview and the controls, and Destroy takes
 * them down in an order that respects the bare pointers between them. Notify turns user changes
 * into new card data, while ListenToMessage takes messages from the card selector and the channels
 * dialog. After a change to the card, the layer's space and profile are worked out first, because
 * the export mode controls and the info text are drawn from that result.
 */
#include "CardPagSetupDialog.h"

#include "CCardColorations.h"
#include "CLayoutEnvelopItem.h"
#include "CLayoutFilterRectItem.h"
#include "CPICardSelectorComponent.h"
#include "CPILayerCard.h"
#include "CPILayerFilterCTNR.h"
#include "CPILayerNColoration.h"
#include "CPIPreviewComponentCTNR.h"
#include "CStPrefFileXML.h"
#include "ColorationEnableChannelsDialog.h"
#include "ColorationsDialogFrame.h"
#include "ColorationsPrefKeys.h"
#include "GlobalsADMItem.h"
#include "NColoration.h"
#include "NColorationItem.h"
#include "NColorationMarked.h"
#include "NColorations.h"
#include "PSDocumentInfo.h"
#include "PagSetupExportModePopup.h"
#include "PagSetupExportNames.h"
#include "PagSetupExportSteps.h"
#include "PagSetupMarkedColorations.h"
#include "PopupPanes.h"
#include "PreviewGroups.h"
#include "PreviewPane.h"
#include "PushButtonPanes.h"
#include "TDocumentInfo.h"
#include "TExportColorationConfig.h"
#include "TogglePanes.h"
#include "UCard.h"
#include "UCardFile.h"
#include "UNColoration.h"
#include "UNavigationDialogs.h"
#include "UPopupMenu.h"
#include "UScale.h"
#include "UUnitConvert.h"
#include "qelADMList.h"

#include <qelsdk/PIUSuites.h>

#include <wx/control.h>
#include <wx/dialog.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>

namespace {

namespace Names = UPagSetupExportNames;
namespace Marked = UPagSetupMarkedColorations;

// Item numbers of the dialog resource; Notify compares the id of the changed control with them, so
// they must stay equal to those in the resource.
constexpr long kOK = 1, kCancel = 2, kGenerate = 3, kPreview = 4, kExportName = 12, kLoadCard = 13,
               kColorationPopup = 14, kCardTitle = 15, kCardSize = 16, kResolution = 17,
               kExportModePopup = 30, kEnableChannels = 31, kModeInfo = 32, kAlertIcon = 34, kProgress = 35,
               kMultiple = 36, kActivated = 99;
const int32 CardPagSetup_itemTab[1] = {12};
// StatusItems hands out this list, and Init gives mSavedStatus one place for each entry, so both
// follow when an item is added here.
const long CardPagSetup_itemStatus[8] = {1, 2, 3, 36, 30, 13, 14, 31};
const char* const kCardPathKey = "Card.ExportConfig.cardPath";
const char* const kOutputDepthKey = "Colorations.DefaultSettings.OutputDepth";

// Answers the zero-based active entry, or -1 when the popup is null, has no list or has no active
// entry.
int32_t activeIndex(qelADMItemSuite& items, wxControl* popup)
{
    qelADMList* list = popup ? items.GetList(popup) : nullptr;
    qelADMEntry* entry = list ? list->GetActiveEntry() : nullptr;
    return entry ? entry->GetIndex() : -1;
}

// The name as UTF-8 without the byte-order mark, ready for a popup or a file name. A null
// coloration is accepted.
std::string nameOf(NColoration* coloration)
{
    NString name;
    if (coloration)
        coloration->AttributeForKey("Name", name);
    return NString::RemoveBOMEncoding(name.Data(NString::kEncodingUTF8));
}

// Rounds to thousandths first and then to hundredths, so 0.3749999 becomes 0.375 and prints as
// "0.38", where one direct rounding would print "0.37".
std::string twoDecimals(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", std::round(value * 1000.0) / 1000.0);
    return text;
}

} // namespace

// The entry size given to mIndexes must match the int32_t that selectedAt reads each entry into.
CardPagSetupDialog::CardPagSetupDialog(qelADMDialogSuite5& dialogs)
    : PagSetupDialogShape(dialogs), mIndexes(ColorationsDialogFrame::Memory(), sizeof(int32_t))
{
}

CardPagSetupDialog::~CardPagSetupDialog() = default;

std::vector<long> CardPagSetupDialog::StatusItems() const
{
    return {std::begin(CardPagSetup_itemStatus), std::end(CardPagSetup_itemStatus)};
}

int32_t CardPagSetupDialog::selectedCount()
{
    return mIndexes.CountItems();
}

// Answers -1 for a position outside the selection. UpdateCardColorations relies on this: slots
// left over after the last selected coloration get -1, which stands for no coloration.
int32_t CardPagSetupDialog::selectedAt(int32_t position)
{
    int32_t index = -1;
    if (position >= 0 && position < selectedCount())
        mIndexes.GetItem(position, &index);
    return index;
}

// The width at the document's resolution, or at 72 when there is no document record; 0 without a
// card.
double CardPagSetupDialog::cardPixelWidth() const
{
    return mCard ? mCard->GetWidthPix(mDocumentInfo ? mDocumentInfo->resolution : 72, 1, 0) : 0;
}

double CardPagSetupDialog::cardPixelHeight() const
{
    return mCard ? mCard->GetHeightPix(mDocumentInfo ? mDocumentInfo->resolution : 72, 1, 0) : 0;
}

// Needs the document record and the colorations and answers -1 without them; much of the later
// code reads mDocumentInfo and mColorations unchecked and depends on this test. Failures of the
// host calls leave as a thrown int32_t, before the card or any control object has been made.
int CardPagSetupDialog::Init()
{
    if (!mDocumentInfo || !mColorations)
        return -1;
    const double resolution = mDocumentInfo->resolution;
    mExporting = false;
    mSelectedElement = nullptr;
    mColorationName.clear();
    char title[256] = {0};
    if (const int32_t code = PSGetDocumentTitle(title, sizeof title))
        throw code;
    mDocumentTitle = title;
    mDocumentIndex = PSGetDocumentIndexByName(title);
    if (mDocumentIndex < 0)
        throw int32_t(0x5061726D); // 'Parm'

    // The card comes before the stored path is looked at, since LoadCard and DefaultCard both work
    // on mCard without testing it.
    mCard = std::make_unique<CCardColorations>(ColorationsDialogFrame::Memory(), mColorations, nullptr);
    mCard->ShowEmptyArea(1);
    mCard->SetResolution(resolution);
    // Has to run before LoadCard, which turns mMarkedColorations into the containers the card file
    // is bound to.
    Marked::Make(*mColorations, mMarkedColorations);
    // mHiddenWasOn takes the state of the two filters here, and Destroy passes it to ShowFilters
    // with the same two indexes. The pair must stay matched, or the document's filters do not
    // return to their earlier state.
    if (mDocumentFilters) {
        mDocumentColorSpace = mDocumentFilters->GetColorSpace(mColorationFilterIndex);
        const int32_t hidden[2] = {mHiddenFilterIndex1, mHiddenFilterIndex2};
        Marked::HideFilters(*mDocumentFilters, hidden, mHiddenWasOn);
    }

    // The layer must exist before the first card is loaded, because CalculateLayerSpaceAndProfile
    // does nothing while the card or the layer is missing.
    mCardLayer = std::make_unique<CPILayerCard>(const_cast<PSChannelPortsSuite1*>(sPSChannelPorts.get()),
                                                ColorationsDialogFrame::Memory());
    mCardLayer->ListenToMessage(CPILayerCard::kMsgCard, mCard.get());
    qelTypes::TChannelMap map{};
    map.mode = 3;
    map.composite = 7;
    mFilterContainer =
        std::make_unique<CPILayerFilterCTNR>(const_cast<PSChannelPortsSuite1*>(sPSChannelPorts.get()),
                                             ColorationsDialogFrame::Memory(), &map, nullptr);
    mFilterContainer->AddFilter(mCardLayer.get());
    mCardLayer->Enable(1);

    // The stored path carries a byte-order mark, which is taken off before the file is opened. A
    // missing or empty path and a file that does not load both end in the default card. After a
    // failed load mCardPath still keeps the path, so OK stores it again.
    std::string stored;
    if (CStPrefFileXML::GetString(kCardPathKey, stored) && !stored.empty()) {
        mCardPath = NPath(NString(stored.c_str(), NString::kEncodingUTF8));
        if (LoadCard(NString::RemoveBOMEncoding(stored)) == 0)
            UpdateCardInfo();
        else
            DefaultCard();
    } else {
        mCardPath = NPath();
        DefaultCard();
    }
    int32_t depth = 8;
    // The depth is 8 when the settings hold no value for the key.
    mOutputDepth = CStPrefFileXML::GetInt32(kOutputDepthKey, &depth) ? depth : 8;

    wxDialog* dialog = GetDialogRef();
    StyleDialog();
    const ADMRGBColor back = *GlobalsADMItem::ColorPart(ColorationsDialogFrame::kBackColorPart);
    for (long id : {18L, 19L, 20L, 21L, 22L, 33L})
        if (wxControl* label = Item(id))
            mItems.SetJustify(label, 2);
    for (long id : {24L, 26L, 27L, 29L})
        if (wxControl* panel = Item(id))
            mItems.SetItemBackgroundColour(
                panel, *GlobalsADMItem::ColorPart(ColorationsDialogFrame::kSeparatorColorPart));

    // The name is built only now because loading a card sets mColorationName, which is part of it.
    // With the default card that part is still empty.
    mAutoName = true;
    UpdateExportDocName();

    // Entry 0 means no coloration, entry 1 is the separator, and coloration c sits at entry c + 2,
    // so coloration 3 is entry 5. Notify and ListenToMessage convert with the same 2, so an entry
    // added in front of the list means changing them too. The popup stays disabled until an
    // element of the card is selected.
    if (wxControl* popup = Item(kColorationPopup)) {
        AddItemPopup(mItems, popup, String(16040).c_str(), -1);
        AddSeparatorPopup(mItems, popup, -1);
        for (int c = 0; c < mColorations->Size(); ++c)
            AddItemPopup(mItems, popup, nameOf(mColorations->GetAt(unsigned(c))).c_str(), -1);
        SelectItemPopup(mItems, popup, 0);
        mColorationPopup = std::make_unique<PopupPane>(mItems, popup, 0);
        mItems.Enable(popup, false);
    }
    // Several colorations on the card is the starting state when more than one is selected, and
    // the box can be changed only in that case.
    mMultiple = selectedCount() > 1;
    if (wxControl* box = Item(kMultiple)) {
        mMultipleCheckBox = std::make_unique<CheckBoxPane>(mItems, box, mMultiple);
        mItems.SetBooleanValue(box, mMultiple);
        mItems.Enable(box, selectedCount() > 1);
    }
    fillExportModes();

    mComponentContainer = std::make_unique<CPIPreviewComponentCTNR>(ColorationsDialogFrame::Memory());
    mCardSelector = std::make_unique<CPICardSelectorComponent>(ColorationsDialogFrame::Memory());
    mCardSelector->SetLayerFilter(mCardLayer.get());
    mCardSelector->SetColor(CPIPreviewADM::TRGB16{mGuidesColor[0], mGuidesColor[1], mGuidesColor[2]});
    // The link goes both ways: the selector reports selections to the dialog, and the dialog sends
    // it kMsgDeselect when the card is replaced. Destroy undoes both directions.
    mCardSelector->AddListener(this);
    AddListener(mCardSelector.get());
    mComponentContainer->AddComponent(mCardSelector.get(), 1, 1);
    if (Item(kPreview)) {
        // Skins 2 and 3 take the zoom button's pictures from a set numbered 1000 higher, for
        // example 17127 instead of 16127.
        const long skin = GlobalsADMItem::Skin() == 2 || GlobalsADMItem::Skin() == 3 ? 1000 : 0;
        TPictureMenuButtonParams zoom{Item(11), 16127 + skin, 16128 + skin, 16129 + skin, nullptr};
        qelTypes::TChannelMap documentMap{};
        documentMap.mode = mDocumentColorSpace == 2 ? 4 : mDocumentColorSpace == 3 ? 9 : 3;
        documentMap.composite = mDocumentColorSpace == 2 ? 15 : 7;
        // The rectangle is ordered top, left, bottom, right, so the height comes before the width.
        const qelTypes::VRect layer{0, 0, int32_t(cardPixelHeight()), int32_t(cardPixelWidth())};
        char noProfile[1] = {0};
        // The group receives bare pointers to the filter and component containers, so both are
        // made before it and released after it.
        mPreviewGroup = std::make_unique<PreviewGroup3>(
            mItems, this, Item(kPreview), Item(5), Item(6), Item(7), Item(kProgress), &zoom, Item(8), Item(9),
            Item(10), layer, &documentMap, documentMap.mode, noProfile, cardPixelWidth(), cardPixelHeight(),
            resolution, &documentMap, mDraw, 3, mFilterContainer.get(), mComponentContainer.get());
        if (PreviewPane* pane = mPreviewGroup->GetPreviewPane())
            pane->SetDrawTileEnable(0);
        AddListener(mPreviewGroup.get());
    }
    if (wxControl* progress = Item(kProgress))
        mItems.Show(progress, false);

    Suite().SetCancelItemID(dialog, kCancel);
    mOKButton = std::make_unique<PushButtonPane>(mItems, Item(kOK));
    mCancelButton = std::make_unique<PushButtonPane>(mItems, Item(kCancel));
    mGenerateButton = std::make_unique<PushButtonPane>(mItems, Item(kGenerate));
    mLoadCardButton = std::make_unique<PushButtonPane>(mItems, Item(kLoadCard));
    mEnableChannelsButton = std::make_unique<PushButtonPane>(mItems, Item(kEnableChannels));
    if (wxControl* button = Item(kEnableChannels))
        mItems.Enable(button, false);

    // The same three steps already ran while the card was loaded, but before fillExportModes.
    // UpdateExportModeInterface returns at once while the popup has no entries, so they are
    // repeated now that the controls are ready.
    CalculateLayerSpaceAndProfile();
    UpdateExportModeInterface();
    InfoColorProfile();
    if (wxControl* item = Item(kActivated))
        mItems.Activate(item, true);
    Suite().SetTabOrder(dialog, CardPagSetup_itemTab, 1);
    mSavedStatus.assign(std::size(CardPagSetup_itemStatus), 0);
    Suite().SetDialogBackgroundColour(dialog, back);
    return PagSetupDialogShape::Init();
}

// The listener links are cut while both ends still exist. The preview group goes before the
// containers it draws from, the filter container before the layer added to it, and the layer
// before the card whose pointer it was handed. Pointers are tested or simply reset, so parts that
// Init did not make cause no trouble here.
void CardPagSetupDialog::Destroy()
{
    PagSetupDialogShape::Destroy();
    if (mCardSelector) {
        mCardSelector->RemoveListener(this);
        RemoveListener(mCardSelector.get());
    }
    if (mPreviewGroup)
        RemoveListener(mPreviewGroup.get());
    mPreviewGroup.reset();
    mOKButton.reset();
    mCancelButton.reset();
    mGenerateButton.reset();
    mLoadCardButton.reset();
    mEnableChannelsButton.reset();
    mColorationPopup.reset();
    mExportModePopup.reset();
    mMultipleCheckBox.reset();
    mComponentContainer.reset();
    mCardSelector.reset();
    mFilterContainer.reset();
    mCardLayer.reset();
    mCard.reset();
    mMarkedColorations.clear();
    if (mDocumentFilters) {
        const int32_t hidden[2] = {mHiddenFilterIndex1, mHiddenFilterIndex2};
        Marked::ShowFilters(*mDocumentFilters, hidden, mHiddenWasOn);
    }
}

bool CardPagSetupDialog::PreviewBusy()
{
    return mFilterContainer && mFilterContainer->IsBusy();
}

// Overwrites both mExportName and the text field without looking at mAutoName. Callers test that
// flag first, so that a name typed by the user is kept.
void CardPagSetupDialog::UpdateExportDocName()
{
    // The host's title comes with the byte-order mark; names are plain UTF-8.
    mExportName =
        Names::ExportDocName(NString::RemoveBOMEncoding(mDocumentTitle), mColorationName, String(16070));
    if (wxControl* edit = Item(kExportName))
        mItems.SetText(edit, mExportName.c_str());
}

// Compares the field with mExportName, so text the dialog wrote itself does not count as typed. A
// real difference turns mAutoName off, and later card or coloration changes then leave the name
// alone until Init runs again. The typed name is cut to kExportNameLimit in mExportName, while the
// field keeps its text.
void CardPagSetupDialog::TakeTypedExportName()
{
    wxControl* edit = Item(kExportName);
    if (!edit)
        return;
    const std::string typed = colorationsdialog::EntryText(mItems, edit, 256);
    if (typed != mExportName) {
        mExportName = Names::CutName(typed, Names::kExportNameLimit);
        mAutoName = false;
    }
}

// An index outside the colorations, such as -1, gives an empty name.
void CardPagSetupDialog::UpdateColorationName(int32_t index)
{
    mColorationName =
        index >= 0 && index < mColorations->Size() ? nameOf(mColorations->GetAt(unsigned(index))) : "";
}

// Deals the selected colorations out to the card's slots, beginning at position, and answers the
// number of slots. The position is moved on by the same number, so a caller can fill a further
// card from where this one stopped. With colorations 5 and 8 selected, position 0 and three slots,
// the slots get 5, 8 and -1, position becomes 3 and the answer is 3. Without a card the answer is
// 0 and position is unchanged.
int32_t CardPagSetupDialog::UpdateCardColorations(int32_t& position)
{
    if (!mCard)
        return 0;
    const double resolution = mDocumentInfo->resolution;
    // Filter rectangles are queued before the layouts, so they receive the first colorations of
    // the selection.
    std::deque<CLayoutElement*> queue;
    for (CLayoutFilterRectItem* item : mCard->GetFilterRects()) {
        item->SetResolution(resolution);
        queue.push_back(item);
    }
    for (CLayoutElement* element : mCard->GetLayouts()) {
        element->SetResolution(resolution);
        if (auto* envelop = dynamic_cast<CLayoutEnvelopItem*>(element))
            envelop->SetCompact(1);
        queue.push_back(element);
    }
    // -2 marks that no slot has been filled yet; -1 would not do, since selectedAt answers it for
    // a slot without a coloration.
    int32_t count = 0, first = -2;
    while (!queue.empty()) {
        CLayoutElement* element = queue.front();
        const int32_t index = selectedAt(position);
        if (first == -2)
            first = index;
        // An element and those it links to count as one slot: they leave the queue together, and
        // the linked ones use up no coloration of their own. The element is in its own list, so
        // each round removes at least the front of the queue and the loop ends.
        std::vector<CLayoutElement*> linked{element};
        element->SetDataIndex(index);
        if (CList* links = element->GetLinkDataIndexList())
            for (int l = 0; l < links->CountItems(); ++l) {
                CLayoutElement* other = nullptr;
                if (links->GetItem(l, &other) && other)
                    linked.push_back(other);
            }
        for (CLayoutElement* done : linked)
            std::erase(queue, done);
        ++position;
        ++count;
    }
    mCardFilled = true;
    CalculateLayerSpaceAndProfile();
    UpdateExportModeInterface();
    InfoColorProfile();
    // When the first slot got no coloration, the name of coloration 0 is used.
    UpdateColorationName(first >= 0 ? first : 0);
    return count;
}

// Hands over mExportImageMode, mLayerProfileName and mProfileAlert to be set from the card's
// present contents. UpdateExportModeInterface and InfoColorProfile read the first two, so this has
// to run before them.
void CardPagSetupDialog::CalculateLayerSpaceAndProfile()
{
    if (mCard && mCardLayer)
        UPagSetupExportSteps::LayerSpaceAndProfile(mCard.get(), mColorations, *mCardLayer, mExportImageMode,
                                                   mLayerProfileName, mProfileAlert);
}

// Checks the whole selection, in its order, against the number of slots on one card, and not just
// the colorations on the card now shown. mSlotsPerCard must therefore be up to date.
// UpdateExportModeInterface treats the answer 2 as a selection that cannot be exported.
int32_t CardPagSetupDialog::VerifyAllSpaceAndProfile()
{
    std::vector<int32_t> selected;
    for (int32_t p = 0; p < selectedCount(); ++p)
        selected.push_back(selectedAt(p));
    return UPagSetupExportSteps::VerifySpaceAndProfile(selected, mSlotsPerCard, mColorations);
}

// Leaves the controls untouched during an export and while the popup has no entries. The popup and
// the Generate button are disabled when the card has no usable image mode (-1) or when a multiple
// selection fails its check.
void CardPagSetupDialog::UpdateExportModeInterface()
{
    wxControl* popup = Item(kExportModePopup);
    qelADMList* list = popup ? mItems.GetList(popup) : nullptr;
    if (mExporting || !list || list->NumberOfEntries() == 0)
        return;
    wxControl* generate = Item(kGenerate);
    if (mExportImageMode == -1 || (mMultiple && VerifyAllSpaceAndProfile() == 2)) {
        UPagSetupExportModePopup::Disable(mItems, popup, generate);
        return;
    }
    // Image mode 7 sets the flag by itself. Otherwise, with several colorations, one selected
    // coloration with its ink setting enabled is enough, and the search stops there. Indexes
    // outside the colorations are passed over.
    bool ripOnly = mExportImageMode == 7;
    if (!ripOnly && mMultiple)
        for (int32_t p = 0; p < selectedCount() && !ripOnly; ++p) {
            const int32_t index = selectedAt(p);
            NColoration* c =
                index >= 0 && index < mColorations->Size() ? mColorations->GetAt(unsigned(index)) : nullptr;
            ripOnly = c && c->InkSetting().IsEnable();
        }
    UPagSetupExportModePopup::Update(mItems, popup, generate, ripOnly, mExportMode);
}

// Shows the mode's label, a hyphen and the profile name, with String(16205) in place of an empty
// profile name. Image mode -1 shows String(17063) alone, and a mode without a label here leaves
// just the hyphen in front of the profile.
void CardPagSetupDialog::InfoColorProfile()
{
    std::string text;
    if (mExportImageMode == -1) {
        text = String(17063);
    } else {
        const long label = mExportImageMode == 3   ? 17068
                           : mExportImageMode == 4 ? 17069
                           : mExportImageMode == 7 ? 17072
                           : mExportImageMode == 9 ? 17074
                                                   : 0;
        text = (label ? String(label) : std::string()) + "-";
        if (!mLayerProfileName.empty())
            text += mLayerProfileName;
        else
            text += String(16205);
    }
    if (wxControl* info = Item(kModeInfo))
        mItems.SetText(info, text.c_str());
    if (wxControl* icon = Item(kAlertIcon))
        mItems.Invalidate(icon);
}

void CardPagSetupDialog::UpdateCardInfo()
{
    if (!mCard)
        return;
    const double resolution = mDocumentInfo->resolution;
    char title[256] = {0};
    mCard->GetTitle(title, sizeof title);
    if (wxControl* item = Item(kCardTitle))
        mItems.SetText(item, title);
    // Unit 1 is the points the card measures in and unit 3 the millimetres shown, so a card about
    // 595.28 points wide reads 210.00.
    const double width = UUnitConvert::Convert(mCard->GetWidthPt(1), resolution, mDocumentInfo->width, 1, 3);
    const double height =
        UUnitConvert::Convert(mCard->GetHeightPt(1), resolution, mDocumentInfo->height, 1, 3);
    if (wxControl* item = Item(kCardSize))
        mItems.SetText(item, (twoDecimals(width) + " x " + twoDecimals(height) + " mm").c_str());
    if (wxControl* item = Item(kResolution))
        mItems.SetText(item, (twoDecimals(resolution) + " " + String(17010)).c_str());
}

// Marks only the view of this dialog's preview pane as dirty. The view number is passed by address
// and lives no longer than this call.
void CardPagSetupDialog::InvalidatePreview()
{
    if (!mPreviewGroup || !mCardLayer)
        return;
    if (PreviewPane* pane = mPreviewGroup->GetPreviewPane()) {
        int32_t view = pane->GetViewID();
        mCardLayer->ListenToMessage(CPILayerCard::kMsgDirtyView, &view);
    }
}

// Empties the card and makes it an A4 sheet, 210 by 297 millimetres, stored in points. mCard must
// exist. The size is set after Reset so that Reset cannot undo it.
void CardPagSetupDialog::DefaultCard()
{
    const double resolution = mDocumentInfo->resolution;
    mCard->Empty();
    mCard->Reset();
    mCard->SetTitle("");
    mCard->SetWidthPt(UUnitConvert::Convert(210, resolution, mDocumentInfo->width, 3, 1), 1);
    mCard->SetHeightPt(UUnitConvert::Convert(297, resolution, mDocumentInfo->height, 3, 1), 1);
    mCardFilled = false;
    CalculateLayerSpaceAndProfile();
    UpdateExportModeInterface();
    InfoColorProfile();
    BroadcastMessage(CPICardSelectorComponent::kMsgDeselect, nullptr);
}

// Reads a card file into the existing card and, when that succeeds, fills it from the start of the
// selection. Answers the reader's result, 0 for success; the caller updates the path, the texts
// and the preview.
int16_t CardPagSetupDialog::LoadCard(const std::string& path)
{
    const double resolution = mDocumentInfo->resolution;
    UCardFile::TBindings bindings;
    bindings.filterData = mColorations;
    bindings.filters = mDocumentFilters;
    bindings.filterIndex = mColorationFilterIndex;
    // Static because the bindings carry its address: the containers outlive this call, but each
    // load fills the same object anew.
    static CLayoutEnvelopItem::TContainer containers;
    Marked::Containers(mMarkedColorations, containers);
    bindings.layoutData = &containers;
    bindings.layer = mLayoutLayer;
    bindings.filler = mLayoutFillData;
    // The file is read at 72; UpdateCardColorations then gives the filter rectangles and layouts
    // the document's resolution.
    bindings.resolution = 72;
    if (mPageSetup) {
        const TExportColorationConfig& p = *mPageSetup;
        const auto px = [&](double v, double reference, int32_t unit) {
            return std::lround(UUnitConvert::Convert(v, resolution, reference, short(unit), 0));
        };
        // The offsets as the page record's owner measures them: the left one
        // against the document's height, the top one against its width.
        const long left = px(p.x, mDocumentInfo->height, p.unitX);
        const long top = px(p.y, mDocumentInfo->width, p.unitY);
        long width = px(p.width, mDocumentInfo->width, p.unitWidth);
        long height = px(p.height, mDocumentInfo->height, p.unitHeight);
        // Rotation swaps the two sides and leaves the offsets alone. With left 10, top 20, width
        // 100 and height 50, a rotated page gives top 20, left 10, bottom 120, right 60.
        if (p.rotated)
            std::swap(width, height);
        bindings.selection =
            qelTypes::VRect{int32_t(top), int32_t(left), int32_t(top + height), int32_t(left + width)};
    } else {
        bindings.selection =
            qelTypes::VRect{0, 0, int32_t(mDocumentInfo->height), int32_t(mDocumentInfo->width)};
    }
    const int16_t result =
        UCardFile::ReadFile(ColorationsDialogFrame::Memory(), mCard.get(), path.c_str(), bindings);
    if (result == 0) {
        int32_t position = 0;
        mSlotsPerCard = UpdateCardColorations(position);
    }
    // Sent after a failed read as well: the reader worked on the live card, so an element selected
    // before cannot be relied on.
    BroadcastMessage(CPICardSelectorComponent::kMsgDeselect, nullptr);
    return result;
}

// The common ending of a card or coloration change. The space and profile come first because the
// next two steps read them, and the preview is redrawn last, from the finished state.
void CardPagSetupDialog::afterChange()
{
    CalculateLayerSpaceAndProfile();
    UpdateExportModeInterface();
    InfoColorProfile();
    InvalidatePreview();
}

// Handles two notices: when the window appears, the export name gets the focus with its text
// selected; when the user changes a control, the control's id chooses the action. Other notices
// are ignored.
void CardPagSetupDialog::Notify(qelADMNotifier* notifier)
{
    if (IsNotifier(notifier, "ADM Show Window Notifier")) {
        if (wxControl* edit = Item(kExportName)) {
            mItems.Activate(edit, true);
            mItems.SelectAll(edit);
        }
        return;
    }
    if (!IsNotifier(notifier, "ADM User Changed Notifier"))
        return;
    const long id = ItemID(notifier->control);
    switch (id) {
    case kOK:
        // The card path and the export mode are stored only on OK, so Cancel leaves the settings
        // as they were. Without a path the key is removed, and the next Init starts with the
        // default card.
        if (mCardPath.Data().empty())
            CStPrefFileXML::RemoveKey(kCardPathKey);
        else
            CStPrefFileXML::SetString(kCardPathKey, mCardPath.DataBOM(NString::kEncodingUTF8));
        storeExportMode();
        End(kOK);
        break;
    case kCancel:
        End(kCancel);
        break;
    case kGenerate:
        // The name as it stands in its field, even when its own change
        // notice has not come yet.
        TakeTypedExportName();
        Generate();
        break;
    case kExportName:
        TakeTypedExportName();
        break;
    case kLoadCard: {
        std::string path;
        const std::vector<std::string> types{"crd"};
        // A cancelled choice or a card that does not load leaves mCardPath, the card texts and the
        // export name as they were. LoadCard may have changed mColorationName, which is why an
        // automatic name is rebuilt.
        if (CustomGetFileExtDlg(GetDialogRef(), path, &types, "", "", "") == 0 && !path.empty() &&
            LoadCard(path) == 0) {
            mCardPath = NPath(NString(path.c_str(), NString::kEncodingUTF8));
            UpdateCardInfo();
            if (mAutoName)
                UpdateExportDocName();
            afterChange();
        }
        break;
    }
    case kColorationPopup:
        if (mSelectedElement) {
            const int32_t entry = activeIndex(mItems, notifier->control);
            // Reverses the popup's layout: entry 5 is coloration 3, while entry 0 or no active
            // entry gives -1, which takes the coloration off the element. Then the channels button
            // is disabled and the last coloration name stays in use.
            const int32_t index = entry > 0 ? entry - 2 : -1;
            mSelectedElement->SetDataIndex(index);
            if (wxControl* button = Item(kEnableChannels))
                mItems.Enable(button, entry > 0);
            if (entry > 0) {
                UpdateColorationName(index);
                if (mAutoName)
                    UpdateExportDocName();
            }
            afterChange();
        }
        break;
    case kExportModePopup:
        mExportMode = activeIndex(mItems, notifier->control);
        break;
    case kEnableChannels:
        if (mSelectedElement) {
            const int32_t index = mSelectedElement->GetDataIndex();
            if (index >= 0 && index < mColorations->Size()) {
                // Changes made while this dialog is open arrive through ListenToMessage as
                // kMsgChanged. When it closes with anything but 1, the preview is redrawn once
                // more here.
                ColorationEnableChannelsDialog enable(Suite(), mItems);
                enable.colorations = mColorations;
                enable.coloration = mColorations->GetAt(unsigned(index));
                enable.AddListener(this);
                if (enable.Run(Plugin(), ColorationEnableChannelsDialog::kResourceID, GetDialogRef()) != 1)
                    InvalidatePreview();
            }
        }
        break;
    case kMultiple:
        mMultiple = mItems.GetBooleanValue(notifier->control) != 0;
        if (wxControl* popup = Item(kColorationPopup))
            mItems.Enable(popup, !mMultiple && mSelectedElement);
        // Switching to several colorations deals them out again from the first one, replacing
        // choices made by hand for single elements. Switching back leaves the card as it is and
        // lets the popup work on the selected element again.
        if (mMultiple) {
            int32_t position = 0;
            mSlotsPerCard = UpdateCardColorations(position);
            InvalidatePreview();
        }
        UpdateExportModeInterface();
        break;
    default:
        break;
    }
    SizeChanged();
}

// For a selection the data must have been sent as a CLayoutElement pointer, because the cast from
// void* cannot adjust a pointer to another class. A selection with null data falls through and is
// treated as a deselection.
void CardPagSetupDialog::ListenToMessage(int32_t message, void* data)
{
    wxControl* popup = Item(kColorationPopup);
    wxControl* button = Item(kEnableChannels);
    switch (message) {
    case ColorationEnableChannelsDialog::kMsgChanged:
        // The card and its layer are marked dirty before the preview is invalidated, so the redraw
        // does not reuse what they held from before the channel change.
        if (mCard)
            mCard->Dirty(1);
        if (mCardLayer)
            mCardLayer->Dirty(1, nullptr);
        InvalidatePreview();
        break;
    case CPICardSelectorComponent::kMsgSelect:
    case CPICardSelectorComponent::kMsgOpen:
        mSelectedElement = static_cast<CLayoutElement*>(data);
        if (mSelectedElement) {
            const int32_t index = mSelectedElement->GetDataIndex();
            // The same shift by 2 as in Init: data index 3 selects entry 5, and an element without
            // a coloration (-1) selects entry 0, which also keeps the channels button disabled.
            const int32_t entry = index >= 0 ? index + 2 : 0;
            if (popup) {
                SelectItemPopup(mItems, popup, entry);
                mItems.Enable(popup, !mMultiple);
            }
            if (button)
                mItems.Enable(button, entry != 0);
            break;
        }
        [[fallthrough]];
    case CPICardSelectorComponent::kMsgDeselect:
        // The pointer is cleared along with the controls, so Notify no longer changes an element
        // that may have gone with its card.
        mSelectedElement = nullptr;
        if (popup) {
            SelectItemPopup(mItems, popup, 0);
            mItems.Enable(popup, false);
        }
        if (button)
            mItems.Enable(button, false);
        break;
    default:
        break;
    }
}
