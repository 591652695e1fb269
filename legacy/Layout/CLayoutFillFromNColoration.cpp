/*
 * Moves values between one NColorationItem and the fields of a layout, choosing the item by the
 * container's index order. FillElement matches the field's name, and mostly its type, against the
 * item's attributes; when filling, what no branch takes goes to the item's information entries and
 * last to ULayoutFillerNInformation. Colours and gradients pass through UNColoration, and
 * FillInkSet follows with the ink levels. The mask filler finds its item in a similar way but puts
 * a fixed colour or ramp, prepared by InitFiller, into the fields. The coloration has to outlive
 * both fillers' use of it.
 */
#include "CLayoutFillFromNColoration.h"

#include "CLayoutContainer.h"
#include "CLayoutGradientItem.h"
#include "CProfileInfo.h"
#include "CProofingInfo.h"
#include "CStProperties.h"
#include "CStRipSettings.h"
#include "NColor.h"
#include "NColoration.h"
#include "NColorationItem.h"
#include "NColorations.h"
#include "NGradient.h"
#include "NInkLevels.h"
#include "NInkScheme.h"
#include "NInkSchemeFolder.h"
#include "NInkSetting.h"
#include "UColorGradient.h"
#include "ULayoutFieldName.h"
#include "ULayoutFiller.h"
#include "ULayoutTextFields.h"
#include "UNColoration.h"
#include "UNProfileInfo.h"

#include <cmath>
#include <memory>
#include <string>
#include <strings.h>

using ULayoutFieldName::Same;

