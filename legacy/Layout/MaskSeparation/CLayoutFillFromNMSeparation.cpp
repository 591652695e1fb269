/*
 * Moves values between the items of a separation and the elements of layout cards, one element and
 * one direction per call. FillElement finds the item for the index, settles the element's
 * visibility, then compares the field name with the known ones in turn. Small helpers translate
 * colours to and from text. An unknown name or an unsuitable field type changes no value and still
 * answers true.
 */
#include "CLayoutFillFromNMSeparation.h"

#include "CLayoutContainer.h"
#include "CLayoutElement.h"
#include "CLayoutFieldItem.h"
#include "CLayoutFilterColorItem.h"
#include "NMSeparation.h"
#include "NString.h"
#include "ULayoutFieldName.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>

const uint8_t kNMSeparationGroupColors[6][4] = {{0, 255, 255, 255}, {255, 0, 255, 255}, {255, 128, 0, 255},
                                                {255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255}};

namespace {

constexpr uint8_t kBoolean = 2, kShort = 4, kText = 19;
constexpr int32_t kUTF8 = NString::kEncodingUTF8;

bool isLookedAt(uint32_t classID)
{
    return classID == layoutcodes::kFilterColorItem || classID == layoutcodes::kFieldItem ||
           classID == layoutcodes::kGradientItem || classID == layoutcodes::Code("LIIc");
}

uint8_t toByte(float component)
{
    // A NaN fails the comparison and becomes 0, like negative infinity, while positive infinity
    // becomes 255. None of them reaches lround.
    if (!std::isfinite(component))
        return component > 0 ? 255 : 0;
    // A component of 0.5 gives 127.5, which lround takes to 128.
    return uint8_t(std::lround(std::clamp(double(component), 0.0, 1.0) * 255.0));
}

std::string colourName(const float colour[4])
{
    return std::to_string(toByte(colour[0])) + "," + std::to_string(toByte(colour[1])) + "," +
           std::to_string(toByte(colour[2]));
}

// Up to three byte values separated by ","; a piece that is no number in
// 0..255 leaves its component as it was.
void readColourName(const std::string& text, float colour[4])
{
    std::stringstream in(text);
    std::string piece;
    for (int c = 0; c < 3 && std::getline(in, piece, ','); ++c) {
        char* end = nullptr;
        const long value = std::strtol(piece.c_str(), &end, 10);
        // strtol stops at the first character it cannot use, so "12px" counts as 12, while an
        // empty piece or 300 is skipped. The text "12,,300" changes only the first component, to
        // 12 / 255.
        if (end == piece.c_str() || value < 0 || value > 255)
            continue;
        colour[c] = float(value) / 255.0f;
    }
}

std::string plain(const NString& text)
{
    return NString::RemoveBOMEncoding(text.Data(kUTF8));
}

} // namespace

CLayoutFillFromNMSeparation::~CLayoutFillFromNMSeparation() = default;

void CLayoutFillFromNMSeparation::SetDataContainer(void* data)
{
    _separation = static_cast<NMSeparation*>(data);
}

