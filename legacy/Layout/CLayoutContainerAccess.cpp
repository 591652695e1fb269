// The item access of layout containers: descriptions, values and drag and
// drop of their direct children.

#include "CLayoutContainer.h"

#include "CLayoutFieldItem.h"
#include "CLayoutFilterColorItem.h"
#include "CLayoutGradientItem.h"
#include "NString.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Handed to NString wherever name or value bytes are turned into a string or back, so both
// directions must use the same value.
constexpr int32_t kUtf8 = 4;

// Which member of TLayoutItemValue carries a field's value: kText and kPath share value.text,
// kColour uses value.colour and kGradient uses value.gradient. kNone shuts a field out of value
// access and of drag and drop alike.
enum class ValueKind { kNone, kText, kPath, kColour, kGradient };

// Sorts a field type into the kind of value it holds. A type missing here ends as kNone, and the
// accessors below then ignore its field without reporting anything.
ValueKind kindOf(uint8_t type)
{
    switch (type) {
    case 2:
    case 3:
    case 4:
    case 5:
    case 8:
    case 9:
    case 12:
    case 13:
    case 16:
    case 17:
    case 19:
    case 90:
        return ValueKind::kText;
    case 91:
        return ValueKind::kPath;
    default:
        break;
    }
    // The 42 types from 100 to 141 form runs of seven that alternate between colour and gradient.
    // Type 106 gives 6 / 7 = 0, a colour; 107 gives 1, a gradient; 114 gives 2, a colour again;
    // 141 gives 5, a gradient.
    if (type >= 100 && type <= 141)
        return ((type - 100) / 7) % 2 == 0 ? ValueKind::kColour : ValueKind::kGradient;
    return ValueKind::kNone;
}

// Guards the static_casts to CLayoutFieldItem in this file. A code may be added only if its class
// derives from CLayoutFieldItem, because the casts check nothing at run time.
bool isTyped(uint32_t code)
{
    return code == layoutcodes::kFilterColorItem || code == layoutcodes::kFieldItem ||
           code == layoutcodes::kGradientItem;
}

// Copies a field's name without its byte order mark, cut to size - 1 bytes; size must be at least
// 1.
void copyName(const CLayoutFieldItem* field, char* out, size_t size)
{
    const std::string name = NString::RemoveBOMEncoding(field->FieldName().Data(kUtf8));
    std::strncpy(out, name.c_str(), size - 1);
    // strncpy writes no terminator when the name fills the buffer.
    out[size - 1] = 0;
}

// A measure in points as the 16-bit coordinate of an item description:
// truncated, held to the int16 range, and 0 for NaN (a layout file may give
// any number). Edges are the held origin plus the held extent, held again.
int16_t toInt16(double points)
{
    if (std::isnan(points))
        return 0;
    // Clamping comes before the cast, since converting a double outside the target range is
    // undefined. 40000.5 becomes 32767 and -3.9 becomes -3.
    return int16_t(std::clamp(points, double(INT16_MIN), double(INT16_MAX)));
}

} // namespace

// The value methods below treat 8 as bytes, 16 as unsigned shorts and any other depth as floats.
int CLayoutContainer::ColorDepthByType(uint8_t type)
{
    return CLayoutFilterColorItem::ColorDepthByType(type);
}