namespace {

// Method numbers as NColorationItem::MethodFromString and MethodToString exchange them with the
// "Method" text.
constexpr int kDisable = 1;
constexpr int kMultiply = 3;
constexpr int kTexture = 6;
constexpr uint32_t kIconItem = layoutcodes::Code("LIIc");
constexpr size_t kProfileSize = 256;

// Types 100 to 141 run in blocks of seven, colour and gradient in turn, and the place within a
// block is the colour space. Type 116 is a colour with space 2, since (116 - 100) % 7 = 2.
bool isColourType(uint8_t type)
{
    return (type >= 100 && type <= 106) || (type >= 114 && type <= 120) || (type >= 128 && type <= 134);
}

// The gradient blocks lie between and after the colour blocks, so no type passes both tests: 113
// is a gradient, 114 a colour again.
bool isGradientType(uint8_t type)
{
    return (type >= 107 && type <= 113) || (type >= 121 && type <= 127) || (type >= 135 && type <= 141);
}

// Callers cast to CLayoutFilterColorItem on the strength of this test, gradient items included.
// The element must not be null.
bool isColourItem(const CLayoutElement* element)
{
    const uint32_t code = element->GetClassID();
    return code == layoutcodes::kFilterColorItem || code == layoutcodes::kGradientItem;
}

NString attribute(const NColorBaseXML& object, const char* key)
{
    NString value;
    object.AttributeForKey(key, value);
    return value;
}

bool boolAttribute(const NColorBaseXML& object, const char* key)
{
    // The preset value is the answer when AttributeForKey writes nothing.
    bool value = false;
    object.AttributeForKey(key, &value);
    return value;
}

int intAttribute(const NColorBaseXML& object, const char* key)
{
    int value = 0;
    object.AttributeForKey(key, &value);
    return value;
}

NString yesNo(bool flag)
{
    return NString(flag ? "Y" : "N");
}

// The stored path is made absolute by the owning NColorations document. If the parent is no such
// document, the path comes back as stored.
NString texturePath(NColorationItem& item, NColoration& coloration)
{
    NPath path(attribute(*item.TextureAddr(), "Path"));
    if (auto* document = dynamic_cast<NColorations*>(coloration.Parent()))
        document->MakeAbsolutePath(path);
    return path;
}

// The element's image path that writing hands to the texture.
NString elementPath(CLayoutElement* element)
{
    // Guards the static_cast below; an element of another class gives an empty path.
    if (!isColourItem(element))
        return NString();
    char path[1024] = {};
    static_cast<CLayoutFilterColorItem*>(element)->GetFilePath(path, sizeof path);
    // Ends the text even if the call filled the whole buffer.
    path[sizeof path - 1] = 0;
    return NString(NString::RemoveBOMEncoding(path), NString::kEncodingUTF8);
}

bool truthText(const std::string& text)
{
    // Case is ignored, so "TRUE" and "Yes" count as true. A text outside this list, the empty one
    // included, is false.
    for (const char* yes : {"Y", "yes", "y", "true", "1"})
        if (strcasecmp(text.c_str(), yes) == 0)
            return true;
    return false;
}

// An information entry's text into a field, by the entry's type code.
void setFromInformation(CLayoutFieldItem* field, const char* name, const NString& value, int type,
                        int opacity)
{
    // The text without its byte order mark serves the boolean, floating point and name cases; the
    // integer cases parse the NString itself.
    const std::string text = NString::RemoveBOMEncoding(value.Data(NString::kEncodingUTF8));
    switch (type) {
    case 2:
        field->SetFieldAsBoolean(truthText(text));
        return;
    case 3:
        // The narrowing casts keep only the low bits: a value of 300 reaches a byte field as 44.
        field->SetFieldAsByte(uint8_t(value.IntValue()));
        return;
    case 4:
        field->SetFieldAsShort(int16_t(value.IntValue()));
        return;
    case 5:
        field->SetFieldAsUShort(uint16_t(value.IntValue()));
        return;
    case 8:
        field->SetFieldAsLong(int32_t(value.IntValue()));
        return;
    case 9:
        field->SetFieldAsULong(uint32_t(value.UIntValue()));
        return;
    case 12:
        field->SetFieldAsFloat(float(std::strtod(text.c_str(), nullptr)));
        return;
    case 13:
        field->SetFieldAsDouble(std::strtod(text.c_str(), nullptr));
        return;
    case 16:
    case 17:
        field->SetField(value);
        return;
    case 19:
        // A name also shows the item's opacity unless that is full. Opacity 128 gives 128 * 100 /
        // 255 = 50.2, rounded to 50, so the name "Cyan" is shown as "Cyan-50%".
        if (Same(name, "Name") && opacity != 255) {
            const long percent = std::lround(opacity * 100.0 / 255.0);
            field->SetFieldAsString(
                NString(text + "-" + std::to_string(percent) + "%", NString::kEncodingUTF8));
        } else {
            field->SetFieldAsString(value);
        }
        return;
    default:
        break;
    }
    // The remaining types are tried as colours, which only a colour or gradient item can take.
    // Another field keeps what it has.
    if (!isColourItem(field))
        return;
    const int space = CLayoutFillFromNColoration::PSColorSpaceByType(uint8_t(type));
    if (space < 0)
        return;
    // The text comes from a colorations file: read only what the colour holds.
    unsigned char colour[4] = {};
    ULayoutTextFields::ColourBytes(value, colour);
    if (isColourType(uint8_t(type))) {
        // For space 2 the bytes are inverted before they reach the field, so 200 becomes 55. The
        // gradient branch does the same to its finished table.
        if (space == 2)
            for (unsigned char& c : colour)
                c = uint8_t(255 - c);
        static_cast<CLayoutFilterColorItem*>(field)->SetFieldAsFilterColor(colour, int16_t(space), nullptr,
                                                                           nullptr, nullptr);
    } else if (field->GetClassID() == layoutcodes::kGradientItem) {
        // The ramp is built from the one colour in its native space. The component count is capped
        // at 4 because the colour array holds 4 bytes.
        const unsigned native = NColor::SpacePS2Native(space);
        const unsigned count = std::min(NColor::ComponentsBySpace(native), 4u);
        NGradient gradient(256, NColor(native, count, colour), false, nullptr);
        auto table = std::make_unique<qelTypes::TGradientType32>();
        // On a non-zero result the table is not used and the field stays unchanged.
        if (gradient.GetAsTGradient(*table) != 0)
            return;
        if (space == 2)
            NGradient::InvertTGradient(*table);
        static_cast<CLayoutGradientItem*>(field)->SetFieldAsGradient(*table, int16_t(space), nullptr, nullptr,
                                                                     nullptr);
    }
}

} // namespace

// --- the sheet filler ----------------------------------------------------------------------------

CLayoutFillFromNColoration::CLayoutFillFromNColoration(NColoration* coloration) : _coloration(coloration) {}

CLayoutFillFromNColoration::~CLayoutFillFromNColoration() = default;

void CLayoutFillFromNColoration::SetDataContainer(void* data)
{
    // The caller must pass a pointer to the NColoration itself: a cast from void* adjusts nothing,
    // so a pointer to one of its bases could end up wrong.
    _coloration = static_cast<NColoration*>(data);
}

