/*
 * Moves values between the fields of a layout row and the data behind that row: a separation, a
 * filter of one separation or a palette entry. SetDataContainer names the list first; FillElement
 * then checks the index, locks the list, and picks the value by the field's name and type. With
 * write 0 the data goes into the field, otherwise the field goes into the data, except in the
 * intensity filler, which only shows. False means that the row or element is missing or a colour
 * could not be converted; a field that is not handled still gives true.
 */
#include "CLayoutFillFromSeparation.h"

#include "CColorIndexed.h"
#include "CLayoutElement.h"
#include "CLayoutFieldItem.h"
#include "CLayoutFilterColorItem.h"
#include "CLayoutGradientItem.h"
#include "CList.h"
#include "CSeparation.h"
#include "CSeparationFilter.h"
#include "CSeparationItem.h"
#include "CStConvertColor.h"
#include "NString.h"
#include "ULayoutFieldName.h"

#include <cstring>

namespace {

constexpr size_t kTextBytes = 256;
constexpr uint8_t kBoolean = 2, kNumber = 8, kText = 19;
constexpr uint32_t kIconItem = layoutcodes::Code("LIIc");

// Colour and gradient types alternate in runs of seven from 100 to 141, so 106 is a colour, 107 a
// gradient and 114 a colour again. This test and isGradientType must stay complementary over that
// span.
bool isColourType(uint8_t type)
{
    return (type >= 100 && type <= 106) || (type >= 114 && type <= 120) || (type >= 128 && type <= 134);
}

bool isGradientType(uint8_t type)
{
    return (type >= 107 && type <= 113) || (type >= 121 && type <= 127) || (type >= 135 && type <= 141);
}

// Fields keep their names with the byte-order mark of UTF-8 text (a row
// loaded from its layout text does): the mark is no part of the name.
bool named(const CLayoutFieldItem& field, const char* name)
{
    // The mark is dropped from this copy; the field keeps its own name as it was.
    char buffer[kTextBytes] = {};
    field.GetFieldName(buffer, sizeof buffer);
    ULayoutFieldName::DropMark(buffer);
    return ULayoutFieldName::Same(buffer, name);
}

// The list locked for the length of a call.
class ListLock {
public:
    // The list must not be null, so each FillElement tests its container before making the lock.
    // Unlocking in the destructor covers every early return, and copying is barred because a copy
    // would unlock twice.
    explicit ListLock(CList* list) : _list(list) { _list->Lock(); }
    ~ListLock() { _list->Unlock(); }
    ListLock(const ListLock&) = delete;
    ListLock& operator=(const ListLock&) = delete;

private:
    CList* _list;
};

bool convert(uint8_t* colour, int16_t from, int16_t to, const char* fromProfile, const char* toProfile)
{
    return CStConvertColor::ConvertColor(colour, from, to, fromProfile, toProfile, -1, -1, nullptr, -1, -1,
                                         false, -1, nullptr);
}

// A null profile name equals an empty one.
bool sameProfile(const char* a, const char* b)
{
    return std::strcmp(a ? a : "", b ? b : "") == 0;
}

} // namespace

// ---------------------------------------------------------------------------

CLayoutFillFromSeparation::~CLayoutFillFromSeparation() = default;

void CLayoutFillFromSeparation::SetDataContainer(void* data)
{
    // The cast from void* checks nothing: the caller must pass a CSeparation. The pointer is only
    // borrowed, so the set has to outlive its use here.
    _set = static_cast<CSeparation*>(data);
}