// Leaves info untouched when there is no child at index, so callers that go on to test classID
// must pass a zeroed record. The point matters only for gradient items, where it picks the column;
// null means the first column.
void CLayoutContainer::GetItemInfoByIndex(int32_t index, TLayoutItemInfo& info, const Point* point) const
{
    const CLayoutElement* child = GetItem(index);
    if (!child)
        return;
    info.index = index;
    info.classID = child->GetClassID();
    info.left = toInt16(child->GetLeftPt(1));
    info.top = toInt16(child->GetTopPt(1));
    // The right edge is built from the already truncated origin: left 10.9 and width 20.9 give 10
    // + 20 = 30, not 31.
    info.right = toInt16(double(info.left) + toInt16(child->GetWidthPt(1)));
    info.bottom = toInt16(double(info.top) + toInt16(child->GetHeightPt(1)));
    // Cleared before the type test, so that a reused record keeps no field data from an earlier
    // item when this child is untyped.
    info.fieldType = 0;
    info.fieldName[0] = 0;
    info.gradientPercentage = 0;
    info.gradientPart = 0;
    if (!isTyped(info.classID))
        return;
    const auto* field = static_cast<const CLayoutFieldItem*>(child);
    copyName(field, info.fieldName, sizeof info.fieldName);
    info.fieldType = field->GetFieldType();
    // Moves left past the caption so that it marks where the field's content begins. This must
    // follow the computation of right, which depends on the unshifted left.
    if (info.classID == layoutcodes::kFieldItem && field->HaveCaption())
        info.left = int16_t(info.left + field->DefaultCaptionWidth(1));
    if (info.classID == layoutcodes::kGradientItem) {
        const auto* gradient = static_cast<const CLayoutGradientItem*>(child);
        const double width = gradient->GetColumWidth(1);
        int column = 0;
        // The width test keeps a zero column width out of the division.
        if (point && width > 0) {
            // A very narrow column puts the point beyond any int.
            const double at = (point->h - info.left) / width;
            // The range is tested while the value is still a double, so the cast to int is
            // defined. With left 10, width 12 and a point at 40, at is 2.5 and the column is 2; a
            // point left of the item gives 0.
            column = at >= 0 && at < CLayoutGradientItem::kSteps ? int(at) : 0;
        }
        // The column stays within the table of visible steps.
        if (column < 0 || column >= CLayoutGradientItem::kSteps)
            column = 0;
        uint8_t steps[CLayoutGradientItem::kSteps];
        gradient->GetVisblePercentages(steps);
        info.gradientPercentage = steps[column];
        unsigned char label[CLayoutGradientItem::kLabelSize] = {};
        // The label is looked up by the percentage, not the column number, and only its first byte
        // reaches the record.
        gradient->GetVisblePart(label, steps[column]);
        info.gradientPart = label[0];
    }
}

// Walks the direct children in index order and returns the first whose rectangle holds the point,
// so with overlapping children the lower index wins. On -1 info is unchanged.
int32_t CLayoutContainer::GetItemInfoByPosition(const Point& point, TLayoutItemInfo& info) const
{
    for (int i = 0; i < CountItems(); ++i) {
        const CLayoutElement* child = GetItem(i);
        const long left = WholePoints(child->GetLeftPt(1)), top = WholePoints(child->GetTopPt(1));
        const long width = WholePoints(child->GetWidthPt(1)), height = WholePoints(child->GetHeightPt(1));
        // The right and bottom edges are exclusive: left 10 and width 20 match 10 to 29, and a
        // child with no positive extent never matches. The rectangle uses the unshifted left, so a
        // click on a caption still finds its field.
        if (left <= point.h && point.h < left + width && top <= point.v && point.v < top + height) {
            GetItemInfoByIndex(i, info, &point);
            return i;
        }
    }
    return -1;
}

// Compares names without regard to case and returns the first match among the typed direct
// children. It compares the field's full name, not the cut copy in info.fieldName. A null name or
// no match gives -1 and leaves info alone.
int32_t CLayoutContainer::GetItemInfoByFieldName(const char* name, TLayoutItemInfo& info, const Point* point) const
{
    if (!name)
        return -1;
    const NString wanted(name, kUtf8);
    for (int i = 0; i < CountItems(); ++i) {
        const CLayoutElement* child = GetItem(i);
        if (!isTyped(child->GetClassID()))
            continue;
        const auto* field = static_cast<const CLayoutFieldItem*>(child);
        if (field->FieldName().CompareNoCase(wanted) == 0) {
            GetItemInfoByIndex(i, info, point);
            return i;
        }
    }
    return -1;
}

