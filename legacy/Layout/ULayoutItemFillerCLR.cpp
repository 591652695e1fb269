#include "ULayoutItemFillerCLR.h"

#include "CColoration.h"
#include "CColorationItem.h"
#include "CLayoutFilterColorItem.h"
#include "CLayoutGradientItem.h"
#include "CStPrefColorSettings.h"
#include "UColorationData.h"
#include "ULayoutFieldName.h"
#include "ULayoutTextFields.h"

#include <cstdlib>
#include <cstring>

using ULayoutFieldName::Same;

namespace {

constexpr int16_t kDisabled = 1;
constexpr int16_t kTexture = 6;
constexpr size_t kProfileSize = 256;

// Counts the items whose method is not "disabled" from `first` on, with
// the item list locked; -1 when it cannot be locked.
int32_t countActive(CColoration& coloration, int first)
{
    if (!coloration.Lock())
        return -1;
    int32_t active = 0;
    for (int i = first, n = coloration.CountItems(); i < n; ++i)
        if (CColorationItem* item = coloration.ItemAt(i); item && item->GetChannelMethod() != kDisabled)
            ++active;
    coloration.Unlock();
    return active;
}

const char* locationText(int32_t location)
{
    switch (location) {
    case 0:
        return "Embeded";
    case 1:
        return "Local";
    case 2:
        return "Remote";
    default:
        return "";
    }
}

NString utf8(const char* text)
{
    return NString(text, NString::kEncodingUTF8);
}

// A text field of the item's colour-library data, bounded by its field.
bool libraryText(CColorationItem& item, const char* field, NString& text)
{
    const ULayoutTextFields::TPascal name =
        ULayoutTextFields::ToPascal(NString(field, NString::kEncodingASCII));
    unsigned length = 0;
    unsigned char type = 0;
    const char* data = item.GetColorLibFieldDataAddr(name.data(), &length, &type);
    if (!data)
        return false;
    text = ULayoutTextFields::FromPascal(reinterpret_cast<const unsigned char*>(data), length);
    return true;
}

int16_t fillColoration(CLayoutFieldItem* element, const char* name, CColoration& coloration)
{
    if (Same(name, "Name")) {
        element->SetFieldAsString(ULayoutTextFields::Name(coloration));
    } else if (Same(name, "Comments")) {
        element->SetFieldAsString(ULayoutTextFields::Comments(coloration));
    } else if (Same(name, "Location")) {
        element->SetFieldAsString(utf8(locationText(coloration.GetLocation())));
    } else if (Same(name, "CountItems") || Same(name, "CountNoBackgItems")) {
        const int32_t count = coloration.CountItems() - (Same(name, "CountItems") ? 0 : 1);
        element->SetFieldAsULong(uint32_t(std::max(count, 0)));
    } else if (Same(name, "CountActiveItems") || Same(name, "CountActiveNoBackgItems")) {
        const int32_t active = countActive(coloration, Same(name, "CountActiveItems") ? 0 : 1);
        if (active < 0)
            return ULayoutItemFillerCLR::kListLocked;
        element->SetFieldAsULong(uint32_t(active));
    } else if (Same(name, "ColorSpace")) {
        element->SetFieldAsString(utf8(UProfileInfoData::SpaceName(coloration.GetColorSpace())));
    } else if (Same(name, "ColorProfile")) {
        char profile[kProfileSize] = {};
        coloration.GetColorProfileName(profile, sizeof profile);
        profile[sizeof profile - 1] = 0;
        NString text = utf8(profile);
        if (!*profile)
            CStPrefColorSettings::ResolveProfileNames("", coloration.GetColorSpace(), text);
        element->SetFieldAsString(text);
    }
    return 0;
}

void fillColour(CLayoutFieldItem* element, CColorationItem& item, CColoration& coloration, bool full)
{
    if (element->GetClassID() != layoutcodes::kFilterColorItem)
        return;
    auto* colour = static_cast<CLayoutFilterColorItem*>(element);
    if (item.GetChannelMethod() == kTexture) {
        NString path;
        item.GetImageFile(path);
        colour->SetFilePath(path);
        return;
    }
    unsigned char bytes[4] = {};
    if (full)
        item.GetChannelColor(bytes);
    else
        item.GetChannelColorOpacityPart(bytes);
    char profile[kProfileSize] = {};
    item.GetChannelColorProfile(profile, sizeof profile);
    profile[sizeof profile - 1] = 0;
    CColorationEXT* ext = coloration.GetDataEXT();
    colour->SetFieldAsFilterColor(bytes, item.GetChannelColorSpace(), profile,
                                  ext ? ext->GetProfileInfo() : nullptr,
                                  ext ? ext->GetProofingInfo() : nullptr);
}

void fillGradient(CLayoutFieldItem* element, CColorationItem& item, bool full)
{
    if (element->GetClassID() != layoutcodes::kGradientItem)
        return;
    auto* gradient = static_cast<CLayoutGradientItem*>(element);
    if (item.GetChannelMethod() == kTexture) {
        NString path;
        item.GetImageFile(path);
        gradient->SetFilePath(path);
        return;
    }
    qelTypes::TGradientType8 table{};
    if (full) {
        table = *item.GetChannelGradient();
    } else {
        const CColorationItem::TOpacityGradient* weakened = item.GetChannelGradientOpacityPart();
        std::memcpy(table.colors, weakened->colors, sizeof table.colors);
        std::memcpy(table.stops, weakened->stops, sizeof table.stops);
    }
    gradient->SetFieldAsGradient(table, item.GetChannelColorSpace(), nullptr, nullptr, nullptr);
}

int16_t fillItem(CLayoutFieldItem* element, const char* field, int32_t index, CColorationItem& item,
                 CColoration& coloration)
{
    if (Same(field, "Index")) {
        element->SetFieldAsLong(index);
    } else if (Same(field, "Color") || Same(field, "FullColor")) {
        fillColour(element, item, coloration, Same(field, "FullColor"));
    } else if (Same(field, "Gradient") || Same(field, "FullGradient")) {
        fillGradient(element, item, Same(field, "FullGradient"));
    } else if (Same(field, "ChannelName")) {
        ULayoutTextFields::TPascal name{};
        item.GetChannelName(name.data());
        element->SetFieldAsString(ULayoutTextFields::FromPascal(name.data(), name.size()));
    } else if (Same(field, "ChannelNo")) {
        element->SetFieldAsShort(item.GetChannelNo());
    } else if (Same(field, "ColorName") || Same(field, "ColorCode")) {
        NString text;
        if (libraryText(item, Same(field, "ColorName") ? "Name" : "Code", text))
            element->SetFieldAsString(text);
    } else if (Same(field, "Active")) {
        element->SetFieldAsBoolean(item.GetChannelMethod() != kDisabled);
    } else if (Same(field, "Opacity")) {
        element->SetFieldAsShort(item.GetOpacity());
    } else if (Same(field, "Method")) {
        element->SetFieldAsShort(item.GetChannelMethod());
    } else if (Same(field, "Comments")) {
        char comments[kProfileSize] = {};
        item.GetComments(comments, sizeof comments);
        comments[sizeof comments - 1] = 0;
        element->SetFieldAsString(NString(comments));
    }
    return 0;
}

} // namespace