int CLayoutFillFromNColoration::PSColorSpaceByType(uint8_t type)
{
    return CLayoutFilterColorItem::PSColorSpaceByType(type);
}

// Writing copies the field's levels to the item, or clears the item's levels when the field has
// inks unsupported or switched off. Filling needs both a named ink scheme and levels in the item;
// otherwise the field is just marked as not supporting inks.
void CLayoutFillFromNColoration::FillInkSet(CLayoutFilterColorItem* element, NColorationItem* item,
                                            int16_t write)
{
    if (!element || !item)
        return;
    if (write) {
        if (element->IsInkSupported() && element->IsInkEnable()) {
            item->SetInkLevels(NInkLevels(element->GetInkLevelsAddr()));
            // The levels in the field already have the opacity worked in by the fill below.
            // Keeping the old opacity would scale them again next time: at 128, a level of 200 is
            // shown as 100, and would then drop to 50.
            item->SetAttributeForKey("Opacity", 255);
        } else {
            item->SetInkLevels(NInkLevels());
        }
        return;
    }
    bool supported = false;
    const NString name = _coloration ? attribute(*_coloration->InkSettingAddr(), "Name") : NString();
    NInkSchemeFolder* folder = CStRipSettings::Settings();
    // The folder is searched only for a name that is not empty. Without a settings folder there is
    // no scheme.
    NInkScheme* scheme = !name.Data().empty() && folder ? folder->GetAsName(name.Data(), true) : nullptr;
    if (scheme && !item->InkLevelsAddr()->Empty()) {
        supported = true;
        qelTypes::TRipInkColors colours{};
        scheme->InkColors(&colours);
        qelTypes::TRipInkLevels levels{};
        item->InkLevelsAddr()->InkLevels(&levels);
        const int opacity = intAttribute(*item, "Opacity");
        // The count comes from the item's data and drives the loop below, so it is kept within the
        // array.
        const int count = std::clamp<int>(levels.count, 0, qelTypes::TRipInkLevels::kMaxLevels);
        // Divides by 256 with rounding up, so that full opacity changes nothing: (255 * 255 + 255)
        // / 256 = 255. Level 200 at opacity 128 gives 25855 / 256 = 100.
        for (int i = 0; i < count; ++i)
            levels.levels[i] = uint8_t((levels.levels[i] * opacity + 255) / 256);
        element->SetInkEnable(true);
        element->SetInkColors(colours);
        element->SetInkLevels(levels);
    }
    // Set whether or not levels were found, so a field reused for another repetition does not keep
    // the state of the one before.
    element->SetInkSupported(supported);
}

