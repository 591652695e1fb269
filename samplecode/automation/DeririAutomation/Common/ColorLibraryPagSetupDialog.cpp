/*
 * Runs the page set-up dialog for samples of a colour library, with a live preview. Init reads the
 * document, the library and the stored preferences, then builds the layout layer, the filter
 * container around it and the preview on top; Destroy takes them down from the top. Notify changes
 * one setting at a time and then brings the dependent values up to date in a fixed order: scale,
 * page range, information texts, preview. Page sizes are held both in the user's units and in
 * pixels, and the page geometry works from the pixels. The global properties are replaced while
 * the dialog is open and put back by Destroy.
 */
#include "ColorLibraryPagSetupDialog.h"

#include "CColorLibraryProperties.h"
#include "CLayout.h"
#include "CPILayerFilterCTNR.h"
#include "CPILayerLayout.h"
#include "CStPrefColorSettings.h"
#include "CStPrefFileXML.h"
#include "CStProperties.h"
#include "CVDBMarked.h"
#include "ColorationsDialogFrame.h"
#include "ColorationsGlobals.h"
#include "GlobalsADMItem.h"
#include "PSDocumentInfo.h"
#include "PagSetupExportSteps.h"
#include "PopupPagSetupPane.h"
#include "PopupPanes.h"
#include "PreviewGroups.h"
#include "PreviewPane.h"
#include "PushButtonPanes.h"
#include "TPagSetupDefault.h"
#include "TogglePanes.h"
#include "UPopupMenu.h"
#include "UScale.h"
#include "UStr255.h"
#include "UUnitConvert.h"
#include "UVDBTable_v3.h"
#include "qelADMList.h"

#include <qelsdk/PIUSuites.h>

#include <wx/control.h>
#include <wx/dialog.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr long kOK = 1, kCancel = 2, kPagSetupPopup = 3, kWidth = 4, kHeight = 5, kResolution = 6,
               kWidthUnits = 7, kHeightUnits = 8, kResUnits = 9, kLandscape = 10, kPortrait = 11,
               kSamplesH = 17, kSamplesV = 18, kDirectionOn = 19, kDirectionOff = 20, kScaleField = 21,
               kScaleAuto = 22, kAllPages = 28, kPageRange = 29, kFirstPage = 30, kLastPage = 31,
               kPageCount = 41, kRecords = 42, kBodySize = 43, kPreview = 48, kGenerate = 56, kPrint = 57,
               kSaveToDisk = 59, kFitCells = 60, kProfileText = 61, kProgress = 63, kActivated = 99;
// Travels both ways between the dialog and the page size popup, each time with a TPagSetupDefault
// as data.
constexpr int32_t kMsgPagSetup = 18201;
constexpr int32_t kParm = 0x5061726D;
// In pixels per inch; setResolutionLimits converts it when the field shows pixels per centimetre.
constexpr double kMaxResolution = 30000;
// The tab order. Init passes the length 8 as a literal, so a change in the number of items has to
// be made there as well.
const int32 ColorLibraryPagSetup_itemTab[8] = {4, 5, 6, 17, 18, 21, 30, 31};
// Init gives mSavedStatus one slot for each entry of this table, and StatusItems hands out the
// same list.
const long ColorLibraryPagSetup_itemStatus[25] = {1,  2,  56, 57, 59, 3,  4,  5,  6,  7,  8,  9, 10,
                                                  11, 18, 17, 19, 20, 21, 22, 60, 28, 29, 30, 31};
const std::string kPrefix = "ColorLib.Library.ExportSamples.";
// Lies outside kPrefix because it is a general default: readPreferences reads it, writePreferences
// does not store it.
const char* const kOutputDepthKey = "Colorations.DefaultSettings.OutputDepth";

std::string key(const char* name)
{
    return kPrefix + name;
}

// Gives -1 when the popup, its list or an active entry is lacking; the unit cases in Notify take a
// negative index as no change.
int32_t activeIndex(qelADMItemSuite& items, wxControl* popup)
{
    qelADMList* list = popup ? items.GetList(popup) : nullptr;
    qelADMEntry* entry = list ? list->GetActiveEntry() : nullptr;
    return entry ? entry->GetIndex() : -1;
}

// A number typed in a range field; 0 for an empty or unreadable text.
int32_t fieldNumber(qelADMItemSuite& items, wxControl* item)
{
    char text[32] = {0};
    items.GetText(item, text, sizeof text);
    // strtol stops at the first byte that is no digit, so a leading byte order mark would turn a
    // typed 12 into 0.
    const char* digits = std::strncmp(text, "\xEF\xBB\xBF", 3) == 0 ? text + 3 : text;
    return int32_t(std::strtol(digits, nullptr, 10));
}

} // namespace

ColorLibraryPagSetupDialog::ColorLibraryPagSetupDialog(qelADMDialogSuite5& dialogs)
    : PagSetupDialogShape(dialogs)
{
}

// Defined here, where the headers above make the classes behind the unique_ptr members complete,
// which their deletion needs.
ColorLibraryPagSetupDialog::~ColorLibraryPagSetupDialog() = default;

std::vector<long> ColorLibraryPagSetupDialog::StatusItems() const
{
    return {std::begin(ColorLibraryPagSetup_itemStatus), std::end(ColorLibraryPagSetup_itemStatus)};
}

// False before Init has made the container and again after Destroy has released it.
bool ColorLibraryPagSetupDialog::PreviewBusy()
{
    return mFilterContainer && mFilterContainer->IsBusy();
}

