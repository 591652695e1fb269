/*
 * Holds a strip of columns, each showing one step of a stored gradient. Colours are kept as floats
 * with one stop byte a step, whatever depth they came in; the field type records depth and colour
 * space, and the getters convert on the way out. A column finds its step through _visible, while
 * labels are kept by step, so options, drawing and rendering share that table. DrawSelf paints
 * colours, control points, labels or a composition; FilterSelf writes plain colours only. Keyed
 * containers carry gradients in and out, and a single colour received from one is grown into a
 * gradient.
 */
#include "CLayoutGradientItem.h"

#include "CDataContainer.h"
#include "CLayoutSharedImageController.h"
#include "CStConvertColor.h"
#include "NDrawer.h"
#include "NString.h"
#include "UColor32.h"
#include "UWordSearch.h"
#include "qelColor.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <climits>
#include <memory>
#include <string>

namespace {

constexpr int32_t kUtf8 = 4;
// Four 32 bit floats, the exact size a single colour must have to be accepted in ReciveFlavors.
constexpr int32_t kColourSize = 16;
constexpr int32_t kGradientSize = int32_t(sizeof(qelTypes::TGradientType32));
constexpr uint32_t kProfileFlavor = layoutcodes::Code("fvPf");

// A field type carries depth and colour space together: a run from 107 for 8 bit tables, from 121
// for 16 bit and from 135 for floats, with the space 0 to 6 added. Type 137 is thus a float
// gradient in space 2. The SetFieldAsGradient overloads write these numbers.
bool isGradientType(uint8_t type)
{
    return CLayoutFilterColorItem::InRun(type, 107) || CLayoutFilterColorItem::InRun(type, 121) ||
           CLayoutFilterColorItem::InRun(type, 135);
}

// The colour framework's space code of a layout space.
uint32_t colourSpaceCode(int16_t space)
{
    // Indexed by the layout space, so space 1 gives 6 and space 2 gives 4; a space outside 0 to 6
    // falls back to 1.
    static const uint32_t kCodes[7] = {1, 6, 4, 3, 2, 5, 7};
    return space >= 0 && space < 7 ? kCodes[space] : 1;
}

} // namespace

CLayoutGradientItem::CLayoutGradientItem(CMemoryController* controller, CLayoutElement* parent)
    : CLayoutFilterColorItem(controller, parent, nullptr)
{
    InitLayoutGradientItem();
}

// The parent is the one passed in, not the other item's. The defaults and option names are set up
// before the copy, which then overwrites the defaults.
CLayoutGradientItem::CLayoutGradientItem(const CLayoutGradientItem& other, CLayoutElement* parent)
    : CLayoutFilterColorItem(other.GetMemoryController(), parent, nullptr)
{
    InitLayoutGradientItem();
    CopyLayoutGradientItem(other);
}

CLayoutGradientItem::~CLayoutGradientItem()
{
    DisposeLayoutGradientItem();
}

// Run by both constructors. The names registered here are the ones SetOptionValue handles itself,
// so the two lists have to be kept in step.
void CLayoutGradientItem::InitLayoutGradientItem()
{
    CLayoutGradientItem::Reset();
    for (const char* name : {"COLUMNS=", "PERCENTAGES=", "COLUMNSIZE=", "LPARTS=", "DMODE="})
        AddOptionName(name);
}

void CLayoutGradientItem::DisposeLayoutGradientItem() {}

uint32_t CLayoutGradientItem::GetClassID() const
{
    return layoutcodes::kGradientItem;
}

CLayoutElement* CLayoutGradientItem::Clone(CLayoutElement* parent) const
{
    auto* copy = new CLayoutGradientItem(GetMemoryController(), parent);
    *copy = *this;
    return copy;
}

CLayoutGradientItem& CLayoutGradientItem::operator=(const CLayoutGradientItem& other)
{
    // memcpy must not be given overlapping memory, so assigning an item to itself has to stop
    // here.
    if (this != &other)
        CopyLayoutGradientItem(other);
    return *this;
}