bool CLayoutFillFromNMSeparation::FillElement(int32_t index, CLayoutElement* element, int16_t write, int32_t)
{
    if (!element)
        return false;
    // Inside a container the incoming index is first mapped through GetIndexOrder, and the checks
    // below see the mapped one.
    if (auto* super = dynamic_cast<CLayoutContainer*>(element->GetSuper()))
        index = super->GetIndexOrder(index);
    // Without a separation the element's visibility stays as it was.
    if (!_separation)
        return false;
    // An element hidden by an earlier call for a missing item or a negative group must come back
    // before this item decides again.
    element->Show(true);
    // The sign test comes first because the cast would turn -1 into a huge unsigned index.
    NMSeparationItem* item = index >= 0 ? _separation->GetAt(unsigned(index)) : nullptr;
    if (!item) {
        element->Hide();
        return false;
    }
    // Elements of other classes stay visible and get no value.
    if (!isLookedAt(element->GetClassID()))
        return true;
    auto* field = dynamic_cast<CLayoutFieldItem*>(element);
    if (!field)
        return true;
    char buffer[ULayoutFieldName::kNameSize] = {};
    field->GetFieldName(buffer, sizeof buffer);
    ULayoutFieldName::DropMark(buffer);
    const auto is = [&](const char* name) { return ULayoutFieldName::Same(buffer, name); };
    const uint8_t type = field->GetFieldType();
    auto* colourField = dynamic_cast<CLayoutFilterColorItem*>(field);

    if (is("Visible")) {
        if (type != kBoolean)
            return true;
        if (write == 0) {
            // True stands unless AttributeForKey writes something else.
            bool visible = true;
            item->AttributeForKey("Visible", &visible);
            field->SetFieldAsBoolean(visible);
        } else {
            item->SetAttributeForKey("Visible", field->GetFieldAsBoolean() ? 1 : 0);
        }
        return true;
    }
    if (is("SeparationRGB") || is("ColorationRGB")) {
        if (!colourField)
            return true;
        const bool separation = is("SeparationRGB");
        float colour[4] = {};
        if (write == 0) {
            separation ? item->SeparationRGB(colour) : item->ColorationRGB(colour);
            NString profile;
            _separation->AttributeForKey("ProfileName", profile);
            const std::string name = plain(profile);
            colourField->SetFieldAsFilterColor(colour, 0, name.c_str(), nullptr, nullptr);
        } else {
            uint8_t space = 0;
            char profile[256] = {};
            // The item's colour is loaded first, so a component that the field leaves untouched is
            // stored back unchanged. The space and profile read from the field are not stored.
            separation ? item->SeparationRGB(colour) : item->ColorationRGB(colour);
            colourField->GetFieldAsFilterColor(colour, &space, profile, sizeof profile);
            separation ? item->SetSeparationRGB(colour) : item->SetColorationRGB(colour);
        }
        return true;
    }
    if (is("Name")) {
        if (type != kText)
            return true;
        if (write == 0) {
            NString name;
            item->AttributeForKey("Name", name);
            field->SetFieldAsString(name);
        } else {
            char text[256] = {};
            field->GetFieldAsString(text, sizeof text);
            item->SetAttributeForKey("Name", NString::RemoveBOMEncoding(text).c_str());
        }
        return true;
    }
    if (is("ColorationRGBName")) {
        if (type != kText)
            return true;
        float colour[4] = {};
        // Needed in both directions: storing "0,x,255" over (1, 0.5, 0) keeps the middle component
        // and gives (0, 0.5, 1).
        item->ColorationRGB(colour);
        if (write == 0) {
            field->SetFieldAsString(NString(colourName(colour)));
        } else {
            char text[256] = {};
            field->GetFieldAsString(text, sizeof text);
            readColourName(NString::RemoveBOMEncoding(text), colour);
            item->SetColorationRGB(colour);
        }
        return true;
    }
    if (is("ID")) {
        if (type != kShort)
            return true;
        if (write == 0) {
            int id = 0;
            item->AttributeForKey("colorID", &id);
            // The attribute is an int but the field holds a short: 40000 is shown as 32767.
            field->SetFieldAsShort(int16_t(std::clamp(id, -32768, 32767)));
        } else {
            item->SetAttributeForKey("colorID", int(field->GetFieldAsShort()));
        }
        return true;
    }
    // When storing, this name falls through to the end and the item is left unchanged.
    if (is("GroupColor") && write == 0) {
        int group = 0;
        item->AttributeForKey("group", &group);
        // Any negative group has no colour: -1 is "none", and lower values
        // (never made by the dialogs, but possible in a loaded file) must not
        // index before the table.
        if (group < 0) {
            element->Hide();
            return true;
        }
        // Group 7 takes row 7 % 6 = 1. The group is not negative here, so the remainder is a valid
        // row.
        if (colourField)
            colourField->SetFieldAsFilterColor(kNMSeparationGroupColors[group % 6], 0, nullptr, nullptr,
                                               nullptr);
    }
    return true;
}