// Unit 1 is pixels per centimetre, so 118.11 gives about 300. The conversions and layout
// measurements take the per inch value, whichever unit the field shows.
double ColorLibraryPagSetupDialog::perInch() const
{
    return mDocResUnits == 1 ? mDocResolution * 2.54 : mDocResolution;
}

// Cuts off the fraction: 297 mm at 300 per inch is 3507.87 and becomes 3507. The test stands
// before the cast because casting a NaN or a value too large for int32_t is undefined; such sizes
// give 0, and negative ones are raised to 0.
int32_t ColorLibraryPagSetupDialog::toPixels(double size, int32_t unit) const
{
    const double pixels = UUnitConvert::Convert(size, perInch(), 0, short(unit), 0);
    return std::isfinite(pixels) && pixels < 2147483647.0 ? std::max(int32_t(0), int32_t(pixels)) : 0;
}

// The stored pixels describe the upright page, and landscape swaps them only on reading. A page of
// 3507 by 4960 is thus 4960 wide when horizontal, while the size fields keep their values.
int32_t ColorLibraryPagSetupDialog::PageWidth() const
{
    return mDocHorizontal ? mDocHeightPixels : mDocWidthPixels;
}

int32_t ColorLibraryPagSetupDialog::PageHeight() const
{
    return mDocHorizontal ? mDocWidthPixels : mDocHeightPixels;
}

// Measures the parts of the layout unscaled; callers apply mScale themselves. A part the layout
// does not have keeps the structure's default, as does everything when there is no layout.
TColorLibraryLayoutSizes ColorLibraryPagSetupDialog::layoutSizes() const
{
    TColorLibraryLayoutSizes sizes;
    if (!mLayout)
        return sizes;
    qelTypes::VRect header{}, rules{}, body{};
    mLayout->GetBoundsPix(true, 1, 1, perInch(), 1.0, &header, &rules, &body);
    if (mLayout->HasHeader()) {
        sizes.headerWidth = header.right - header.left;
        sizes.headerHeight = header.bottom - header.top;
    }
    if (mLayout->HasRules())
        sizes.rulesHeight = rules.bottom - rules.top;
    if (mLayout->HasBody()) {
        sizes.bodyWidth = body.right - body.left;
        sizes.bodyHeight = body.bottom - body.top;
    }
    return sizes;
}

// Finds the scale for the given numbers of cells; CalculateSamples goes the other way and finds
// the numbers of cells for the given scale.
double ColorLibraryPagSetupDialog::CalculateFactor(double* composedHeight) const
{
    return UColorLibraryPageGeometry::FittingFactor(layoutSizes(), mSamplesH, mSamplesV, PageWidth(),
                                                    PageHeight(), composedHeight);
}

// The results may go straight into mSamplesH and mSamplesV, since the calculation reads the scale
// and the page but not the old numbers.
void ColorLibraryPagSetupDialog::CalculateSamples(int32_t& across, int32_t& down) const
{
    UColorLibraryPageGeometry::FittedSamples(layoutSizes(), mScale, PageWidth(), PageHeight(), across, down);
}

// Changes mRange in place from the record count and the cells across and down. It has to run again
// after either changes and before mRange.count is shown.
int32_t ColorLibraryPagSetupDialog::CalculatePageRange()
{
    UColorLibraryPageGeometry::PageRange(mRecordCount, mSamplesH, mSamplesV, mRange);
    return mRange.count;
}

// The fraction is cut off: a body 301 pixels wide at scale 0.5 gives 150.
int32_t ColorLibraryPagSetupDialog::CalculateBodyWidth() const
{
    return int32_t(layoutSizes().bodyWidth * mScale);
}

int32_t ColorLibraryPagSetupDialog::CalculateBodyHeight() const
{
    return int32_t(layoutSizes().bodyHeight * mScale);
}

// The field shows percent while mScale is a factor, so 0.75 appears as 75.
void ColorLibraryPagSetupDialog::UpdateScale()
{
    if (wxControl* field = Item(kScaleField))
        mItems.SetFloatValue(field, float(100.0 * (mScaleAuto ? CalculateFactor() : mScale)));
}

// Does nothing when the scale is set by hand. It has to run before UpdateInfo and UpdatePreview,
// because both read mScale.
void ColorLibraryPagSetupDialog::refit()
{
    if (mScaleAuto) {
        mScale = CalculateFactor();
        UpdateScale();
    }
}

// Recalculates the range, then corrects a typed page number that falls outside it. An empty field
// reads as 0 and is left alone, so the user can clear it and type anew. With 5 pages, a last page
// typed as 9 is replaced by mRange.end as the recalculation left it. When all pages are chosen
// there is nothing to correct.
void ColorLibraryPagSetupDialog::UpdatePageRange()
{
    CalculatePageRange();
    if (mRange.all)
        return;
    const auto show = [this](wxControl* item, int32_t value) {
        mItems.SetText(item, std::to_string(value).c_str());
    };
    if (wxControl* first = Item(kFirstPage)) {
        const int32_t typed = fieldNumber(mItems, first);
        if (typed != 0 && typed > mRange.end)
            show(first, mRange.start);
    }
    if (wxControl* last = Item(kLastPage)) {
        const int32_t typed = fieldNumber(mItems, last);
        if (typed != 0 && (typed < mRange.start || typed > mRange.count))
            show(last, mRange.end);
    }
}