// Clone, assignment and the constructor from another item all end here, so a field added to the
// class has to be copied here too.
void CLayoutGradientItem::CopyLayoutGradientItem(const CLayoutGradientItem& other)
{
    CopyLayoutFilterColorItem(other);
    std::memcpy(_gradient.colors, other._gradient.colors, sizeof _gradient.colors);
    std::memcpy(_gradient.stops, other._gradient.stops, sizeof _gradient.stops);
    std::memcpy(_visible, other._visible, sizeof _visible);
    std::memcpy(_labels, other._labels, sizeof _labels);
    _columns = other._columns;
    _columnWidth = other._columnWidth;
    _autoColumnWidth = other._autoColumnWidth;
    _drawingMode = other._drawingMode;
}

// Gives every step the same colour, components 1, 1, 1 and 0, and marks only the first and last
// steps as stops. The field type is left alone; both callers set it to 135, the float type of
// space 0, to match.
void CLayoutGradientItem::_blank()
{
    for (auto& colour : _gradient.colors) {
        colour[0] = colour[1] = colour[2] = 1;
        colour[3] = 0;
    }
    std::memset(_gradient.stops, 0, sizeof _gradient.stops);
    _gradient.stops[0] = _gradient.stops[kSteps - 1] = 255;
}

void CLayoutGradientItem::Reset()
{
    // The base reset runs first so that nothing it sets can override the gradient defaults that
    // follow.
    CLayoutFilterColorItem::Reset();
    SetFieldType(135);
    _blank();
    _columns = kSteps;
    for (int i = 0; i < kSteps; ++i) {
        _visible[i] = uint8_t(i);
        // Labels count down while steps count up: step 0 reads 255 and step 200 reads 55.
        const std::string label = std::to_string(255 - i);
        // Byte 0 holds the length and the text follows without a terminating zero. SetVisbleParts
        // and the option LPARTS= keep to the same form.
        _labels[i][0] = uint8_t(label.size());
        std::memcpy(_labels[i] + 1, label.data(), label.size());
    }
    _columnWidth = 1.0;
    _autoColumnWidth = true;
    _drawingMode = kModeColours;
}

// Clears the colours and the image path but, unlike Reset, keeps the columns, their steps, the
// labels and the drawing mode.
void CLayoutGradientItem::SetFieldBlank()
{
    _blank();
    SetFieldType(135);
    SharedImage()->ResetSharedImageFilePath();
}

void CLayoutGradientItem::TextScale(double factor)
{
    // With labels shown the call goes straight to CLayoutTextItem, passing over the version of the
    // direct base class.
    if (_drawingMode == kModeParts)
        CLayoutTextItem::TextScale(factor);
    else
        CLayoutFilterColorItem::TextScale(factor);
}

// --- Columns -----------------------------------------------------------------

int16_t CLayoutGradientItem::GetVisbleColumns() const
{
    return _columns;
}

// Stored unchecked: the count must stay within kSteps, because DrawSelf and FilterSelf use each
// column number as an index into _visible. COLUMNS= clamps before it calls this.
void CLayoutGradientItem::SetVisbleColumns(int16_t columns)
{
    _columns = columns;
}

void CLayoutGradientItem::GetVisblePercentages(uint8_t* steps) const
{
    std::memcpy(steps, _visible, sizeof _visible);
}

void CLayoutGradientItem::SetVisblePercentages(const uint8_t* steps)
{
    std::memcpy(_visible, steps, sizeof _visible);
}

void CLayoutGradientItem::GetVisbleParts(unsigned char (*labels)[kLabelSize]) const
{
    std::memcpy(labels, _labels, sizeof _labels);
}

void CLayoutGradientItem::GetVisblePart(unsigned char* label, int step) const
{
    // Copies a whole slot of kLabelSize bytes, length byte included, so the caller's buffer needs
    // that size. A null label or a step out of range changes nothing.
    if (label && step >= 0 && step < kSteps)
        std::memcpy(label, _labels[step], kLabelSize);
}

