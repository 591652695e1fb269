/*
 * Moves values between layout fields and a colour framework coloration, in both directions. Both
 * entry points copy the name, let FieldSet and then FieldIndex strip it, and so choose between the
 * coloration itself and one of its items. Filling goes on to fillColoration or fillItem, while
 * writing back handles the plain attributes in place and leaves colours and gradients to
 * storeColour. Colour fields depend on the element's class code, which is compared before the
 * element is cast.
 */
#include "ULayoutItemFillerCLR.h"

#include "CLayoutGradientItem.h"
#include "CProfileInfo.h"
#include "CProofingInfo.h"
#include "CStPrefColorSettings.h"
#include "NColor.h"
#include "NColoration.h"
#include "NColorationItem.h"
#include "NColorations.h"
#include "ULayoutFieldName.h"
#include "ULayoutTextFields.h"
#include "UNColoration.h"
#include "UNProfileInfo.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

using ULayoutFieldName::Same;

namespace {

constexpr int kDisable = 1;
constexpr int kTexture = 6;
constexpr int kTextType = 19;

std::string utf8Text(const NString& text)
{
    return NString::RemoveBOMEncoding(text.Data(NString::kEncodingUTF8));
}

// An item counts as active unless its "Method" attribute reads as the disable method; the same
// test serves the "Active" field and the active counts.
bool isActive(const NColorationItem& item)
{
    NString method;
    item.AttributeForKey("Method", method);
    return NColorationItem::MethodFromString(method.Data()) != kDisable;
}

// Counts active items from position first on; 1 leaves out the background at position 0. The
// position advances for entries that are not NColorationItem too, so it stays the place in the
// coloration. With four items of which only number 2 is disabled, first 0 gives 3 and first 1
// gives 2.
int32_t countActive(const NColoration& coloration, int first)
{
    int32_t active = 0;
    int position = 0;
    for (auto it = coloration.Begin(); it != coloration.End(); ++it, ++position) {
        const auto* item = dynamic_cast<const NColorationItem*>(*it);
        if (item && position >= first && isActive(*item))
            ++active;
    }
    return active;
}

NString attribute(const NColorBaseXML& object, const char* key)
{
    NString value;
    object.AttributeForKey(key, value);
    return value;
}

// The texture's path made absolute against the colorations document.
NString texturePath(NColorationItem& item, NColoration& coloration)
{
    NPath path(attribute(*item.TextureAddr(), "Path"));
    // A coloration whose parent is no NColorations document offers no base directory here, so its
    // path is returned as stored.
    if (auto* document = dynamic_cast<NColorations*>(coloration.Parent()))
        document->MakeAbsolutePath(path);
    return path;
}

// Reads the coloration's own fields. An unknown name matches no branch and leaves the element
// untouched.
void fillColoration(CLayoutFieldItem* element, const char* name, NColoration& coloration)
{
    if (Same(name, "Name") || Same(name, "Comments") || Same(name, "Location")) {
        element->SetFieldAsString(attribute(coloration, Same(name, "Name")       ? "Name"
                                                        : Same(name, "Comments") ? "Comments"
                                                                                 : "Location"));
    } else if (Same(name, "CountItems") || Same(name, "CountNoBackgItems")) {
        const int32_t count = coloration.Size() - (Same(name, "CountItems") ? 0 : 1);
        // An empty coloration without its background would count -1, which the unsigned cast would
        // turn into 4294967295; the clamp makes it 0.
        element->SetFieldAsULong(uint32_t(std::max(count, 0)));
    } else if (Same(name, "CountActiveItems") || Same(name, "CountActiveNoBackgItems")) {
        element->SetFieldAsULong(uint32_t(countActive(coloration, Same(name, "CountActiveItems") ? 0 : 1)));
    } else if (Same(name, "ColorSpace")) {
        element->SetFieldAsString(attribute(*coloration.ProfileAddr(), "Space"));
    } else if (Same(name, "ColorProfile")) {
        NString profile = attribute(*coloration.ProfileAddr(), "ProfileName");
        // A coloration that names no profile shows the one the colour preferences resolve for its
        // space. The space text is first turned into the native space and then into the numbering
        // the preferences expect.
        if (profile.Data().empty()) {
            const NString space = attribute(*coloration.ProfileAddr(), "Space");
            CStPrefColorSettings::ResolveProfileNames(
                "", int16_t(NColor::SpaceNative2PS(NColor::SpaceFromString(space.Data()))), profile);
        }
        element->SetFieldAsString(profile);
    }
}

// Reads one field of an existing item; the caller has already checked the index and stripped the
// name. Colour fields can return early without setting anything, when the element is of the wrong
// class or the item gives no colour.
void fillItem(CLayoutFieldItem* element, const char* field, int32_t index, NColorationItem& item,
              NColoration& coloration)
{
    const bool colourField = Same(field, "Color") || Same(field, "FullColor") || Same(field, "Gradient") ||
                             Same(field, "FullGradient");
    if (Same(field, "Index")) {
        element->SetFieldAsLong(index);
    } else if (colourField) {
        const uint32_t code = element->GetClassID();
        const bool colour = Same(field, "Color") || Same(field, "FullColor");
        // The casts below are unchecked, so the class code has to match first: colour names need a
        // filter colour element, gradient names a gradient element. Any other element is left
        // alone.
        if (code != (colour ? layoutcodes::kFilterColorItem : layoutcodes::kGradientItem))
            return;
        // A textured item is shown by its image file, so this test comes before any colour is
        // asked for.
        if (NColorationItem::MethodFromString(attribute(item, "Method").Data()) == kTexture) {
            static_cast<CLayoutFilterColorItem*>(element)->SetFilePath(texturePath(item, coloration));
            return;
        }
        // "Color" and "Gradient" give the colour with the item's opacity worked in, "FullColor"
        // and "FullGradient" without it. storeColour relies on the same distinction.
        const bool applyOpacity = Same(field, "Color") || Same(field, "Gradient");
        // Profile and proofing settings belong to the coloration, not to the item, and go with the
        // colour or gradient into the element.
        CProfileInfo profileInfo(nullptr);
        CProofingInfo proofingInfo(nullptr);
        UNProfile2ProfileInfo::toCProfileInfo(coloration.ProfileAddr(), &profileInfo);
        UNProofing2ProofingInfo::toCProofingInfo(coloration.ProofingAddr(), &proofingInfo);
        int16_t space = 0;
        NString profile;
        bool inks = false;
        if (colour) {
            unsigned char value[4] = {};
            if (!UNColoration::GetChannelColor(&coloration, &item, value, &space, &profile, &inks,
                                               applyOpacity))
                return;
            // A colour with opacity applied but no profile of its own gets the working profile of
            // its space, CMYK for 2 and RGB for 0. Other spaces, and "FullColor", keep the empty
            // profile name.
            if (applyOpacity && profile.Data().empty()) {
                if (space == 2)
                    CStPrefColorSettings::GetCMYKWorkingProfile(profile);
                else if (space == 0)
                    CStPrefColorSettings::GetRGBWorkingProfile(profile);
            }
            static_cast<CLayoutFilterColorItem*>(element)->SetFieldAsFilterColor(
                value, space, utf8Text(profile).c_str(), &profileInfo, &proofingInfo);
        } else {
            auto table = std::make_unique<qelTypes::TGradientType8>();
            if (UNColoration::GetChannelTGradient(&coloration, &item, *table, &space, &profile, &inks,
                                                  applyOpacity))
                static_cast<CLayoutGradientItem*>(element)->SetFieldAsGradient(
                    *table, space, utf8Text(profile).c_str(), &profileInfo, &proofingInfo);
        }
    } else if (Same(field, "ChannelName")) {
        element->SetFieldAsString(attribute(item, "Name"));
    } else if (Same(field, "ChannelNo")) {
        int channel = 0;
        item.AttributeForKey("ChannelNo", &channel);
        element->SetFieldAsShort(int16_t(channel));
    } else if (Same(field, "ColorName") || Same(field, "ColorCode")) {
        NString text;
        // The field name is also the key in the item's information. A missing entry leaves the
        // element's present text standing.
        if (item.InformationAddr()->ValueForKey(field, text, nullptr))
            element->SetFieldAsString(text);
    } else if (Same(field, "Active")) {
        element->SetFieldAsBoolean(isActive(item));
    } else if (Same(field, "Opacity")) {
        int opacity = 0;
        item.AttributeForKey("Opacity", &opacity);
        element->SetFieldAsShort(int16_t(opacity));
    } else if (Same(field, "Method") || Same(field, "Comments")) {
        element->SetFieldAsString(attribute(item, Same(field, "Method") ? "Method" : "Comments"));
    }
}

// Colour and gradient fields written back into the item.
void storeColour(CLayoutFieldItem* element, const char* field, NColorationItem& item)
{
    const uint32_t code = element->GetClassID();
    const bool colour = Same(field, "Color") || Same(field, "FullColor");
    // Same class check as in fillItem, and for the same reason: the casts that follow do not test
    // the element.
    if (code != (colour ? layoutcodes::kFilterColorItem : layoutcodes::kGradientItem))
        return;
    uint8_t space = 0;
    char profile[256] = {};
    bool stored = false;
    if (colour) {
        float value[4] = {};
        static_cast<CLayoutFilterColorItem*>(element)->GetFieldAsFilterColor(value, &space, profile,
                                                                             sizeof profile);
        // Ends the text within the buffer whatever the element wrote, because NString reads up to
        // the terminating zero.
        profile[sizeof profile - 1] = 0;
        stored = UNColoration::SetChannelColor(&item, value, space, NString(profile, NString::kEncodingUTF8),
                                               1, true);
    } else {
        auto table = std::make_unique<qelTypes::TGradientType32>();
        static_cast<CLayoutGradientItem*>(element)->GetFieldAsGradient(*table, &space, profile,
                                                                       sizeof profile);
        profile[sizeof profile - 1] = 0;
        stored = UNColoration::SetChannelTGradient(&item, *table, space,
                                                   NString(profile, NString::kEncodingUTF8), true);
    }
    // The "Color" and "Gradient" fields show a colour that already includes the opacity. Once it
    // is stored as the item's colour, the opacity must be full, or the next fill would apply it a
    // second time. "FullColor" and "FullGradient" leave the item's opacity alone, and so does a
    // store that failed.
    if (stored && (Same(field, "Color") || Same(field, "Gradient")))
        item.SetAttributeForKey("Opacity", 255);
}

// Gives null for an index outside 0 to Size() - 1. That covers the -1 of a name without an item
// number, so callers need only one test.
NColorationItem* itemAt(NColoration& coloration, int32_t index)
{
    return index >= 0 && index < coloration.Size() ? coloration.GetAt(unsigned(index)) : nullptr;
}

NString fieldText(const CLayoutFieldItem& element)
{
    return ULayoutTextFields::FieldText(element);
}

} // namespace