// Reads the child's value into the member that its kind selects and leaves the other members as
// the caller passed them. The zeroed info makes a missing child look untyped.
void CLayoutContainer::GetItemValueByIndex(int32_t index, TLayoutItemValue& value) const
{
    TLayoutItemInfo info{};
    GetItemInfoByIndex(index, info, nullptr);
    const CLayoutElement* child = GetItem(index);
    if (!child || !isTyped(info.classID))
        return;
    const auto* field = static_cast<const CLayoutFieldItem*>(child);
    const ValueKind kind = kindOf(info.fieldType);
    const int depth = ColorDepthByType(info.fieldType);
    switch (kind) {
    case ValueKind::kText:
        CLayoutTextItem::CopyOut(field->StringUtf8(), value.text, sizeof value.text);
        return;
    case ValueKind::kPath:
        field->GetFieldAsPath(value.text, sizeof value.text);
        return;
    case ValueKind::kColour:
    case ValueKind::kGradient:
        break;
    default:
        return;
    }
    // A plain field item can have a colour type without being a CLayoutFilterColorItem, so it must
    // leave before the cast below.
    if (info.classID == layoutcodes::kFieldItem)
        return;
    const auto* colour = static_cast<const CLayoutFilterColorItem*>(child);
    // Needed by the getters but not passed on in value; SetItemValueByIndex derives the space from
    // the field type instead.
    uint8_t space = 0;
    if (kind == ValueKind::kColour) {
        // One buffer serves all three depths, so a reader of value.colour must ask
        // ColorDepthByType for the field type before interpreting it.
        if (depth == 8)
            colour->GetFieldAsFilterColor(value.colour, &space, value.colourName, sizeof value.colourName);
        else if (depth == 16)
            colour->GetFieldAsFilterColor(reinterpret_cast<unsigned short*>(value.colour), &space,
                                          value.colourName, sizeof value.colourName);
        else
            colour->GetFieldAsFilterColor(reinterpret_cast<float*>(value.colour), &space, value.colourName,
                                          sizeof value.colourName);
    } else {
        // A filter colour item with a gradient type has no gradient to read. This return also
        // skips the ink part, so inkDataPresent keeps the caller's value.
        if (info.classID != layoutcodes::kGradientItem)
            return;
        const auto* gradient = static_cast<const CLayoutGradientItem*>(child);
        if (depth == 8)
            gradient->GetFieldAsGradient(*reinterpret_cast<qelTypes::TGradientType8*>(value.gradient), &space,
                                         value.colourName, sizeof value.colourName);
        else if (depth == 16)
            gradient->GetFieldAsGradient(*reinterpret_cast<qelTypes::TGradientType16*>(value.gradient), &space,
                                         value.colourName, sizeof value.colourName);
        else
            gradient->GetFieldAsGradient(*reinterpret_cast<qelTypes::TGradientType32*>(value.gradient), &space,
                                         value.colourName, sizeof value.colourName);
    }
    if (!colour->IsInkSupported()) {
        // The zero makes SetItemValueByIndex skip the ink and engine settings when the record is
        // written back. The remaining ink members are not cleared.
        value.inkDataPresent = 0;
        return;
    }
    value.inkDataPresent = 1;
    value.inkEnabled = colour->IsInkEnable() ? 1 : 0;
    colour->GetInkLevels(value.inkLevels);
    colour->GetInkColors(value.inkColours);
    value.engineVersion = colour->GetChromundVersion();
    value.engineSpace = colour->GetChromundSpace();
    std::strncpy(value.engineBase, colour->GetChromundBaseConfigAddr(), sizeof value.engineBase - 1);
    value.engineBase[sizeof value.engineBase - 1] = 0;
    std::strncpy(value.engineExtra, colour->GetChromundExtraParamsAddr(), sizeof value.engineExtra - 1);
    value.engineExtra[sizeof value.engineExtra - 1] = 0;
}