void CLayoutGradientItem::SetVisbleParts(const unsigned char (*labels)[kLabelSize])
{
    std::memcpy(_labels, labels, sizeof _labels);
    // The length byte comes from the caller; holding it to kLabelSize - 1 keeps anyone who reads
    // by it inside the slot.
    for (auto& label : _labels)
        label[0] = std::min<uint8_t>(label[0], kLabelSize - 1);
}

double CLayoutGradientItem::GetColumWidth(double scale) const
{
    // Automatic width follows the item, shared evenly between the columns; without columns it is
    // 0, which avoids the division.
    if (_autoColumnWidth)
        return _columns > 0 ? GetWidthPt(scale) / _columns : 0;
    return _columnWidth.GetValue(1) * scale;
}

void CLayoutGradientItem::SetColumWidth(double width, double scale)
{
    // The width is stored as at scale 1: 30 points set at scale 2 are kept as 15, and
    // GetColumWidth(2) gives 30 again. At scale 0 the old width stays, yet automatic width is
    // still turned off.
    if (scale != 0)
        _columnWidth = width / scale;
    _autoColumnWidth = false;
}

bool CLayoutGradientItem::GetAutoColumWidth() const
{
    return _autoColumnWidth;
}

void CLayoutGradientItem::SetAutoColumWidth(bool flag)
{
    _autoColumnWidth = flag;
}

int16_t CLayoutGradientItem::GetDrawingMode() const
{
    return _drawingMode;
}

void CLayoutGradientItem::SetDrawingMode(int16_t mode)
{
    _drawingMode = mode;
}

// --- Gradient access -----------------------------------------------------

void CLayoutGradientItem::SetFieldAsGradient(const qelTypes::TGradientType32& table, int16_t space,
                                             const char* profile, const CProfileInfo* profileInfo,
                                             const CProofingInfo* proofingInfo)
{
    _gradient = table;
    StoreColour(table.colors[0], profile);
    // A space outside 0 to 6 gives type 0, which belongs to none of the gradient runs.
    SetFieldType(space >= 0 && space < 7 ? uint8_t(135 + space) : 0);
    // This is the use of the item, as opposed to kModeImage; it is not the drawing mode
    // kModeColours, which stays as it was.
    SetModeUse(kModeColour);
    TakeSettings(profileInfo, proofingInfo);
}

void CLayoutGradientItem::SetFieldAsGradient(const qelTypes::TGradientType8& table, int16_t space,
                                             const char* profile, const CProfileInfo* profileInfo,
                                             const CProofingInfo* proofingInfo)
{
    // Widened to floats first, because the float overload does the storing for all depths.
    qelTypes::TGradientType32 f{};
    for (int i = 0; i < kSteps; ++i)
        UColor32::ColorToColor32(table.colors[i], f.colors[i], space);
    std::memcpy(f.stops, table.stops, sizeof f.stops);
    SetFieldAsGradient(f, space, profile, profileInfo, proofingInfo);
    // The float overload has just written a type from 135 up, so the 8 bit type must be set after
    // it. For space 2 the type goes from 137 to 109.
    SetFieldType(space >= 0 && space < 7 ? uint8_t(107 + space) : 0);
}

void CLayoutGradientItem::SetFieldAsGradient(const qelTypes::TGradientType16& table, int16_t space,
                                             const char* profile, const CProfileInfo* profileInfo,
                                             const CProofingInfo* proofingInfo)
{
    qelTypes::TGradientType32 f{};
    for (int i = 0; i < kSteps; ++i)
        UColor32::Color16ToColor32(table.colors[i], f.colors[i], space);
    std::memcpy(f.stops, table.stops, sizeof f.stops);
    SetFieldAsGradient(f, space, profile, profileInfo, proofingInfo);
    // Replaces the float type here as well, so space 2 ends as 123.
    SetFieldType(space >= 0 && space < 7 ? uint8_t(121 + space) : 0);
}

void CLayoutGradientItem::GetFieldAsGradient(qelTypes::TGradientType8& table, uint8_t* space, char* name,
                                             size_t size) const
{
    // The depth changes but not the space: colours leave in the space the field type names, and
    // the caller learns it through the space argument.
    const int16_t s = PSColorSpaceByType(GetFieldType());
    for (int i = 0; i < kSteps; ++i)
        UColor32::Color32ToColor(_gradient.colors[i], table.colors[i], s);
    std::memcpy(table.stops, _gradient.stops, sizeof table.stops);
    if (space)
        *space = uint8_t(s);
    NameOut(ProfileName(), name, size);
}