bool CLayoutFillFromNColoration::FillElement(int32_t index, CLayoutElement* element, int16_t write, int32_t)
{
    if (!element)
        return false;
    // Within a container the index is mapped through the container's order; an element without one
    // uses the index as it is.
    auto* container = dynamic_cast<CLayoutContainer*>(element->GetSuper());
    const int number = container ? container->GetIndexOrder(index) : index;
    if (!_coloration)
        return false;
    // An earlier call may have hidden this element for want of an item, so it is shown again
    // before the item is looked up.
    element->Show(true);
    NColorationItem* item = nullptr;
    // Number -1 goes on without an item, which leaves the field to the general filler at the end.
    // Any other number must name an existing item: with 3 items, number 3 hides the element and
    // answers false, which ends the base walk.
    if (number != -1) {
        item = number >= 0 && number < _coloration->Size() ? _coloration->GetAt(unsigned(number)) : nullptr;
        if (!item) {
            element->Hide();
            return false;
        }
    }
    const uint32_t code = element->GetClassID();
    // Elements of other classes take no data, and true lets the walk continue.
    if (code != layoutcodes::kFilterColorItem && code != layoutcodes::kFieldItem &&
        code != layoutcodes::kGradientItem && code != kIconItem)
        return true;
    CLayoutFieldItem* field = FieldElement(element);
    if (!field)
        return true; // an icon item of the card plug-ins: not a field item here

    const uint8_t type = field->GetFieldType();
    char name[ULayoutFieldName::kNameSize] = {};
    field->GetFieldName(name, sizeof name);
    // The mark must be off before the name is compared with the plain names below.
    ULayoutFieldName::DropMark(name);
    const int method = item ? NColorationItem::MethodFromString(attribute(*item, "Method").Data()) : 0;
    // Starts true when there is an item. The last branch of the chain clears it for a field that
    // nothing took, and this opens the fallbacks at the end.
    bool handled = item != nullptr;
    auto* colourItem = isColourItem(field) ? static_cast<CLayoutFilterColorItem*>(field) : nullptr;

    if (!item) {
        handled = false;
    } else if (Same(name, "Visible") && type == CLayoutFieldItem::kBoolean) {
        if (write)
            item->SetAttributeForKey("Visible", yesNo(field->GetFieldAsBoolean()));
        else
            field->SetFieldAsBoolean(boolAttribute(*item, "Visible"));
    } else if (Same(name, "LockEdit") && type == CLayoutFieldItem::kBoolean) {
        // The field shows the lock of the whole coloration as well as the item's own, while
        // writing changes only the item's.
        if (write)
            item->SetAttributeForKey("LockEdit", yesNo(field->GetFieldAsBoolean()));
        else
            field->SetFieldAsBoolean(boolAttribute(*_coloration, "LockEdit") ||
                                     boolAttribute(*item, "LockEdit"));
    } else if (Same(name, "FullColor") || Same(name, "Color") || Same(name, "FullGradient") ||
               Same(name, "Gradient")) {
        // "Color" and "Gradient" carry the item's opacity in the value; the two "Full" names leave
        // it out.
        const bool applyOpacity = Same(name, "Color") || Same(name, "Gradient");
        if (!write) {
            // A texture item shows its image path in place of a colour, whatever the field's type.
            if (method == kTexture) {
                if (colourItem)
                    colourItem->SetFilePath(texturePath(*item, *_coloration));
            } else if (colourItem && (isColourType(type) || isGradientType(type))) {
                int16_t space = 0;
                NString profile;
                bool inks = false;
                // The profile and proofing infos come from the coloration, while UNColoration
                // answers the space and profile name that belong to the item's colour.
                CProfileInfo profileInfo(nullptr);
                CProofingInfo proofingInfo(nullptr);
                UNProfile2ProfileInfo::toCProfileInfo(_coloration->ProfileAddr(), &profileInfo);
                UNProofing2ProofingInfo::toCProofingInfo(_coloration->ProofingAddr(), &proofingInfo);
                if (isColourType(type)) {
                    float colour[4] = {};
                    // If no colour comes back, the field stays as the base walk blanked it.
                    if (UNColoration::GetChannelColor(_coloration, item, colour, &space, &profile, &inks,
                                                      applyOpacity))
                        colourItem->SetFieldAsFilterColor(
                            colour, space,
                            NString::RemoveBOMEncoding(profile.Data(NString::kEncodingUTF8)).c_str(),
                            &profileInfo, &proofingInfo);
                } else if (code == layoutcodes::kGradientItem) {
                    auto table = std::make_unique<qelTypes::TGradientType32>();
                    if (UNColoration::GetChannelTGradient(_coloration, item, *table, &space, &profile, &inks,
                                                          applyOpacity))
                        static_cast<CLayoutGradientItem*>(field)->SetFieldAsGradient(
                            *table, space,
                            NString::RemoveBOMEncoding(profile.Data(NString::kEncodingUTF8)).c_str(),
                            &profileInfo, &proofingInfo);
                }
            }
            // Also runs for texture items and when no colour was found, so the ink state is this
            // item's own.
            if (colourItem)
                FillInkSet(colourItem, item, 0);
        } else {
            // In mode 1 the field's image path is what gets stored, and an item with another
            // method becomes a texture. Ink levels are left alone here.
            if (colourItem && colourItem->GetModeUse() == 1) {
                item->TextureAddr()->SetAttributeForKey("Path", elementPath(field));
                if (method != kTexture)
                    item->SetAttributeForKey("Method", NString(NColorationItem::MethodToString(kTexture)));
            } else if (colourItem) {
                uint8_t space = 0;
                char profile[kProfileSize] = {};
                // Stays false when the type fits neither branch or UNColoration does not take the
                // value. Opacity and method are then kept by the two steps below.
                bool stored = false;
                if (isColourType(type)) {
                    float colour[4] = {};
                    colourItem->GetFieldAsFilterColor(colour, &space, profile, sizeof profile);
                    profile[sizeof profile - 1] = 0;
                    stored = UNColoration::SetChannelColor(item, colour, space,
                                                           NString(profile, NString::kEncodingUTF8), 1, true);
                } else if (isGradientType(type) && code == layoutcodes::kGradientItem) {
                    auto table = std::make_unique<qelTypes::TGradientType32>();
                    static_cast<CLayoutGradientItem*>(field)->GetFieldAsGradient(*table, &space, profile,
                                                                                 sizeof profile);
                    profile[sizeof profile - 1] = 0;
                    stored = UNColoration::SetChannelTGradient(
                        item, *table, space, NString(profile, NString::kEncodingUTF8), true);
                }
                // The edited value had the opacity worked in, so the old opacity would be applied
                // to it a second time at the next fill. The "Full" names were shown without it and
                // keep theirs.
                if (stored && applyOpacity)
                    item->SetAttributeForKey("Opacity", 255);
                // Once a colour is stored, a disabled or texture item becomes a multiply item.
                // Other methods are kept.
                if (stored && (method == kDisable || method == kTexture))
                    item->SetAttributeForKey("Method", NString(NColorationItem::MethodToString(kMultiply)));
                // With inks enabled this sets the opacity to 255 too, even for the "Full" names.
                FillInkSet(colourItem, item, 1);
            }
        }
    } else if (Same(name, "ProfileName") && type == CLayoutFieldItem::kText) {
        // The profile name is for show: writing leaves it alone.
        if (!write)
            field->SetFieldAsString(attribute(item->Profile(), "ProfileName"));
    } else if ((Same(name, "ChannelName") || Same(name, "Channel")) && type == CLayoutFieldItem::kText) {
        // "Channel" is a second field name for the same "ChannelName" attribute.
        if (write)
            item->SetAttributeForKey("ChannelName", ULayoutTextFields::FieldText(*field));
        else
            field->SetFieldAsString(attribute(*item, "ChannelName"));
    } else if ((Same(name, "ChannelNo") || Same(name, "Opacity")) && type == CLayoutFieldItem::kShort) {
        // Opacity passes as the stored number, where 255 is full, and not as the percentage added
        // to a name.
        const char* key = Same(name, "ChannelNo") ? "ChannelNo" : "Opacity";
        if (write)
            item->SetAttributeForKey(key, int(field->GetFieldAsShort()));
        else
            field->SetFieldAsShort(int16_t(intAttribute(*item, key)));
    } else if (Same(name, "CurveName") && type == CLayoutFieldItem::kText) {
        if (!write)
            field->SetFieldAsString(attribute(*item->CurveAddr(), "Name"));
    } else if (Same(name, "Method") && type == CLayoutFieldItem::kShort) {
        // A short field holds the method's number and the attribute its text, so both directions
        // convert. The text field of the same name, in the next branch, exchanges the text
        // directly.
        if (write)
            item->SetAttributeForKey("Method",
                                     NString(NColorationItem::MethodToString(field->GetFieldAsShort())));
        else
            field->SetFieldAsShort(int16_t(method));
    } else if ((Same(name, "Method") || Same(name, "Comments")) && type == CLayoutFieldItem::kText) {
        const char* key = Same(name, "Method") ? "Method" : "Comments";
        if (write)
            item->SetAttributeForKey(key, ULayoutTextFields::FieldText(*field));
        else
            field->SetFieldAsString(attribute(*item, key));
    } else if (Same(name, "__Order")) {
        // Shows the repetition index itself and not the reordered number: if index 2 maps to item
        // 5, the field shows 2. The value is fitted to the field's type, and writing stores
        // nothing.
        if (!write)
            switch (type) {
            case CLayoutFieldItem::kByte:
                field->SetFieldAsByte(uint8_t(index));
                break;
            case CLayoutFieldItem::kShort:
                field->SetFieldAsShort(int16_t(index));
                break;
            case CLayoutFieldItem::kUShort:
                field->SetFieldAsUShort(uint16_t(index));
                break;
            case CLayoutFieldItem::kLong:
                field->SetFieldAsLong(index);
                break;
            case CLayoutFieldItem::kULong:
                field->SetFieldAsULong(uint32_t(index));
                break;
            case CLayoutFieldItem::kFloat:
                field->SetFieldAsFloat(float(index));
                break;
            case CLayoutFieldItem::kDouble:
                field->SetFieldAsDouble(index);
                break;
            case CLayoutFieldItem::kText:
                field->SetFieldAsString(NString(std::to_string(index)));
                break;
            default:
                break;
            }
    } else if (Same(name, "Texture") && type == CLayoutFieldItem::kPath) {
        if (write) {
            item->TextureAddr()->SetAttributeForKey("Path", elementPath(field));
            return true;
        }
        // Colour and gradient items hold the image in their file path, other fields in their
        // value.
        if (colourItem)
            colourItem->SetFilePath(texturePath(*item, *_coloration));
        else
            field->SetFieldAsPath(texturePath(*item, *_coloration));
    } else {
        handled = false;
    }

    // The fallbacks below only fill, so a name that no branch took is not written back.
    if (write)
        return true;
    if (!handled && item) {
        // A texture item offers its path under "Name" and its information entries are not
        // searched; its other names go on to the general filler.
        if (method == kTexture) {
            if (Same(name, "Name")) {
                field->SetFieldAsPath(texturePath(*item, *_coloration));
                handled = true;
            }
        } else {
            NString value;
            int entryType = 0;
            // An entry that exists counts as handled even if its type does not suit the field, so
            // the general filler is not asked for it.
            if (item->InformationAddr()->ValueForKey(name, value, &entryType)) {
                setFromInformation(field, name, value, entryType, intAttribute(*item, "Opacity"));
                handled = true;
            }
        }
    }
    // A repetition without an item reaches this call for each of its fields, so these can still
    // show data of the coloration, the document or the user.
    if (!handled)
        ULayoutFillerNInformation::FillLayoutItem(field, CStProperties::GetProperties(), _coloration,
                                                  CStProperties::GetIDataUserDoc(), nullptr,
                                                  CStProperties::GetIDataUserSys());
    return true;
}