void ColorLibraryPagSetupDialog::UpdateInfo()
{
    if (wxControl* item = Item(kPageCount))
        mItems.SetIntValue(item, mRange.count);
    if (wxControl* item = Item(kRecords))
        mItems.SetIntValue(item, mRecordCount);
    // DoubleToString writes a Pascal string: the first byte is the length and the characters
    // follow it. For example, 300 pixels at 300 per inch are 25.4 mm.
    const auto mm = [this](int32_t pixels) {
        unsigned char text[256] = {0};
        UStr255::DoubleToString(text, UUnitConvert::Convert(pixels, perInch(), 0, 0, 3), 2);
        return std::string(reinterpret_cast<char*>(text + 1), text[0]);
    };
    if (wxControl* item = Item(kBodySize))
        mItems.SetText(item, (mm(CalculateBodyWidth()) + " x " + mm(CalculateBodyHeight()) + " mm").c_str());
}

// The library's own profile name comes first. Without one the text is a label with the working
// profile for the library's colour space in brackets; a space other than 0, 2 or 3 leaves the
// brackets empty.
std::string ColorLibraryPagSetupDialog::profileText()
{
    if (!mLibraryProfileName.empty())
        return mLibraryProfileName;
    NString working;
    if (mLibraryColorSpace == 0)
        CStPrefColorSettings::GetRGBWorkingProfile(working);
    else if (mLibraryColorSpace == 2)
        CStPrefColorSettings::GetCMYKWorkingProfile(working);
    else if (mLibraryColorSpace == 3)
        CStPrefColorSettings::GetLabWorkingProfile(working);
    return String(16205) + " (" + NString::RemoveBOMEncoding(working.Data(NString::kEncodingUTF8)) + ")";
}

void ColorLibraryPagSetupDialog::UpdatePreview()
{
    if (mLayoutLayer) {
        // The layer receives untyped pointers, so the types of these locals belong to the
        // messages. The cell numbers are int32_t members and are widened to int64_t here; passing
        // the members' addresses would make the layer read past them.
        double scale = mScale;
        uint8_t direction = mBodyDirecction ? 1 : 0;
        int64_t across = mSamplesH, down = mSamplesV;
        mLayoutLayer->ListenToMessage(CPILayerLayout::kMsgScale, &scale);
        mLayoutLayer->ListenToMessage(CPILayerLayout::kMsgDirection, &direction);
        mLayoutLayer->ListenToMessage(CPILayerLayout::kMsgCellsAcross, &across);
        mLayoutLayer->ListenToMessage(CPILayerLayout::kMsgCellsDown, &down);
    }
    // The preview stands for the first page of the range, and this property carries its number.
    if (mLibraryProperties)
        mLibraryProperties->SetProperty("Page", 0, std::to_string(mRange.start).c_str());
    if (PreviewPane* pane = mPreviewGroup ? mPreviewGroup->GetPreviewPane() : nullptr) {
        // The rectangle is given as top, left, bottom, right, so the height comes before the
        // width.
        pane->SetLayerRect(qelTypes::VRect{0, 0, PageHeight(), PageWidth()});
        pane->SetLayerResoution(perInch());
        pane->SetDocumentWidth(PageWidth());
        pane->SetDocumentHeight(PageHeight());
    }
    // Comes last, so that the redraw finds the new layer and page values.
    if (wxControl* preview = Item(kPreview))
        mItems.Invalidate(preview);
}

// Passes the current size on to the popup. While the broadcast runs mListening is off, so a
// message the popup sends back cannot overwrite the size the user has just typed.
void ColorLibraryPagSetupDialog::UpdatePagSetupMenu()
{
    TPagSetupDefault size;
    size.widthSize = mDocWidthSize, size.heightSize = mDocHeightSize;
    size.widthUnits = mDocWidthUnits, size.heightUnits = mDocHeightUnits;
    mListening = false;
    BroadcastMessage(kMsgPagSetup, &size);
    mListening = true;
}

// The order matters: resolution and its unit come first because toPixels needs them for the
// default pixel sizes, then the page, then the cell numbers, which may be calculated from page and
// scale. A missing or non-finite number falls back to its default, and unit indexes are clamped to
// their range.
void ColorLibraryPagSetupDialog::readPreferences()
{
    const auto real = [](const char* name, double fallback) {
        double v = fallback;
        return CStPrefFileXML::GetDouble(key(name).c_str(), &v) && std::isfinite(v) ? v : fallback;
    };
    const auto integer = [](const char* name, int32_t fallback) {
        int32_t v = fallback;
        return CStPrefFileXML::GetInt32(key(name).c_str(), &v) ? v : fallback;
    };
    const auto flag = [](const char* name, bool fallback) {
        bool v = fallback;
        return CStPrefFileXML::GetBool(key(name).c_str(), &v) ? v : fallback;
    };
    mScale = real("scale", 1.0);
    if (!(mScale > 0))
        mScale = 1.0;
    mDocResolution = std::clamp(real("docResolution", 300.0), 1.0, kMaxResolution);
    mDocResUnits = std::clamp(integer("docResUnits", 0), 0, 1);
    mDocWidthSize = real("docWidthSize", 297.0);
    mDocWidthUnits = std::clamp(integer("docWidthUnits", 3), 0, 5);
    mDocWidthPixels = integer("docWidthPixels", toPixels(mDocWidthSize, 3));
    mDocHeightSize = real("docHeightSize", 420.0);
    mDocHeightUnits = std::clamp(integer("docHeightUnits", 3), 0, 5);
    mDocHeightPixels = integer("docHeightPixels", toPixels(mDocHeightSize, 3));
    mDocHorizontal = flag("docHorizontal", false);
    mRange.count = integer("docNum", 0);
    mRange.start = integer("docStart", 0);
    mRange.end = integer("docEnd", 0);
    mRange.all = flag("docAll", true);
    mBodyDirecction = flag("bodyDirecction", false);
    mScaleAuto = flag("scaleAuto", false);
    mSaveToDisk = flag("saveToDisk", false);
    int32_t across = 1, down = 1;
    // Both numbers have to be stored. If either is missing, both are calculated from the page and
    // the stored scale.
    if (CStPrefFileXML::GetInt32(key("samplesH").c_str(), &across) &&
        CStPrefFileXML::GetInt32(key("samplesV").c_str(), &down)) {
        mSamplesH = UColorLibraryPageGeometry::AtLeastOne(across);
        mSamplesV = UColorLibraryPageGeometry::AtLeastOne(down);
    } else {
        CalculateSamples(mSamplesH, mSamplesV);
    }
    int32_t depth = 8;
    mOutputDepth =
        CStPrefFileXML::GetInt32(kOutputDepthKey, &depth) && (depth == 8 || depth == 16) ? depth : 8;
    // An automatic scale replaces the stored one. It depends on the cell numbers and so has to
    // follow them.
    if (mScaleAuto)
        mScale = CalculateFactor();
    // The stored range may come from a library with another number of records, so it is worked out
    // again for this one.
    CalculatePageRange();
}