void CLayoutGradientItem::GetFieldAsGradient(qelTypes::TGradientType16& table, uint8_t* space, char* name,
                                             size_t size) const
{
    const int16_t s = PSColorSpaceByType(GetFieldType());
    for (int i = 0; i < kSteps; ++i)
        UColor32::Color32ToColor16(_gradient.colors[i], table.colors[i], s);
    std::memcpy(table.stops, _gradient.stops, sizeof table.stops);
    if (space)
        *space = uint8_t(s);
    NameOut(ProfileName(), name, size);
}

void CLayoutGradientItem::GetFieldAsGradient(qelTypes::TGradientType32& table, uint8_t* space, char* name,
                                             size_t size) const
{
    // The floats go out as stored, even when the field type is an 8 or 16 bit one.
    table = _gradient;
    if (space)
        *space = uint8_t(PSColorSpaceByType(GetFieldType()));
    NameOut(ProfileName(), name, size);
}

// Replaces one step and leaves its neighbours alone; nothing is interpolated between stops. A null
// colour or a step out of range changes nothing.
void CLayoutGradientItem::SetColorGradient(int step, const unsigned char* colour, int16_t space, bool stop,
                                           const char* profile)
{
    if (step < 0 || step >= kSteps || !colour)
        return;
    SetModeUse(kModeColour);
    const int16_t own = PSColorSpaceByType(GetFieldType());
    float f[4];
    BytesToFloats(colour, f, own);
    if (space != own)
        CStConvertColor::ConvertColor(f, space, own, ULayoutFilterColorDrawer::ProfileOrNone(profile),
                                      ProfileName(), -1, -1, nullptr, -1, -1, false, -1, nullptr);
    std::memcpy(_gradient.colors[step], f, sizeof f);
    // Inner steps take the flag either way, but the first and last can only be set. Calling with
    // stop false on step 0 leaves its 255, so the gradient keeps its end stops.
    if (step != 0 && step != kSteps - 1)
        _gradient.stops[step] = stop ? 255 : 0;
    else if (stop)
        _gradient.stops[step] = 255;
    StoreColour(_gradient.colors[0], profile);
}

void CLayoutGradientItem::GetColorGradient(int step, unsigned char* colour, uint8_t* stop, uint8_t* space,
                                           char* name, size_t size) const
{
    // Nothing is written for a step out of range, so the caller's variables keep their former
    // values.
    if (step < 0 || step >= kSteps)
        return;
    const int16_t s = PSColorSpaceByType(GetFieldType());
    if (colour)
        UColor32::Color32ToColor(_gradient.colors[step], colour, s);
    if (stop)
        *stop = _gradient.stops[step];
    if (space)
        *space = uint8_t(s);
    NameOut(ProfileName(), name, size);
}

// --- Options -----------------------------------------------------------------