int16_t ULayoutItemFillerNCLR::FieldSet(char* name, bool strip)
{
    return ULayoutFieldName::ItemFieldSet(name, strip);
}

int32_t ULayoutItemFillerNCLR::FieldIndex(char* name, bool strip)
{
    return ULayoutFieldName::ItemFieldIndex(name, strip);
}

int16_t ULayoutItemFillerNCLR::FillLayoutItem(CLayoutFieldItem* element, const char* name,
                                              NColoration* coloration)
{
    if (!element || !name || !coloration)
        return 0;
    // FieldSet and FieldIndex strip the name in place, so they work on a copy and the caller's
    // name stays whole. One byte less than the buffer is copied into zeroed memory, which keeps
    // the text terminated; a longer name is cut.
    char field[ULayoutFieldName::kNameSize] = {};
    std::strncpy(field, name, sizeof field - 1);
    // FieldSet must run first, as FieldIndex expects the name without "ITM_". "ITM_3_Color"
    // becomes "3_Color" with result 0, then FieldIndex returns 3 and leaves "Color".
    if (FieldSet(field, true) != 0) {
        fillColoration(element, field, *coloration);
        return 0;
    }
    const int32_t index = FieldIndex(field, true);
    NColorationItem* item = itemAt(*coloration, index);
    if (!item) {
        element->Hide();
        return 0;
    }
    // Undoes a Hide from an earlier fill, when the element was used with a coloration that lacked
    // this item.
    element->Show(true);
    fillItem(element, field, index, *item, *coloration);
    return 0;
}