// Called at OK, not at Cancel. The key names have to match those in readPreferences letter for
// letter, including "bodyDirecction"; a name changed on one side alone would bring back the
// default.
void ColorLibraryPagSetupDialog::writePreferences()
{
    CStPrefFileXML::SetDouble(key("scale").c_str(), mScale);
    CStPrefFileXML::SetDouble(key("docResolution").c_str(), mDocResolution);
    CStPrefFileXML::SetInt32(key("docResUnits").c_str(), mDocResUnits);
    CStPrefFileXML::SetDouble(key("docWidthSize").c_str(), mDocWidthSize);
    CStPrefFileXML::SetInt32(key("docWidthUnits").c_str(), mDocWidthUnits);
    CStPrefFileXML::SetInt32(key("docWidthPixels").c_str(), mDocWidthPixels);
    CStPrefFileXML::SetDouble(key("docHeightSize").c_str(), mDocHeightSize);
    CStPrefFileXML::SetInt32(key("docHeightUnits").c_str(), mDocHeightUnits);
    CStPrefFileXML::SetInt32(key("docHeightPixels").c_str(), mDocHeightPixels);
    CStPrefFileXML::SetBool(key("docHorizontal").c_str(), mDocHorizontal);
    CStPrefFileXML::SetInt32(key("docNum").c_str(), mRange.count);
    CStPrefFileXML::SetInt32(key("docStart").c_str(), mRange.start);
    CStPrefFileXML::SetInt32(key("docEnd").c_str(), mRange.end);
    CStPrefFileXML::SetBool(key("docAll").c_str(), mRange.all);
    CStPrefFileXML::SetBool(key("bodyDirecction").c_str(), mBodyDirecction);
    CStPrefFileXML::SetBool(key("scaleAuto").c_str(), mScaleAuto);
    CStPrefFileXML::SetBool(key("saveToDisk").c_str(), mSaveToDisk);
    CStPrefFileXML::SetInt32(key("samplesH").c_str(), mSamplesH);
    CStPrefFileXML::SetInt32(key("samplesV").c_str(), mSamplesV);
}

// The limits are 10 pixels and the largest image size, expressed in the field's unit; 10 pixels at
// 300 per inch are about 0.85 mm. They have to be set again whenever the unit changes.
void ColorLibraryPagSetupDialog::setUnitLimits(long field, int32_t unit)
{
    wxControl* item = Item(field);
    if (!item)
        return;
    mItems.SetMinFloatValue(item, float(UUnitConvert::Convert(10, perInch(), 0, 0, short(unit))));
    mItems.SetMaxFloatValue(
        item, float(UUnitConvert::Convert(double(sImageMaxSize), perInch(), 0, 0, short(unit))));
}

// Per inch the limits are 1 and 30000; per centimetre they become about 0.39 and 11811.
void ColorLibraryPagSetupDialog::setResolutionLimits()
{
    if (wxControl* item = Item(kResolution)) {
        const double toUnit = mDocResUnits == 1 ? 1.0 / 2.54 : 1.0;
        mItems.SetMinFloatValue(item, float(1.0 * toUnit));
        mItems.SetMaxFloatValue(item, float(kMaxResolution * toUnit));
    }
}

// The whole text is selected, so typing replaces it.
void ColorLibraryPagSetupDialog::focus(long field)
{
    if (wxControl* item = Item(field)) {
        mItems.Activate(item, true);
        mItems.SelectAll(item);
    }
}

// Both buttons of a pair are set explicitly, the chosen one first in the arguments.
void ColorLibraryPagSetupDialog::setRadio(long on, long off)
{
    if (wxControl* item = Item(on))
        mItems.SetBooleanValue(item, 1);
    if (wxControl* item = Item(off))
        mItems.SetBooleanValue(item, 0);
}