// Writes a record back along the same path as GetItemValueByIndex. The child's own class and field
// type decide which member is read, so the record must have been filled for that type and depth.
void CLayoutContainer::SetItemValueByIndex(int32_t index, const TLayoutItemValue& value)
{
    TLayoutItemInfo info{};
    GetItemInfoByIndex(index, info, nullptr);
    CLayoutElement* child = GetItem(index);
    if (!child || !isTyped(info.classID))
        return;
    auto* field = static_cast<CLayoutFieldItem*>(child);
    const ValueKind kind = kindOf(info.fieldType);
    const int depth = ColorDepthByType(info.fieldType);
    // The record's texts are trusted only up to their fields.
    const std::string text(value.text, strnlen(value.text, sizeof value.text));
    const std::string name(value.colourName, strnlen(value.colourName, sizeof value.colourName));
    switch (kind) {
    case ValueKind::kText:
        field->SetField(NString(NString(text, kUtf8).DataBOM(), kUtf8));
        return;
    case ValueKind::kPath:
        field->SetFieldAsPath(NString(text, kUtf8));
        return;
    case ValueKind::kColour:
    case ValueKind::kGradient:
        break;
    default:
        return;
    }
    if (info.classID == layoutcodes::kFieldItem)
        return;
    auto* colour = static_cast<CLayoutFilterColorItem*>(child);
    // Taken from the field type, because the record has no member for the colour space of its
    // value.
    const int16_t space = CLayoutFilterColorItem::PSColorSpaceByType(info.fieldType);
    if (kind == ValueKind::kColour) {
        if (depth == 8)
            colour->SetFieldAsFilterColor(value.colour, space, name.c_str(), nullptr, nullptr);
        else if (depth == 16)
            colour->SetFieldAsFilterColor(reinterpret_cast<const unsigned short*>(value.colour), space,
                                          name.c_str(), nullptr, nullptr);
        else
            colour->SetFieldAsFilterColor(reinterpret_cast<const float*>(value.colour), space, name.c_str(),
                                          nullptr, nullptr);
    } else {
        if (info.classID != layoutcodes::kGradientItem)
            return;
        auto* gradient = static_cast<CLayoutGradientItem*>(child);
        if (depth == 8)
            gradient->SetFieldAsGradient(*reinterpret_cast<const qelTypes::TGradientType8*>(value.gradient), space,
                                         name.c_str(), nullptr, nullptr);
        else if (depth == 16)
            gradient->SetFieldAsGradient(*reinterpret_cast<const qelTypes::TGradientType16*>(value.gradient),
                                         space, name.c_str(), nullptr, nullptr);
        else
            gradient->SetFieldAsGradient(*reinterpret_cast<const qelTypes::TGradientType32*>(value.gradient),
                                         space, name.c_str(), nullptr, nullptr);
    }
    // Reached only after a colour or gradient was set; text and path fields returned earlier, so
    // their ink members are ignored.
    if (value.inkDataPresent != 0) {
        colour->SetInkEnable(value.inkEnabled != 0);
        colour->SetInkLevels(value.inkLevels);
        colour->SetInkColors(value.inkColours);
        const std::string base(value.engineBase, strnlen(value.engineBase, sizeof value.engineBase));
        const std::string extra(value.engineExtra, strnlen(value.engineExtra, sizeof value.engineExtra));
        colour->SetChromundConfig(value.engineVersion, value.engineSpace, base.c_str(), extra.c_str());
    }
}

namespace {

// The common gate of the three drag and drop methods: the child must exist, be typed and have a
// field type that kindOf knows. Otherwise the result is null and each method answers 0 or false
// without touching data.
CLayoutFieldItem* typedChild(const CLayoutContainer& container, int32_t index)
{
    CLayoutElement* child = container.GetItem(index);
    if (!child || !isTyped(child->GetClassID()))
        return nullptr;
    auto* field = static_cast<CLayoutFieldItem*>(child);
    return kindOf(field->GetFieldType()) == ValueKind::kNone ? nullptr : field;
}

} // namespace

int16_t CLayoutContainer::AddFlavorsByIndex(int32_t index, CDataContainer* data, const Point& point) const
{
    const CLayoutFieldItem* field = typedChild(*this, index);
    return field ? field->AddFlavors(data, point) : 0;
}

bool CLayoutContainer::IsAvailableFlavorByIndex(int32_t index, CDataContainer* data, uint32_t flavour,
                                                const Point& point) const
{
    const CLayoutFieldItem* field = typedChild(*this, index);
    return field ? field->IsAvailableFlavor(data, flavour, point) : false;
}

// Not const, unlike the two methods above, because a drop may change the field.
bool CLayoutContainer::ReciveFlavorsByIndex(int32_t index, CDataContainer* data, uint32_t flavour,
                                            const Point& point, int32_t mode)
{
    CLayoutFieldItem* field = typedChild(*this, index);
    return field ? field->ReciveFlavors(data, flavour, point, mode) : false;
}