// Writes an edited field back. Of the coloration's own fields only the name and the comments are
// stored; counts, location, space and profile are accepted without effect. An item that does not
// exist is skipped, and the element's visibility is not touched here.
int16_t ULayoutItemFillerNCLR::FillDataItem(CLayoutFieldItem* element, const char* name,
                                            NColoration* coloration)
{
    if (!element || !name || !coloration)
        return 0;
    char field[ULayoutFieldName::kNameSize] = {};
    std::strncpy(field, name, sizeof field - 1);
    if (FieldSet(field, true) != 0) {
        if (Same(field, "Name") || Same(field, "Comments"))
            coloration->SetAttributeForKey(Same(field, "Name") ? "Name" : "Comments", fieldText(*element));
        return 0;
    }
    NColorationItem* item = itemAt(*coloration, FieldIndex(field, true));
    if (!item)
        return 0;
    if (Same(field, "Color") || Same(field, "FullColor") || Same(field, "Gradient") ||
        Same(field, "FullGradient")) {
        storeColour(element, field, *item);
    } else if (Same(field, "ChannelName")) {
        item->SetAttributeForKey("Name", fieldText(*element));
    } else if (Same(field, "ChannelNo")) {
        item->SetAttributeForKey("ChannelNo", int(element->GetFieldAsShort()));
    } else if (Same(field, "ColorName") || Same(field, "ColorCode")) {
        item->InformationAddr()->SetValueForKey(field, fieldText(*element), kTextType);
    } else if (Same(field, "Active")) {
        // Only a cleared field acts, by setting the disable method. A true value changes nothing,
        // since a boolean does not tell which method the item should have.
        if (!element->GetFieldAsBoolean())
            item->SetAttributeForKey("Method", NString(NColorationItem::MethodToString(kDisable)));
    } else if (Same(field, "Opacity")) {
        item->SetAttributeForKey("Opacity", int(element->GetFieldAsShort()));
    } else if (Same(field, "Method")) {
        item->SetAttributeForKey("Method",
                                 NString(NColorationItem::MethodToString(element->GetFieldAsShort())));
    }
    return 0;
}