void ColorLibraryPagSetupDialog::showSizes()
{
    if (wxControl* item = Item(kWidth))
        mItems.SetFloatValue(item, float(mDocWidthSize));
    if (wxControl* item = Item(kHeight))
        mItems.SetFloatValue(item, float(mDocHeightSize));
}

// Throws an int32_t code when the document's title cannot be read or the document is not found,
// before any pane or layer has been made. After that the order is fixed by what each step reads:
// record count and layout, preferences, layer and container, then the controls and the preview.
int ColorLibraryPagSetupDialog::Init()
{
    mStatusTimer = nullptr;
    mExportTimer = nullptr;
    char title[256] = {0};
    if (const int32_t code = PSGetDocumentTitle(title, sizeof title))
        throw code;
    mDocumentTitle = title;
    mDocumentIndex = PSGetDocumentIndexByName(title);
    if (mDocumentIndex < 0)
        throw kParm;

    mRecordCount = 0;
    if (auto* records = dynamic_cast<CVDBMarked*>(mContainer)) {
        CVDBMarked::TablePtr table = records->GetBaseObject();
        CVDBMarked::SetPtr set = records->GetArraySet();
        if (table) {
            // With a record set only its records count, otherwise the whole table does. Without a
            // table the count stays 0.
            mRecordCount = set ? int32_t(set->get_Count()) : int32_t(table->get_RecordCount());
            mLibraryColorSpace = int16_t(UVDBTable_v3::GetColorSpace(table));
            char profile[512] = {0};
            UVDBTable_v3::GetColorProfileName(table, profile, sizeof profile);
            mLibraryProfileName = NString::RemoveBOMEncoding(profile);
            char name[256] = {0};
            if (auto database = table->get_Database())
                UVDBTable_v3::fblstring2cstring(database->get_Name(), name, sizeof name);
            mLibraryName = NString::RemoveBOMEncoding(name);
        }
    }
    if (mLayoutTemplate)
        mLayout = std::make_unique<CLayout>(*mLayoutTemplate, nullptr);

    // Needs mRecordCount and mLayout, because the cell numbers, the scale and the page range may
    // be calculated in it.
    readPreferences();

    mLayoutLayer = std::make_unique<CPILayerLayout>(const_cast<PSChannelPortsSuite1*>(sPSChannelPorts.get()),
                                                    ColorationsDialogFrame::Memory());
    {
        double scale = mScale;
        uint8_t direction = mBodyDirecction ? 1 : 0;
        int64_t across = mSamplesH, down = mSamplesV;
        mLayoutLayer->ListenToMessage(CPILayerLayout::kMsgLibrary, mContainer);
        mLayoutLayer->ListenToMessage(CPILayerLayout::kMsgLayout, mLayout.get());
        mLayoutLayer->ListenToMessage(CPILayerLayout::kMsgFiller, mLayoutFillData);
        mLayoutLayer->ListenToMessage(CPILayerLayout::kMsgScale, &scale);
        mLayoutLayer->ListenToMessage(CPILayerLayout::kMsgDirection, &direction);
        mLayoutLayer->ListenToMessage(CPILayerLayout::kMsgCellsAcross, &across);
        mLayoutLayer->ListenToMessage(CPILayerLayout::kMsgCellsDown, &down);
    }
    mLayoutLayer->SetColorSpace(mLibraryColorSpace);
    mLayoutLayer->SetColorProfileName(NString(mLibraryProfileName.c_str(), NString::kEncodingUTF8));

    qelTypes::TChannelMap map{};
    int mode = -1;
    uint32_t documentClass = 0;
    // A colour space without a map is marked by mode -1, which goes on to both the container and
    // the preview.
    if (!UPagSetupExportSteps::SpaceMap(mLibraryColorSpace, map, mode, documentClass))
        map.mode = -1;
    map.transparency = 0;
    mFilterContainer =
        std::make_unique<CPILayerFilterCTNR>(const_cast<PSChannelPortsSuite1*>(sPSChannelPorts.get()),
                                             ColorationsDialogFrame::Memory(), &map, nullptr);
    // The container gets a plain pointer while the dialog keeps ownership of the layer, so Destroy
    // has to release the container first.
    mFilterContainer->AddFilter(mLayoutLayer.get());
    mLayoutLayer->Enable(1);

    mLibraryProperties = std::make_unique<CColorLibraryProperties>(mLibraryName.c_str());
    // The previous properties are kept as a pointer for Destroy to put back. From here until then,
    // the global ones are those of this dialog.
    mSavedProperties = CStProperties::GetProperties();
    CStProperties::SetProperties(mLibraryProperties.get());
    mLibraryProperties->SetProperty("Page", 0, std::to_string(mRange.start).c_str());

    wxDialog* dialog = GetDialogRef();
    StyleDialog();
    const ADMRGBColor back = *GlobalsADMItem::ColorPart(ColorationsDialogFrame::kBackColorPart);
    const ADMRGBColor separator = *GlobalsADMItem::ColorPart(ColorationsDialogFrame::kSeparatorColorPart);
    for (long id : {12L, 13L, 14L, 15L, 16L, 23L, 24L, 25L, 26L, 44L, 45L, 46L, 62L})
        if (wxControl* label = Item(id))
            mItems.SetJustify(label, 2);
    for (long id : {34L, 36L, 38L, 40L, 47L, 58L})
        if (wxControl* panel = Item(id))
            mItems.SetItemBackgroundColour(panel, separator);

    if (wxControl* popup = Item(kPagSetupPopup)) {
        TPagSetupDefault current;
        current.widthSize = mDocWidthSize, current.heightSize = mDocHeightSize;
        current.widthUnits = mDocWidthUnits, current.heightUnits = mDocHeightUnits;
        mPagSetupPopup =
            std::make_unique<PopupPagSetupPane>(mItems, popup, 0, 0, perInch(), &current, nullptr, 0);
        // Each side listens to the other: a size chosen in the popup reaches ListenToMessage, and
        // a size typed in a field reaches the popup. Destroy has to undo both links.
        mPagSetupPopup->AddListener(this);
        AddListener(mPagSetupPopup.get());
    }
    const auto sizeField = [this](long field, long popup, double value, int32_t unit,
                                  std::unique_ptr<PopupPane>& pane) {
        if (wxControl* item = Item(field)) {
            mItems.SetPrecision(item, 2);
            // The limits go in before the value, so the field holds a range in the right unit when
            // the value arrives.
            setUnitLimits(field, unit);
            mItems.SetFloatValue(item, float(value));
        }
        if (wxControl* item = Item(popup)) {
            FillPopupUnits(mItems, item, false);
            SelectItemPopup(mItems, item, unit);
            pane = std::make_unique<PopupPane>(mItems, item, unit);
        }
    };
    sizeField(kWidth, kWidthUnits, mDocWidthSize, mDocWidthUnits, mWidthUnitsPopup);
    sizeField(kHeight, kHeightUnits, mDocHeightSize, mDocHeightUnits, mHeightUnitsPopup);
    if (wxControl* item = Item(kResolution)) {
        mItems.SetPrecision(item, 3);
        setResolutionLimits();
        mItems.SetFloatValue(item, float(mDocResolution));
    }
    if (wxControl* item = Item(kResUnits)) {
        FillPopupUnitsRes(mItems, item);
        SelectItemPopup(mItems, item, mDocResUnits);
        mResUnitsPopup = std::make_unique<PopupPane>(mItems, item, mDocResUnits);
    }
    if (mLayout)
        mLayout->SetResolution(perInch());
    for (long id : {kLandscape, kPortrait, kDirectionOn, kDirectionOff, kAllPages, kPageRange})
        if (wxControl* item = Item(id))
            mRadios.push_back(std::make_unique<RadioButtonPane>(mItems, item));
    setRadio(mDocHorizontal ? kLandscape : kPortrait, mDocHorizontal ? kPortrait : kLandscape);
    for (auto [id, value] : {std::pair{kSamplesH, mSamplesH}, std::pair{kSamplesV, mSamplesV}})
        if (wxControl* item = Item(id)) {
            mItems.SetMinMaxIntValue(item, 1, 30000);
            mItems.SetIntValue(item, value);
        }
    setRadio(mBodyDirecction ? kDirectionOn : kDirectionOff, mBodyDirecction ? kDirectionOff : kDirectionOn);
    if (wxControl* item = Item(kScaleField)) {
        mItems.SetPrecision(item, 2);
        // In percent, so a scale entered here lies between 0.01 and 10.
        mItems.SetMinFloatValue(item, 1);
        mItems.SetMaxFloatValue(item, 1000);
        UpdateScale();
        mItems.Enable(item, !mScaleAuto);
    }
    if (wxControl* item = Item(kScaleAuto)) {
        mScaleAutoBox = std::make_unique<CheckBoxPane>(mItems, item, mScaleAuto);
        mItems.SetBooleanValue(item, mScaleAuto);
    }
    setRadio(mRange.all ? kAllPages : kPageRange, mRange.all ? kPageRange : kAllPages);
    // With all pages chosen the fields stay blank; fieldNumber reads a blank as 0.
    for (auto [id, value] : {std::pair{kFirstPage, mRange.start}, std::pair{kLastPage, mRange.end}})
        if (wxControl* item = Item(id))
            mItems.SetText(item, mRange.all ? "" : std::to_string(value).c_str());
    if (wxControl* item = Item(kSaveToDisk)) {
        mSaveToDiskBox = std::make_unique<CheckBoxPane>(mItems, item, mSaveToDisk);
        mItems.SetBooleanValue(item, mSaveToDisk);
    }
    if (wxControl* item = Item(kProfileText))
        mItems.SetText(item, profileText().c_str());
    UpdateInfo();

    if (Item(kPreview)) {
        // Skins 2 and 3 use a second set of pictures numbered 1000 higher, 17127 instead of 16127
        // for example.
        const long skin = GlobalsADMItem::Skin() == 2 || GlobalsADMItem::Skin() == 3 ? 1000 : 0;
        TPictureMenuButtonParams zoom{Item(55), 16127 + skin, 16128 + skin, 16129 + skin, nullptr};
        const qelTypes::VRect layer{0, 0, PageHeight(), PageWidth()};
        // The group is given a writable, zero-terminated buffer, hence the copy with a zero added.
        std::vector<char> profile(mLibraryProfileName.begin(), mLibraryProfileName.end());
        profile.push_back(0);
        mPreviewGroup = std::make_unique<PreviewGroup3>(
            mItems, this, Item(kPreview), Item(49), Item(50), Item(51), Item(kProgress), &zoom, Item(52),
            Item(53), Item(54), layer, &map, map.mode, profile.data(), PageWidth(), PageHeight(), perInch(),
            &map, nullptr, 3, mFilterContainer.get(), nullptr);
        if (PreviewPane* pane = mPreviewGroup->GetPreviewPane()) {
            pane->SetDrawTileEnable(0);
            ADMRect bounds{};
            mItems.GetLocalRect(Item(kPreview), &bounds);
            // toPixels gives 0 for an unusable size, and this test keeps such a page out of the
            // division.
            if (PageWidth() > 0 && PageHeight() > 0) {
                // The smaller ratio lets the whole page fit. A pane of 400 by 400 and a page of
                // 3507 by 4960 give 0.1140 and 0.0806, so 0.0806 is taken. Rounding is downwards,
                // because rounding up could push the page over the edge before ZoomAjust gets the
                // value.
                double fit = std::min(double(bounds.right - bounds.left) / PageWidth(),
                                      double(bounds.bottom - bounds.top) / PageHeight());
                fit = std::floor(fit * 10000.0) / 10000.0;
                UScale::ZoomAjust(fit);
                pane->DoZoom(0, 0, fit, false);
            }
        }
        AddListener(mPreviewGroup.get());
    }
    if (wxControl* progress = Item(kProgress))
        mItems.Show(progress, false);

    Suite().SetCancelItemID(dialog, kCancel);
    for (long id : {kOK, kCancel, kGenerate, kPrint, kFitCells})
        if (wxControl* item = Item(id))
            mButtons.push_back(std::make_unique<PushButtonPane>(mItems, item));
    if (wxControl* print = Item(kPrint))
        mItems.Show(print, false);
    if (wxControl* item = Item(kActivated))
        mItems.Activate(item, true);
    Suite().SetTabOrder(dialog, ColorLibraryPagSetup_itemTab, 8);
    mSavedStatus.assign(std::size(ColorLibraryPagSetup_itemStatus), 0);
    Suite().SetDialogBackgroundColour(dialog, back);
    // The base class comes last, when the items, panes and preview are all in place.
    return PagSetupDialogShape::Init();
}