// --- the mask filler -----------------------------------------------------------------------------

CLayoutFillMaskFromNColoration::CLayoutFillMaskFromNColoration(NColoration* coloration)
    : _coloration(coloration)
{
    // A virtual call in a constructor runs this class's version, so a derived class with its own
    // InitFiller has to call it itself.
    InitFiller();
}

CLayoutFillMaskFromNColoration::~CLayoutFillMaskFromNColoration() = default;

void CLayoutFillMaskFromNColoration::SetDataContainer(void* data)
{
    _coloration = static_cast<NColoration*>(data);
}

void CLayoutFillMaskFromNColoration::InitFiller()
{
    constexpr int kSteps = int(qelTypes::TGradientType8::kSteps);
    std::fill(std::begin(_maskColour), std::end(_maskColour), 0);
    _maskGradient = {};
    UColorGradient::DefaultGradientType(_maskGradient.stops, kSteps);
    // The table is zeroed first, so only the end of the ramp needs a value: 255 in the first of
    // the 4 components. It must be set before UpdateGradient works on the colours.
    _maskGradient.colors[kSteps - 1][0] = 255;
    UColorGradient::UpdateGradient(&_maskGradient.colors[0][0], _maskGradient.stops, kSteps, 4);
}

bool CLayoutFillMaskFromNColoration::FillElement(int32_t index, CLayoutElement* element, int16_t write,
                                                 int32_t)
{
    if (!element || !_coloration)
        return false;
    auto* container = dynamic_cast<CLayoutContainer*>(element->GetSuper());
    // Number -1 is no special case here: it finds no item and answers false. Elements are neither
    // shown nor hidden by this filler.
    const int number = container ? container->GetIndexOrder(index) : index;
    NColorationItem* item =
        number >= 0 && number < _coloration->Size() ? _coloration->GetAt(unsigned(number)) : nullptr;
    if (!item)
        return false;
    // The mask holds nothing to store, so writing leaves the item untouched and still succeeds.
    if (write || !isColourItem(element))
        return true;
    // A texture item gets no mask value; its field stays as the base walk blanked it.
    if (NColorationItem::MethodFromString(attribute(*item, "Method").Data()) == kTexture)
        return true;
    auto* field = static_cast<CLayoutFilterColorItem*>(element);
    char name[ULayoutFieldName::kNameSize] = {};
    field->GetFieldName(name, sizeof name);
    ULayoutFieldName::DropMark(name);
    if (!Same(name, "FullColor") && !Same(name, "Color") && !Same(name, "FullGradient") &&
        !Same(name, "Gradient"))
        return true;
    const uint8_t type = field->GetFieldType();
    // The values go in under colour space 4 with no profile or proofing. A gradient type on an
    // element that is not a gradient item is left alone.
    if (isColourType(type))
        field->SetFieldAsFilterColor(_maskColour, 4, nullptr, nullptr, nullptr);
    else if (isGradientType(type) && element->GetClassID() == layoutcodes::kGradientItem)
        static_cast<CLayoutGradientItem*>(field)->SetFieldAsGradient(_maskGradient, 4, nullptr, nullptr,
                                                                     nullptr);
    return true;
}