bool CLayoutFillFromSeparation::FillElement(int32_t index, CLayoutElement* element, int16_t write, int32_t)
{
    if (!_set || !element || index < 0 || index >= _set->CountItems())
        return false;
    ListLock lock(_set);
    CSeparationItem* item = _set->GetSeparationItem(index);
    if (!item)
        return false;
    CLayoutFieldItem* field = FieldElement(element);
    if (!field)
        return true;
    const int16_t setSpace = _set->GetColorSpace();
    char setProfile[kTextBytes] = {};
    // One byte less than the buffer is offered, which leaves room for the closing zero.
    _set->GetColorProfileName(setProfile, int(sizeof setProfile) - 1);
    const uint8_t type = field->GetFieldType();

    if (named(*field, "Visible") && type == kBoolean) {
        if (write == 0)
            field->SetFieldAsBoolean(item->GetVisible() != 0);
        else
            item->SetVisible(field->GetFieldAsBoolean() ? 1 : 0);
        return true;
    }
    if (named(*field, "Name") && type == kText) {
        if (write == 0) {
            char name[kTextBytes] = {};
            item->GetName(name, sizeof name);
            field->SetFieldAsString(NString(name));
        } else {
            char name[kTextBytes] = {};
            field->GetFieldAsString(name, sizeof name);
            item->SetName(name);
        }
        return true;
    }
    if (named(*field, "Opacity") && type == kNumber) {
        if (write == 0)
            field->SetFieldAsLong(item->GetOpacity());
        else
            item->SetOpacity(field->GetFieldAsLong());
        return true;
    }
    // Both names share the code below, but the type decides differently for each of them.
    const bool colourName = named(*field, "ColorBase") || named(*field, "GradientBase");
    if (!colourName)
        return true;
    // This is required for gradients as well: a field that is no CLayoutFilterColorItem never
    // reaches the gradient branch.
    auto* colourItem = dynamic_cast<CLayoutFilterColorItem*>(field);
    if (!colourItem)
        return true;
    // A "ColorBase" field is a plain colour only in the three colour runs. A "GradientBase" field
    // takes the plain colour for all of 100 to 113, so type 110 shows a colour under that name and
    // a gradient under "ColorBase".
    const bool asColour = named(*field, "ColorBase") ? isColourType(type) : (type >= 100 && type <= 113);
    if (asColour) {
        if (write == 0) {
            uint8_t colour[4] = {};
            item->GetColorBase(colour);
            // Only the local copy is converted to the set's space; showing a row leaves the item's
            // own colour alone. If the conversion fails, the field is not touched.
            if (item->GetColorBaseSpace() != setSpace &&
                !convert(colour, item->GetColorBaseSpace(), setSpace, nullptr, setProfile))
                return false;
            colourItem->SetFieldAsFilterColor(colour, setSpace, setProfile, nullptr, nullptr);
        } else {
            uint8_t colour[4] = {};
            uint8_t space = 0;
            char profile[kTextBytes] = {};
            colourItem->GetFieldAsFilterColor(colour, &space, profile, sizeof profile);
            // With the same space and profile the bytes are stored as they are, which spares them
            // the rounding of a needless conversion.
            if (space == setSpace && sameProfile(profile, setProfile)) {
                item->SetColorBase(colour, space);
            } else {
                // The item is changed only after the conversion succeeds, so a failure keeps its
                // old colour.
                if (!convert(colour, space, setSpace, profile, setProfile))
                    return false;
                item->SetColorBase(colour, setSpace);
            }
        }
        return true;
    }
    // Gradients pass in the item's or field's own space, without the conversion that plain colours
    // get.
    if (isGradientType(type) && named(*field, "ColorBase")) {
        auto* gradient = dynamic_cast<CLayoutGradientItem*>(field);
        if (!gradient)
            return true;
        if (write == 0) {
            gradient->SetFieldAsGradient(*item->GetGradientBase(), item->GetColorBaseSpace(), nullptr,
                                         nullptr, nullptr);
        } else {
            // The table starts zeroed and is local; the item is handed its address only for the
            // call.
            qelTypes::TGradientType8 table{};
            uint8_t space = 0;
            char profile[kTextBytes] = {};
            gradient->GetFieldAsGradient(table, &space, profile, sizeof profile);
            item->SetGradientBase(&table, space);
        }
    }
    return true;
}

// ---------------------------------------------------------------------------

CLayoutFillFromSepItem::~CLayoutFillFromSepItem() = default;

void CLayoutFillFromSepItem::SetDataContainer(void* data)
{
    // Here the container is a single separation, and the rows are its filters. The caller must
    // pass a CSeparationItem, as the cast cannot check it.
    _item = static_cast<CSeparationItem*>(data);
}

bool CLayoutFillFromSepItem::FillElement(int32_t index, CLayoutElement* element, int16_t write, int32_t)
{
    if (!_item || !element || index < 0 || index >= _item->CountFilters())
        return false;
    ListLock lock(_item);
    CSeparationFilter* filter = _item->GetFilter(index);
    if (!filter)
        return false;
    CLayoutFieldItem* field = FieldElement(element);
    if (!field)
        return true;
    const uint8_t type = field->GetFieldType();
    if (named(*field, "Enable") && type == kBoolean) {
        if (write == 0)
            field->SetFieldAsBoolean(filter->GetEnable() != 0);
        else
            filter->SetEnable(field->GetFieldAsBoolean() ? 1 : 0);
    } else if (named(*field, "Name") && type == kText) {
        // The zeroed buffer serves both directions.
        char name[kTextBytes] = {};
        if (write == 0) {
            filter->GetName(name, sizeof name);
            field->SetFieldAsString(NString(name));
        } else {
            field->GetFieldAsString(name, sizeof name);
            filter->SetName(name);
        }
    }
    return true;
}

// ---------------------------------------------------------------------------

CLayoutFillFromColorIndexedList::~CLayoutFillFromColorIndexedList() = default;

void CLayoutFillFromColorIndexedList::SetDataContainer(void* data)
{
    // The palette is borrowed and must really be a CColorIndexed.
    _palette = static_cast<CColorIndexed*>(data);
}