int16_t ULayoutItemFillerCLR::FieldSet(char* name, bool strip)
{
    return ULayoutFieldName::ItemFieldSet(name, strip);
}

int32_t ULayoutItemFillerCLR::FieldIndex(char* name, bool strip)
{
    return ULayoutFieldName::ItemFieldIndex(name, strip);
}

int16_t ULayoutItemFillerCLR::FillLayoutItem(CLayoutFieldItem* element, const char* name,
                                             CColoration* coloration)
{
    if (!element || !name || !coloration)
        return 0;
    char field[ULayoutFieldName::kNameSize] = {};
    std::strncpy(field, name, sizeof field - 1);
    if (FieldSet(field, true) != 0)
        return fillColoration(element, field, *coloration);
    const int32_t index = FieldIndex(field, true);
    CColorationItem* item =
        index >= 0 && index < coloration->CountItems() ? coloration->ItemAt(index) : nullptr;
    return item ? fillItem(element, field, index, *item, *coloration) : 0;
}

int16_t ULayoutItemFillerCLR::FillDataItem(CLayoutFieldItem* element, const char* name,
                                           CColoration* coloration)
{
    if (!element || !name || !coloration)
        return 0;
    char field[ULayoutFieldName::kNameSize] = {};
    std::strncpy(field, name, sizeof field - 1);
    if (FieldSet(field, true) != 0) {
        if (Same(field, "Name"))
            ULayoutTextFields::SetName(*coloration, *element);
        else if (Same(field, "Comments"))
            ULayoutTextFields::SetComments(*coloration, *element);
        return 0;
    }
    const int32_t index = FieldIndex(field, true);
    CColorationItem* item =
        index >= 0 && index < coloration->CountItems() ? coloration->ItemAt(index) : nullptr;
    if (!item)
        return 0;
    const uint32_t code = element->GetClassID();
    const bool full = Same(field, "FullColor") || Same(field, "FullGradient");
    if ((Same(field, "Color") || Same(field, "FullColor")) && code == layoutcodes::kFilterColorItem) {
        unsigned char colour[4] = {};
        uint8_t space = 0;
        char profile[kProfileSize] = {};
        static_cast<CLayoutFilterColorItem*>(element)->GetFieldAsFilterColor(colour, &space, profile,
                                                                             sizeof profile);
        item->SetChannelColor(colour, space, nullptr, 1);
        if (!full)
            item->SetOpacity(255);
    } else if ((Same(field, "Gradient") || Same(field, "FullGradient")) &&
               code == layoutcodes::kGradientItem) {
        qelTypes::TGradientType8 table{};
        uint8_t space = 0;
        char profile[kProfileSize] = {};
        static_cast<CLayoutGradientItem*>(element)->GetFieldAsGradient(table, &space, profile,
                                                                       sizeof profile);
        item->SetChannelGradient(&table, space, nullptr, 1);
        if (!full)
            item->SetOpacity(255);
    } else if (Same(field, "ChannelName")) {
        item->SetChannelName(ULayoutTextFields::ToPascal(ULayoutTextFields::FieldText(*element)).data());
    } else if (Same(field, "ChannelNo")) {
        item->SetChannelNo(element->GetFieldAsShort());
    } else if (Same(field, "Active")) {
        if (!element->GetFieldAsBoolean())
            item->SetChannelMethod(kDisabled);
    } else if (Same(field, "Opacity")) {
        item->SetOpacity(element->GetFieldAsShort());
    } else if (Same(field, "Method")) {
        item->SetChannelMethod(element->GetFieldAsShort());
    } else if (Same(field, "ColorName") || Same(field, "ColorCode")) {
        // Stored as the reader finds it: a length-prefixed text of type 19.
        const ULayoutTextFields::TPascal text = ULayoutTextFields::ToPascal(ULayoutTextFields::FieldText(*element));
        const ULayoutTextFields::TPascal key =
            ULayoutTextFields::ToPascal(NString(Same(field, "ColorName") ? "Name" : "Code", NString::kEncodingASCII));
        return item->SetColorLibFieldData(reinterpret_cast<const char*>(text.data()), long(text[0]) + 1, key.data(),
                                          19);
    }
    return 0;
}