// The base class goes first, while the members still exist. The old global properties are put back
// before mLibraryProperties is deleted, otherwise the global pointer would dangle. Links between
// listeners are cut before either end is deleted, and the preview, container, layer and layout are
// released in that order, each before the one it uses.
void ColorLibraryPagSetupDialog::Destroy()
{
    PagSetupDialogShape::Destroy();
    CStProperties::SetProperties(mSavedProperties);
    if (mPagSetupPopup) {
        mPagSetupPopup->RemoveListener(this);
        RemoveListener(mPagSetupPopup.get());
    }
    if (mPreviewGroup)
        RemoveListener(mPreviewGroup.get());
    mButtons.clear();
    mPagSetupPopup.reset();
    mWidthUnitsPopup.reset();
    mHeightUnitsPopup.reset();
    mResUnitsPopup.reset();
    mRadios.clear();
    mSaveToDiskBox.reset();
    mScaleAutoBox.reset();
    mLibraryProperties.reset();
    mPreviewGroup.reset();
    mFilterContainer.reset();
    mLayoutLayer.reset();
    mLayout.reset();
}

// Takes a size chosen in the popup. Each side is converted from the popup's unit to the unit its
// field shows, so 8.5 inches become 215.9 when the field is in millimetres; the pixels are then
// taken from the converted size. Messages without data, or arriving during UpdatePagSetupMenu, are
// ignored.
void ColorLibraryPagSetupDialog::ListenToMessage(int32_t message, void* data)
{
    if (message != kMsgPagSetup || !data || !mListening)
        return;
    const auto* size = static_cast<const TPagSetupDefault*>(data);
    const double res = perInch();
    mDocWidthSize =
        UUnitConvert::Convert(size->widthSize, res, 0, short(size->widthUnits), short(mDocWidthUnits));
    mDocWidthPixels = toPixels(mDocWidthSize, mDocWidthUnits);
    mDocHeightSize =
        UUnitConvert::Convert(size->heightSize, res, 0, short(size->heightUnits), short(mDocHeightUnits));
    mDocHeightPixels = toPixels(mDocHeightSize, mDocHeightUnits);
    refit();
    showSizes();
    UpdatePageRange();
    UpdateInfo();
    UpdatePreview();
}