bool CLayoutFillFromColorIndexedList::FillElement(int32_t index, CLayoutElement* element, int16_t write,
                                                  int32_t)
{
    if (!_palette || !element || index < 0 || index >= _palette->CountItems())
        return false;
    ListLock lock(_palette);
    CColorIndexedItem* entry = _palette->GetEntry(index);
    if (!entry)
        return false;
    // A null from FieldElement also gives null here, so one test covers a missing field and one of
    // another kind.
    auto* field = dynamic_cast<CLayoutFilterColorItem*>(FieldElement(element));
    if (!field)
        return true;
    const uint8_t type = field->GetFieldType();
    const bool colourBase = named(*field, "ColorBase");
    if (!colourBase && !named(*field, "GradientBase"))
        return true;
    if (write == 0) {
        // A palette entry has no gradient: a "GradientBase" field is left
        // as the walk blanked it.
        if (!colourBase)
            return true;
        // Inversion is applied to this copy for display, so the entry keeps its stored bytes: 10
        // shows as 245.
        uint8_t colour[4] = {};
        entry->GetColorBase(colour);
        if (entry->GetInverted())
            for (uint8_t& c : colour)
                c = uint8_t(255 - c);
        field->SetFieldAsFilterColor(colour, 0, nullptr, nullptr, nullptr);
    } else if (type >= 100 && type <= 106) {
        // On writing, either name sets the entry's base colour, provided the type is 100 to 106;
        // other types are passed over.
        uint8_t colour[4] = {};
        uint8_t space = 0;
        char profile[kTextBytes] = {};
        field->GetFieldAsFilterColor(colour, &space, profile, sizeof profile);
        entry->SetColorBase(colour);
    }
    return true;
}

// ---------------------------------------------------------------------------

CLayoutFillFromColorIndexedIntensityList::~CLayoutFillFromColorIndexedIntensityList() = default;

void CLayoutFillFromColorIndexedIntensityList::SetDataContainer(void* data)
{
    _palette = static_cast<CColorIndexed*>(data);
}

// Turns an entry's settings into one grey from 0 to 255, where a stronger intensity gives a darker
// result. The percentage is scaled to 255, weighted by k from contrast and intensity, taken from
// 255, clamped and finally cut down to a multiple of the spot.
uint8_t CLayoutFillFromColorIndexedIntensityList::IntensityGrey(const CColorIndexedItem& entry)
{
    const int64_t percent = entry.GetSeparationIntensity();
    const int64_t scaled = percent * 255;
    // Rounds halves away from zero for both signs, because integer division alone cuts toward
    // zero: 50 percent gives 128 and -50 gives -128.
    const int64_t v = scaled >= 0 ? (scaled + 50) / 100 : -((-scaled + 50) / 100);
    const int64_t contrast = entry.GetContrast();
    const int64_t intensity = entry.GetIntensity();
    int64_t k = 255;
    // At contrast 255 the divisor d would be 0, so k keeps its full 255.
    if (contrast != 255) {
        const int64_t d = 255 - contrast;
        // Adding d / 2 rounds to the nearest. Contrast 55 and intensity 155 give d 200 and k
        // (25500 + 100) / 200 = 128. For contrast below 255, an intensity under the contrast would
        // pass 255 and is capped.
        k = ((255 - intensity) * 255 + d / 2) / d;
        if (k > 255)
            k = 255;
    }
    // Adding 255 before the shift lets 255 x 255 come out as exactly 255. With k and v both 128
    // the product term is 64, so a sign of 1 gives 191; a negative sign pushes the sum above 255,
    // and the clamp returns 255.
    int64_t g = 255 - (((k * v + 255) >> 8) * entry.GetIntensitySgn());
    g = g < 0 ? 0 : (g > 255 ? 255 : g);
    // The panes set the spot to 1 or 255; anything below 1 posterises by 1.
    const int64_t spot = entry.GetSpot() < 1 ? 1 : entry.GetSpot();
    // With spot 1 a grey of 191 stays; with spot 255 it drops to 0, and only 255 itself remains
    // white.
    g -= g % spot;
    return uint8_t(g);
}

bool CLayoutFillFromColorIndexedIntensityList::FillElement(int32_t index, CLayoutElement* element,
                                                           int16_t write, int32_t)
{
    if (!_palette || !element || index < 0 || index >= _palette->CountItems())
        return false;
    ListLock lock(_palette);
    CColorIndexedItem* entry = _palette->GetEntry(index);
    if (!entry)
        return false;
    // The fields here show values only, so a write is accepted without changing the entry.
    if (write != 0)
        return true;
    CLayoutFieldItem* field = FieldElement(element);
    // The icon element may itself be the field. static_cast makes no run-time check, so the class
    // ID test is what the cast relies on.
    if (!field && element->GetClassID() == kIconItem)
        field = static_cast<CLayoutFieldItem*>(element);
    if (!field)
        return true;
    if (named(*field, "SeparationSelect") && field->GetFieldType() == kBoolean) {
        field->SetFieldAsBoolean(entry->TestBit(2));
    } else if (named(*field, "ColorBase")) {
        if (auto* colourItem = dynamic_cast<CLayoutFilterColorItem*>(field)) {
            uint8_t g = IntensityGrey(*entry);
            // Inversion comes last, after the spot step, so 191 shows as 64.
            if (entry->GetInverted())
                g = uint8_t(255 - g);
            // The grey fills all four components alike.
            const uint8_t colour[4] = {g, g, g, g};
            colourItem->SetFieldAsFilterColor(colour, 0, nullptr, nullptr, nullptr);
        }
    }
    return true;
}