int CLayoutGradientItem::SetOptionValue(const char* name, const char* value, long length, const char* basePath)
{
    // A negative length counts as empty; cast directly to size_t it would become a huge number.
    const size_t n = size_t(length > 0 ? length : 0);
    const NString text(value, n, kUtf8);
    // The words between commas, empty ones skipped, at most one a column.
    const auto eachWord = [&](auto&& take) {
        const auto total = int32_t(std::min<size_t>(n, INT32_MAX));
        int32_t offset = 0;
        int column = 0;
        while (column < kSteps && offset < total) {
            int32_t start = 0, wordLength = 0, consumed = 0;
            if (!UWordSearch::GetWord(value + offset, total - offset, &start, &wordLength, &consumed, ",", 1))
                break;
            // start is relative to offset. The column moves on only when a word is taken, so words
            // fill the columns from 0 without holes, and columns after the last word keep what
            // they had.
            if (wordLength > 0)
                take(column++, std::string(value + offset + start, size_t(wordLength)));
            // Without progress the same place would be read again, endlessly if it held no word.
            if (consumed <= 0)
                break;
            offset += consumed;
        }
    };
    if (std::strcmp(name, "COLUMNS=") == 0) {
        // Held to kSteps because the column loops index _visible with the column number.
        SetVisbleColumns(int16_t(std::clamp(text.IntValue(), 0, int(kSteps))));
    } else if (std::strcmp(name, "PERCENTAGES=") == 0) {
        eachWord([&](int column, const std::string& word) {
            // A percentage outside 0..100 (or not a number) names no step
            // beyond the ends; it is held to them before the arithmetic, which
            // a huge value would overflow.
            const double read = NString(word, kUtf8).DoubleValue();
            const double p = read > 0 ? std::min(read, 100.0) : 0.0;
            // Full strength is step 0 and 0 % is step 255. For 50 the product is 127.5, which
            // rounds to 128 and gives step 127.
            const long rounded = std::lround(p * 255.0 / 100.0);
            _visible[column] = uint8_t(std::clamp<long>(255 - rounded, 0, 255));
        });
    } else if (std::strcmp(name, "COLUMNSIZE=") == 0) {
        // At scale 1 the width is stored as given; the call also turns automatic width off.
        SetColumWidth(text.DoubleValue(), 1);
    } else if (std::strcmp(name, "LPARTS=") == 0) {
        eachWord([&](int column, const std::string& word) {
            // The label goes to the step the column shows at this moment, so PERCENTAGES= has to
            // be set before LPARTS=. With "100,50" set first, "A,B" labels steps 0 and 127; set
            // later, the percentages would leave those labels on the old steps.
            unsigned char* label = _labels[_visible[column]];
            const size_t count = std::min<size_t>(word.size(), kLabelSize - 1);
            label[0] = uint8_t(count);
            std::memcpy(label + 1, word.data(), count);
        });
    } else if (std::strcmp(name, "DMODE=") == 0) {
        // Any other word leaves the mode as it was, and the option still counts as handled.
        if (text.CompareNoCase("DMN") == 0)
            SetDrawingMode(kModeColours);
        else if (text.CompareNoCase("DMC") == 0)
            SetDrawingMode(kModeControlPoints);
        else if (text.CompareNoCase("DMP") == 0)
            SetDrawingMode(kModeParts);
    } else {
        return CLayoutFilterColorItem::SetOptionValue(name, value, length, basePath);
    }
    return 1;
}

// --- Drawing and pixels ------------------------------------------------

double CLayoutGradientItem::_columnPixels(double res, double scale) const
{
    // Divides the item's width in pixels and keeps the fraction, so the last column ends at the
    // item's right edge. Rounding each column's width instead would add up to a gap or an overrun.
    if (_autoColumnWidth)
        return _columns > 0 ? double(GetWidthPix(res, scale, 0)) / _columns : 0;
    return PointsToPixels(GetColumWidth(scale), res);
}