// A case first changes its setting and then calls just those updates that depend on it. Where
// several are needed the order is refit, UpdatePageRange, UpdateInfo, UpdatePreview, since the
// later ones read what the earlier ones set.
void ColorLibraryPagSetupDialog::Notify(qelADMNotifier* notifier)
{
    if (!IsNotifier(notifier, "ADM User Changed Notifier"))
        return;
    wxControl* control = notifier->control;
    const long id = ItemID(control);
    const auto range = [this] {
        UpdatePageRange();
        UpdatePreview();
    };
    switch (id) {
    case kOK:
        writePreferences();
        End(kOK);
        break;
    case kCancel:
        End(kCancel);
        break;
    case kWidth:
    case kHeight: {
        const double v = double(mItems.GetFloatValue(control));
        double& size = id == kWidth ? mDocWidthSize : mDocHeightSize;
        // Compared as floats because the field holds a float: 297.1 read back from it differs from
        // the double 297.1 and would pass for a change.
        if (float(v) != float(size)) {
            size = v;
            (id == kWidth ? mDocWidthPixels : mDocHeightPixels) =
                toPixels(v, id == kWidth ? mDocWidthUnits : mDocHeightUnits);
            refit();
            // Tells the popup the typed size, so that its choice can follow the fields.
            UpdatePagSetupMenu();
            UpdatePageRange();
            UpdateInfo();
            UpdatePreview();
        }
        break;
    }
    case kResolution: {
        const double v = double(mItems.GetFloatValue(control));
        if (float(v) != float(mDocResolution) && v > 0) {
            mDocResolution = v;
            // The size in units stays and the pixels change: 297 mm are 3507 pixels at 300 per
            // inch and 1753 at 150.
            mDocWidthPixels = toPixels(mDocWidthSize, mDocWidthUnits);
            mDocHeightPixels = toPixels(mDocHeightSize, mDocHeightUnits);
            if (mLayout)
                mLayout->SetResolution(perInch());
            refit();
            UpdateScale();
            UpdatePageRange();
            UpdateInfo();
            UpdatePreview();
        }
        break;
    }
    case kWidthUnits:
    case kHeightUnits: {
        const int32_t unit = activeIndex(mItems, control);
        const bool width = id == kWidthUnits;
        int32_t& current = width ? mDocWidthUnits : mDocHeightUnits;
        double& size = width ? mDocWidthSize : mDocHeightSize;
        if (unit >= 0 && unit != current) {
            // The page keeps its physical size, so the pixels, the fit and the preview are left
            // alone. The conversion reads the old unit through the reference and has to come
            // before the new one is assigned.
            size = UUnitConvert::Convert(size, perInch(), 0, short(current), short(unit));
            current = unit;
            const long field = width ? kWidth : kHeight;
            setUnitLimits(field, unit);
            if (wxControl* item = Item(field))
                mItems.SetFloatValue(item, float(size));
            focus(field);
        }
        break;
    }
    case kResUnits: {
        const int32_t unit = activeIndex(mItems, control);
        if (unit >= 0 && unit <= 1 && unit != mDocResUnits) {
            // 300 per inch becomes about 118.11 per centimetre. perInch gives the same result
            // before and after, so the pixel sizes need no new calculation.
            mDocResolution = unit == 1 ? mDocResolution / 2.54 : mDocResolution * 2.54;
            mDocResUnits = unit;
            setResolutionLimits();
            if (wxControl* item = Item(kResolution))
                mItems.SetFloatValue(item, float(mDocResolution));
            focus(kResolution);
        }
        break;
    }
    case kLandscape:
    case kPortrait:
        mDocHorizontal = id == kLandscape;
        setRadio(id, id == kLandscape ? kPortrait : kLandscape);
        refit();
        UpdatePageRange();
        UpdateInfo();
        UpdatePreview();
        break;
    case kSamplesH:
    case kSamplesV: {
        const int32_t v = UColorLibraryPageGeometry::AtLeastOne(mItems.GetIntValue(control));
        int32_t& samples = id == kSamplesH ? mSamplesH : mSamplesV;
        if (v != samples) {
            samples = v;
            refit();
            UpdatePageRange();
            UpdateInfo();
            UpdatePreview();
        }
        break;
    }
    case kDirectionOn:
    case kDirectionOff:
        // Neither the fit nor the page count depends on the direction, so only the preview is
        // brought up to date.
        mBodyDirecction = id == kDirectionOn;
        setRadio(id, id == kDirectionOn ? kDirectionOff : kDirectionOn);
        UpdatePreview();
        break;
    case kScaleField: {
        const double v = double(mItems.GetFloatValue(control)) / 100.0;
        // Zero or less keeps the previous scale. The page range is not recalculated, because it
        // depends on the cell numbers and not on the scale.
        if (v > 0)
            mScale = v;
        UpdateInfo();
        UpdatePreview();
        break;
    }
    case kScaleAuto:
        // Switching on replaces mScale with the fitted one; switching off keeps the last fitted
        // scale as the starting value for the field.
        mScaleAuto = mItems.GetBooleanValue(control) != 0;
        refit();
        if (wxControl* field = Item(kScaleField))
            mItems.Enable(field, !mScaleAuto);
        UpdateInfo();
        UpdatePreview();
        break;
    case kAllPages:
        mRange.all = true;
        setRadio(kAllPages, kPageRange);
        for (long field : {kFirstPage, kLastPage})
            if (wxControl* item = Item(field))
                mItems.SetText(item, "");
        range();
        break;
    case kPageRange:
        // Has to be cleared before range() runs, since UpdatePageRange leaves the fields alone
        // while all pages are chosen. The range starts as the whole document, 1 to the page count.
        mRange.all = false;
        mRange.start = 1;
        mRange.end = mRange.count;
        setRadio(kPageRange, kAllPages);
        range();
        break;
    case kFirstPage:
    // Typing in either field also switches from all pages to the range. A cleared field puts 0
    // into mRange, which the recalculation then works from.
    case kLastPage:
        (id == kFirstPage ? mRange.start : mRange.end) = fieldNumber(mItems, control);
        mRange.all = false;
        setRadio(kPageRange, kAllPages);
        range();
        break;
    case kGenerate:
        Generate();
        break;
    case kSaveToDisk:
        mSaveToDisk = mItems.GetBooleanValue(control) != 0;
        break;
    case kFitCells:
        // Keeps the scale and changes the cell numbers, the reverse of the automatic scale. Both
        // fields are written back because the numbers did not come from them.
        CalculateSamples(mSamplesH, mSamplesV);
        if (wxControl* item = Item(kSamplesV))
            mItems.SetIntValue(item, mSamplesV);
        if (wxControl* item = Item(kSamplesH))
            mItems.SetIntValue(item, mSamplesH);
        UpdatePageRange();
        UpdateInfo();
        UpdatePreview();
        break;
    default:
        break;
    }
    SizeChanged();
}