void CLayoutGradientItem::DrawSelf(void* drawerPtr, double scale)
{
    auto* drawer = static_cast<NDrawer*>(drawerPtr);
    // This return comes before ClearDrawSuppressed, so a hidden item keeps a pending suppression.
    if (!drawer || !IsVisible())
        return;
    const double r = GetResolution();
    const long top = CalculateDrawingTopPix(r, scale);
    const long left = CalculateDrawingLeftPix(r, scale);
    const long width = GetWidthPix(r, scale, 0);
    const long height = GetHeightPix(r, scale, 0);
    const Rect rect = MakeRect(top, left, top + height, left + width);
    const double w = _columnPixels(r, scale);
    if (GetModeUse() == kModeImage) {
        // With composition on, an item in image use shows only its border.
        if (!CompositionOn())
            SharedImage()->DrawSharedImage(drawer, rect, scale);
    } else {
        const int16_t space = PSColorSpaceByType(GetFieldType());
        const long gapW = GapWidthPix(r, scale), gapH = GapHeightPix(r, scale);
        RGBColor fore;
        GetForeColor(fore);
        for (int i = 0; i < _columns; ++i) {
            // Each edge is cut to whole pixels from the unrounded position, so a column starts
            // exactly where the one before it ends. 100 pixels in 3 columns from 0 give edges 0,
            // 33, 66 and 100. Columns that shrink to no pixel, as many do with 256 columns on 100
            // pixels, are skipped.
            const long from = long(left + i * w), to = long(left + (i + 1) * w);
            if (to <= from || height <= 0)
                continue;
            const Rect column = MakeRect(top, from, top + height, to);
            const int s = _visible[i];
            if (_drawingMode == kModeParts) {
                // The factor turns points into pixels: at 144 pixels an inch and scale 1 it is 2.
                ULayoutFilterColorDrawer::Draw1Parts(drawer, column, _labels[s], FontName(), GetFontNum(),
                                                     GetFontSize(r * scale / 72.0), GetFontStyle(), fore);
            } else if (_drawingMode == kModeControlPoints) {
                ULayoutFilterColorDrawer::Draw1CtrlPt(drawer, column, _gradient.stops[s]);
            } else if (CompositionOn()) {
                // The composition takes a bare pointer to this text, so the string must live until
                // Draw1Composition has returned.
                const std::string separator = [&] {
                    char buffer[256] = {};
                    GetCompositionSeparator(buffer, sizeof buffer);
                    return NString::RemoveBOMEncoding(buffer);
                }();
                ULayoutFilterColorDrawer::TComposition c = Composition(r, scale);
                c.separator = separator.c_str();
                c.inkStep = s;
                ULayoutFilterColorDrawer::Draw1Composition(drawer, column, _gradient.colors[s], space,
                                                           ProfileName(), Target(), c);
            } else if (!DrawSuppressed()) {
                // Suppression affects this branch alone; labels, control points and compositions
                // are drawn regardless. The preview gets colours reduced to 8 bit, while
                // FilterSelf passes the stored floats.
                unsigned char c8[4] = {};
                UColor32::Color32ToColor(_gradient.colors[s], c8, space);
                ULayoutFilterColorDrawer::Draw1Color(drawer, column, c8, space, gapW, gapH, GapDistance(), false,
                                                     ProfileName(), Target(), Proof());
            }
        }
    }
    // A suppression lasts for one drawing of a visible item, whether or not this drawing had plain
    // colours to leave out.
    ClearDrawSuppressed();
    // Drawn last so that the columns or the image cannot cover the border.
    DrawBorder(drawer, rect, scale);
}

int16_t CLayoutGradientItem::FilterSelf(qelTypes::VRect*, qelTypes::TImageRect* image, int mode, int,
                                        double scale, const char* profileName, uint8_t preserve, int intent,
                                        char blackPoint)
{
    if (!IsVisible() || GetModeUse() == kModeImage || !image)
        return 0;
    // Labels, control points and compositions exist in the preview only; leaving them out here is
    // reported as 0, not as an error.
    if (_drawingMode != kModeColours || CompositionOn())
        return 0;
    const double r = GetResolution();
    const long top = CalculateDrawingTopPix(r, scale);
    const long left = CalculateDrawingLeftPix(r, scale);
    const long height = GetHeightPix(r, scale, 0);
    const long bw = GetBorderWidthPix(r, scale), bh = GetBorderHeightPix(r, scale);
    const double w = _columnPixels(r, scale);
    // Describes the image being written, from the caller's arguments; the item's own Target() is
    // passed beside it.
    ULayoutFilterColorDrawer::TTarget destination;
    destination.profile = profileName;
    destination.preserve = preserve != 0;
    destination.intent = short(intent);
    destination.blackPoint = blackPoint;
    const int16_t space = PSColorSpaceByType(GetFieldType());
    for (int i = 0; i < _columns; ++i) {
        // The edges are cut as in DrawSelf, then every column is inset on its own by the border.
        // With a border 2 pixels wide, a column from 33 to 66 is filled from 35 to 64, so
        // neighbours lie 4 pixels apart.
        const qelTypes::VRect column{int32_t(top + bh), int32_t(long(left + i * w) + bw), int32_t(top + height - bh),
                                     int32_t(long(left + (i + 1) * w) - bw)};
        // An inset that uses up the column, such as a border of 2 on a width of 4, leaves nothing
        // to fill.
        if (column.top >= column.bottom || column.left >= column.right)
            continue;
        ULayoutFilterColorDrawer::Filter1Color(image, mode, column, GetGlobalFilterOriginHPix(r, scale),
                                               GetGlobalFilterOriginVPix(r, scale), _gradient.colors[_visible[i]],
                                               space, GapWidthPix(r, scale), GapHeightPix(r, scale), GapDistance(),
                                               ProfileName(), Target(), destination);
    }
    return 0;
}

// --- Exchange with keyed containers -------------------------------------

int16_t CLayoutGradientItem::AddFlavors(CDataContainer* container, Point point) const
{
    if (!container)
        return 0;
    if (GetModeUse() == kModeImage)
        return CLayoutFilterColorItem::AddFlavors(container, point);
    const char* name = FieldName().CStr();
    int16_t result = 0;
    const uint8_t type = GetFieldType();
    if (isGradientType(type)) {
        // The floats are handed over for 8 and 16 bit fields too; the flavour code is built from
        // the space, not from the depth.
        result = container->AddItem(FlavorOf('g', PSColorSpaceByType(type)), 0, name, &_gradient, kGradientSize,
                                    nullptr);
        // If the gradient cannot be added, the profile is not offered either and the caller gets
        // this error.
        if (result != 0)
            return result;
    }
    if (ProfileName()[0] != 0) {
        // The container is given kNameSize bytes whatever the name's length, so the rest must be
        // zeros. Copying at most kNameSize - 1 bytes leaves a terminating zero even for a longest
        // name.
        char profile[kNameSize] = {};
        std::memcpy(profile, ProfileName(), strnlen(ProfileName(), kNameSize - 1));
        result = container->AddItem(kProfileFlavor, 0, name, profile, kNameSize, nullptr);
    }
    return result;
}

bool CLayoutGradientItem::IsAvailableFlavor(CDataContainer* container, uint32_t flags, Point point) const
{
    return CLayoutFilterColorItem::IsAvailableFlavor(container, flags, point);
}

// Tries a path first, then a complete gradient, then a single colour in spaces 0 to 6, and stops
// at the first that works. A gradient taken in goes through the float overload, so an 8 bit field
// has a float type afterwards.
bool CLayoutGradientItem::ReciveFlavors(CDataContainer* container, uint32_t flags, Point, int32_t index)
{
    if (!container)
        return false;
    if (ReceivePath(container, index))
        return true;
    char profile[kNameSize + 1];
    ReceiveProfile(container, index, profile);
    const uint8_t type = GetFieldType();
    if (!(InRun(type, 107) || InRun(type, 135)))
        return false;
    auto gradient = std::make_unique<qelTypes::TGradientType32>();
    int16_t found = 0;
    if (ReceiveGradient(container, flags, index, *gradient, found)) {
        SetFieldAsGradient(*gradient, found, profile, nullptr, nullptr);
        return true;
    }
    int32_t size = 0;
    for (int16_t space = 0; space < 7; ++space) {
        float colour[4] = {};
        // The call may change size, so it is set again for every space; otherwise one failed try
        // could spoil the next.
        size = kColourSize;
        if (container->GetItemIndexed(FlavorOf('f', space), 0, index, colour, &size) != 0 || size != kColourSize)
            continue;
        // One colour is grown into a full gradient of 256 steps by the colour framework, which
        // needs its own space code in place of the layout's.
        void* made = qelColor_CreateGradient(256, colour, colourSpaceCode(space), profile);
        if (!made)
            continue;
        auto gradient = std::make_unique<qelTypes::TGradientType32>();
        const int32_t read = qelColor_GetTGradient(made, gradient.get(), kGradientSize);
        // Released before the result is looked at, so a failed read does not leak the framework's
        // object.
        qelColor_DeleteGradient(&made);
        if (read != 0)
            continue;
        SetFieldAsGradient(*gradient, space, profile, nullptr, nullptr);
        return true;
    }
    return false;
}
