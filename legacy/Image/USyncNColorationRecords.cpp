// Colour library records into data containers and back, and the colours and
// gradients of a field type that a container gives (see USyncNColoration.h).

#include "USyncNColoration.h"

#include "CStConvertColor.h"
#include "CStRipSettings.h"
#include "NColor.h"
#include "NException.h"
#include "NGradient.h"
#include "NInkLevels.h"
#include "NInkScheme.h"
#include "NInkSchemeFolder.h"
#include "NProfile.h"
#include "NXML.h"
#include "UColor32.h"
#include "ULogFailure.h"
#include "URipInk.h"
#include "USyncNColorationSupport.h"
#include "UVDBTable_v3.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace usync;
using qelTypes::TGradientType32;

constexpr int kInkNameSize = 64;

// The host space of a colour or gradient type, -1 for any other type.
int spaceOf(unsigned char type)
{
    // Types run from 100 in groups of seven, one for each host space, so 102 gives 2 (CMYK) and
    // 107, the first gradient type, gives 0 (RGB).
    return UVDBTable_v3::IsColorType(type) || UVDBTable_v3::IsGradientType(type) ? (type - 100) % 7 : -1;
}

std::string xmlText(NXML xml)
{
    std::ostringstream out;
    // A failed save gives an empty string, not a partly written document.
    if (!xml.SaveToStream(out, NXML::kPrettyPrint | NXML::kXMLDeclaration))
        return std::string();
    return out.str();
}

void convert(float* colour, int from, int to, const std::string& source, const char* target)
{
    CStConvertColor::ConvertColor(colour, short(from), short(to), source.c_str(), target, -1, -1, nullptr, -1,
                                  -1, false, 0, nullptr);
}

// The host floats of a model colour (its first four values, CMYK inverted).
void hostFloats(const NColor& colour, float* out)
{
    for (unsigned i = 0; i < 4; ++i)
        out[i] = float(colour[i]);
    // The inversion undoes the one in modelColour, so a colour passed through both comes back with
    // its values: 0.2 becomes 0.8 here and 0.2 again there.
    if (colour.Space() == NColor::kSpaceCMYK)
        for (unsigned i = 0; i < 4; ++i)
            out[i] = 1.0f - out[i];
}

// The model colour of host floats in a host space.
NColor modelColour(const float* in, int space)
{
    const unsigned native = NColor::SpacePS2Native(space);
    // The values are copied first so that the inversion does not change the caller's floats. The
    // component count is capped at 4, the size of this array.
    float values[4] = {in[0], in[1], in[2], in[3]};
    if (native == NColor::kSpaceCMYK)
        for (float& v : values)
            v = 1.0f - v;
    return NColor(native, std::min(NColor::ComponentsBySpace(native), 4u), values);
}

// The first 'f' element of the index, the field's own space first.
bool colourElement(CDataContainer* data, int index, int preferred, float* out, int* space)
{
    // Taking the field's own space first spares a conversion. An element of the wrong size counts
    // as absent, so the loop goes on to the other spaces. The space reported back tells the caller
    // whether it has to convert; a preferred space of -1 goes straight to the loop.
    if (preferred >= 0 && fixedAt(data, kColors[preferred], index, out, 16)) {
        *space = preferred;
        return true;
    }
    for (int s = 0; s < 7; ++s)
        if (fixedAt(data, kColors[s], index, out, 16)) {
            *space = s;
            return true;
        }
    return false;
}

bool gradientElement(CDataContainer* data, int index, int preferred, TGradientType32* out, int* space)
{
    // The same search as colourElement, over the kGradients tags only; the kRecords tags that
    // DataContainerToColorationItem tries first are not looked at here.
    if (preferred >= 0 && fixedAt(data, kGradients[preferred], index, out, sizeof *out)) {
        *space = preferred;
        return true;
    }
    for (int s = 0; s < 7; ++s)
        if (fixedAt(data, kGradients[s], index, out, sizeof *out)) {
            *space = s;
            return true;
        }
    return false;
}

// A colour or gradient object or its XML; text that does not read is
// logged and counts as none, since containers come from outside.
bool objectColour(unsigned char type, CDataContainer* data, int index, NColor* colour)
{
    try {
        // The NColor pointer selects the overload that reads objects and XML, not the one below
        // that fills floats and calls this function.
        return USyncNColoration::GetColorByField(type, data, index, colour);
    } catch (const NException& error) {
        ULogFailure("colour of a library container", error);
        return false;
    }
}

bool objectGradient(unsigned char type, CDataContainer* data, int index, NGradient* gradient)
{
    // Kept like objectColour: a parse failure must not leave GetGradientByField as an exception,
    // since its callers expect only true or false.
    try {
        return USyncNColoration::GetGradientByField(type, data, index, gradient);
    } catch (const NException& error) {
        ULogFailure("gradient of a library container", error);
        return false;
    }
}

// A model colour into the host floats of the field's space: into the target
// profile when one is named, else into the space.
bool colourInField(NColor colour, int space, const char* target, float* out)
{
    // A named target profile decides the conversion alone and the space is not looked at. With
    // neither a profile nor a space the colour keeps its own model, and only the CMYK inversion is
    // applied.
    if (target && *target)
        colour.Convert(NString(target), -1, 0, 0);
    else if (space >= 0)
        colour.Convert(NColor::SpacePS2Native(space));
    hostFloats(colour, out);
    // The answer is always true so that callers can chain this after objectColour with &&.
    return true;
}

// A flat gradient record of a colour of the space's native model.
void expand(const float* colour, int space, const char* target, TGradientType32* out)
{
    NColor model = modelColour(colour, space);
    if (target && *target)
        model.Assign(NString(target));
    NGradient gradient(256, model, true, nullptr);
    gradient.GetAsTGradient(*out);
}

// The colour of the field's space from the 'f' elements, then the colour
// object or XML, without falling back on gradients.
bool plainColour(unsigned char type, CDataContainer* data, int index, const std::string& source,
                 const char* target, float* out)
{
    // GetGradientByField calls this once it has found no gradient element. GetColorByField would
    // search those elements again, so the steps are repeated here without them.
    const int space = spaceOf(type);
    int found = -1;
    float colour[4];
    if (colourElement(data, index, space, colour, &found)) {
        // found differs from space when the element came from the loop over all spaces; only then
        // are the floats converted. A type with no space takes the element as it is.
        if (space >= 0 && found != space)
            convert(colour, found, space, source, target);
        std::memcpy(out, colour, sizeof colour);
        return true;
    }
    NColor model;
    return objectColour(type, data, index, &model) && colourInField(model, space, target, out);
}

std::string inkSetName(UVDBTable_v3::TablePtr table)
{
    char name[kInkNameSize] = {};
    if (!UVDBTable_v3::GetColorInkSettingName(table, name, kInkNameSize))
        return std::string();
    // The length is bounded by the array, so a name that fills all 64 bytes without a terminator
    // is still read within it.
    return std::string(name, strnlen(name, sizeof name));
}

NInkScheme* schemeNamed(const std::string& name)
{
    NInkSchemeFolder* folder = CStRipSettings::Settings();
    // Null stands for no settings folder, no name or no such scheme alike; callers then skip the
    // ink-level field. They use the pointer without deleting it.
    return folder && !name.empty() ? folder->GetAsName(name, true) : nullptr;
}

int16_t addText(CDataContainer* data, uint32_t tag, const unsigned char* name, const std::string& text)
{
    // The size counts the terminator, so "abc" is stored as 4 bytes. The id is 0 because the
    // readers look up elements under id 0 only.
    return data->AddItem(tag, 0, name, text.c_str(), int32_t(text.size() + 1), nullptr);
}

// A record of the table's field, positioned on its record; false after a
// database failure, which is logged.
bool moveTo(UVDBTable_v3::TablePtr table, unsigned int id)
{
    try {
        // Makes the record current. The field and stream calls that follow take no id, so this has
        // to succeed before any of them.
        return table->put_RecID(id);
    } catch (const fbl::xException& error) {
        ULogFailure("library record " + std::to_string(id), error);
        return false;
    }
}

int16_t addStream(UVDBTable_v3::TablePtr table, CDataContainer* data, TVDBTableDescriptor* descriptor)
{
    // The size is asked first to allocate the buffer. A size of 0 or less answers kBadSize, and a
    // failed save returns its own code; in both cases nothing is added to the container.
    const int size = UVDBTable_v3::GetStreamSize(table, descriptor);
    if (size <= 0)
        return CDataContainer::kBadSize;
    std::vector<char> stream(static_cast<size_t>(size));
    const int16_t saved = UVDBTable_v3::SaveToStreamSize(table, stream.data(), size, descriptor);
    if (saved != 0)
        return saved;
    return data->AddItem(kRecord, 0, "", stream.data(), size, nullptr);
}

} // namespace

int16_t USyncNColoration::RegisterToDataContainer(fbl::smart_ptr<fbl::I_Table> table, unsigned int id, int,
                                                  unsigned char*, CDataContainer* data,
                                                  TVDBTableDescriptor* descriptor)
{
    // A missing record answers 0 like success, with the container unchanged, so the caller cannot
    // tell the two apart by the code.
    if (!table || !data || !moveTo(table, id))
        return 0;
    // The whole array goes into the container, so it is zeroed first: bytes after a short name, or
    // all of them when there is no name, are defined.
    char profile[kNameSize] = {};
    UVDBTable_v3::GetColorProfileName(table, profile, kNameSize);
    const std::string inkName = inkSetName(table);

    int16_t result = data->AddItem(kProfile, 0, "", profile, kNameSize, nullptr);
    bool colourDone = false, gradientDone = false;
    const int count = int(table->get_FieldCount());
    // Fields are counted from 1. A nonzero result ends the loop before the next field is read.
    for (int f = 1; f <= count && result == 0; ++f) {
        const unsigned char type = UVDBTable_v3::GetFieldType(table, f);
        unsigned char name[256] = {};
        UVDBTable_v3::GetFieldName(table, f, name);
        if (UVDBTable_v3::IsColorType(type) && !colourDone) {
            // The flag is set before the value is read, so a first colour field without a value
            // still uses up the turn, and later colour fields are not tried.
            colourDone = true;
            NColor colour;
            if (!UVDBTable_v3::GetFieldValue(table, f, &colour))
                continue;
            // Each kind is added in both forms so that a reader of either tag finds something.
            // With a colour field followed by a gradient field, the first 'gXML' added is the flat
            // gradient and the second the real one; the first 'cXML' is the colour and the second
            // the gradient's first step.
            NGradient flat(256, colour, true, nullptr);
            result = addText(data, kColorXML, name, xmlText(colour.Data()));
            if (result == 0)
                result = addText(data, kGradientXML, name, xmlText(flat.Data()));
        } else if (UVDBTable_v3::IsGradientType(type) && !gradientDone) {
            gradientDone = true;
            NGradient gradient;
            if (!UVDBTable_v3::GetFieldValue(table, f, &gradient))
                continue;
            result = addText(data, kGradientXML, name, xmlText(gradient.Data()));
            if (result == 0)
                result = addText(data, kColorXML, name, xmlText(gradient[0].Data()));
        } else if (type == UVDBTable_v3::kTypeInkLevels) {
            // The levels are stored as text that can be turned into numbers only against the
            // scheme's inks, so without a scheme the field is left out and the record goes on.
            NInkScheme* scheme = schemeNamed(inkName);
            if (!scheme)
                continue;
            unsigned char text[256] = {};
            if (!UVDBTable_v3::GetFieldValue(table, f, reinterpret_cast<char*>(text), sizeof text) ||
                text[0] == 0)
                continue;
            qelTypes::TRipInkColors colors{};
            scheme->InkColors(&colors);
            qelTypes::TRipInkLevels levels{};
            // The text begins with its length byte, at most 255, so it fits the 256-byte array.
            const std::string levelsText(reinterpret_cast<const char*>(text + 1), text[0]);
            URipInk::String2Levels(&levels, &colors, levelsText.c_str(), '|');
            result = data->AddItem(kInkLevels, 0, name, &levels, sizeof levels, nullptr);
        }
    }
    // Items added before the failure stay in the container, and the record stream is not added.
    if (result != 0)
        return result;
    return addStream(table, data, descriptor);
}

int16_t USyncNColoration::RegisterToDataContainer(fbl::smart_ptr<fbl::I_Table> table, unsigned int id,
                                                  CDataContainer* data, TVDBTableDescriptor* descriptor)
{
    if (!table || !data || !moveTo(table, id))
        return 0;
    return addStream(table, data, descriptor);
}

bool USyncNColoration::GetColorByField(unsigned char type, CDataContainer* data, int index, float* out,
                                       char* target)
{
    if (!data || !out)
        return false;
    TLocked locked(data);
    // The source profile is looked up at the same index as the colour and is used only when a
    // found element has to change space.
    const std::string source = profileAt(data, index);
    const int space = spaceOf(type);
    float colour[4];
    int found = -1;
    // Elements go before objects and XML: first 'f' in the field's space, then 'f' in another,
    // then a gradient's first step. A type with no space skips all of them.
    if (space >= 0) {
        bool have = colourElement(data, index, space, colour, &found);
        TGradientType32 gradient;
        if (!have && gradientElement(data, index, space, &gradient, &found)) {
            std::memcpy(colour, gradient.colors[0], sizeof colour);
            have = true;
        }
        if (have) {
            // For type 102 with only an RGB element, space is 2 and found is 0, so the floats are
            // converted from 0 to 2. When the spaces agree they are copied as they are, without
            // comparing the profiles.
            if (found != space)
                convert(colour, found, space, source, target);
            std::memcpy(out, colour, sizeof colour);
            return true;
        }
    }
    NColor model;
    return objectColour(type, data, index, &model) && colourInField(model, space, target, out);
}

bool USyncNColoration::GetGradientByField(unsigned char type, CDataContainer* data, int index,
                                          TGradientType32* out, char* target)
{
    if (!data || !out)
        return false;
    TLocked locked(data);
    const std::string source = profileAt(data, index);
    const int space = spaceOf(type);
    if (space >= 0) {
        // The record is read into a buffer of its own, so a search that finds nothing leaves the
        // caller's output untouched.
        auto gradient = std::make_unique<TGradientType32>();
        int found = -1;
        if (gradientElement(data, index, space, gradient.get(), &found)) {
            // Each step is converted in place, but only where its stops entry is 0xFF; the other
            // steps keep the floats they came with.
            if (found != space)
                for (size_t i = 0; i < TGradientType32::kSteps; ++i)
                    if (gradient->stops[i] == 0xFF)
                        convert(gradient->colors[i], found, space, source, target);
            std::memcpy(out, gradient.get(), sizeof *out);
            return true;
        }
        float colour[4];
        // A plain colour at the index, whether element, object or XML, is tried before the
        // gradient object and XML below, and becomes a flat gradient.
        if (plainColour(type, data, index, source, target, colour)) {
            expand(colour, space, target, out);
            return true;
        }
    }
    NGradient gradient;
    if (!objectGradient(type, data, index, &gradient))
        return false;
    // This follows the rule of colourInField: a named profile decides first, then the field's
    // space, else the gradient stays in its own.
    if (target && *target)
        gradient.Convert(NString(target), -1, 0, 0, nullptr);
    else if (space >= 0)
        gradient.Convert(NColor::SpacePS2Native(space));
    gradient.GetAsTGradient(*out);
    return true;
}

int16_t USyncNColoration::DataContainerToRegister(fbl::smart_ptr<fbl::I_Table> table, unsigned int id,
                                                  CDataContainer* data, int index, fbl::EValueAccess access,
                                                  TVDBTableDescriptor* descriptor)
{
    // For id 0 moveTo is not called, and the caller must already have made the wanted record
    // current.
    if (!table || !data || (id != 0 && !moveTo(table, id)))
        return 0;
    int16_t result = 0;
    {
        // The enclosing block ends the lock before the record is updated below.
        TLocked locked(data);
        // One stream anywhere in the container rules out the field-by-field branch, even if there
        // is none at this index; the lookup's code is then the result.
        if (data->CountItems(kRecord, 0) > 0) {
            char* at = nullptr;
            int32_t size = 0;
            result = data->GetItemPtrIndexed(kRecord, 0, index, &at, &size);
            if (result == 0)
                result = UVDBTable_v3::LoadFromStreamSize(table, data->GetElementData(at), size, access,
                                                          descriptor);
        } else {
            // Two profiles are in play: the library's, which the values are converted to, and the
            // container's, which they come from.
            char profile[kNameSize] = {};
            UVDBTable_v3::GetColorProfileName(table, profile, kNameSize);
            const std::string inkName = inkSetName(table);
            const std::string source = profileAt(data, index);
            bool baseColour = false;
            unsigned char base[4] = {};
            short baseSpace = 0;
            std::string baseProfile;
            const int count = int(table->get_FieldCount());
            for (int f = 1; f <= count; ++f) {
                if (UVDBTable_v3::IsPrivateField(table, f))
                    continue;
                const unsigned char type = UVDBTable_v3::GetFieldType(table, f);
                const int space = spaceOf(type);
                const int precision = UVDBTable_v3::GetTypePrecision(type);
                if (type == UVDBTable_v3::kTypeInkLevels) {
                    qelTypes::TRipInkLevels levels;
                    NInkScheme* scheme = schemeNamed(inkName);
                    if (!scheme || !fixedAt(data, kInkLevels, index, &levels, sizeof levels))
                        continue;
                    NInkLevels mixLevels(&levels);
                    NColor mixed;
                    // The mixed colour of the levels is kept as 8-bit values with its space and
                    // the scheme's profile name, and written once after the loop. With several
                    // ink-level fields the last one mixed decides.
                    if (scheme->MixLevels(mixed, mixLevels, 0) == 0) {
                        float floats[4];
                        hostFloats(mixed, floats);
                        baseSpace = short(NColor::SpaceNative2PS(mixed.Space()));
                        UColor32::Color32ToColor(floats, base, baseSpace);
                        NString name;
                        scheme->Profile().AttributeForKey("ProfileName", name);
                        baseProfile = name.Data();
                        baseColour = true;
                    }
                    qelTypes::TRipInkColors colors{};
                    scheme->InkColors(&colors);
                    char text[256] = {};
                    // This reverses the String2Levels step of RegisterToDataContainer, with the
                    // same separator. The first byte is kept for the length, so 12 characters give
                    // text[0] = 12 and a stored size of 13.
                    URipInk::Levels2String(text + 1, 255, levels, &colors, '|');
                    text[0] = char(std::strlen(text + 1));
                    UVDBTable_v3::SetFieldValue(table, f, access, text, int(std::strlen(text + 1) + 1));
                } else if (UVDBTable_v3::IsColorType(type)) {
                    float colour[4];
                    auto gradient = std::make_unique<TGradientType32>();
                    if (!GetColorByField(type, data, index, colour, profile)) {
                        // GetColorByField has already tried the gradient elements, so what this
                        // adds is the gradient object or XML. If that fails too, the field keeps
                        // its value.
                        if (!GetGradientByField(type, data, index, gradient.get(), profile))
                            continue;
                        std::memcpy(colour, gradient->colors[0], sizeof colour);
                    }
                    // The precision sets the stored width: four values take 4 bytes at 8 bits, 8
                    // at 16 bits and 16 as floats.
                    if (precision == 8) {
                        unsigned char bytes[4];
                        UColor32::Color32ToColor(colour, bytes, short(space));
                        UVDBTable_v3::SetFieldValue(table, f, access, reinterpret_cast<char*>(bytes), 4);
                    } else if (precision == 16) {
                        unsigned short words[4];
                        UColor32::Color32ToColor16(colour, words, short(space));
                        UVDBTable_v3::SetFieldValue(table, f, access, reinterpret_cast<char*>(words), 8);
                    } else {
                        UVDBTable_v3::SetFieldValue(table, f, access, reinterpret_cast<char*>(colour), 16);
                    }
                } else if (UVDBTable_v3::IsGradientType(type)) {
                    auto record = std::make_unique<TGradientType32>();
                    if (!GetGradientByField(type, data, index, record.get(), profile)) {
                        float colour[4];
                        if (!GetColorByField(type, data, index, colour, profile))
                            continue;
                        expand(colour, space, source.c_str(), record.get());
                    }
                    // The gradient is rebuilt from the float record so that it can be packed to 8
                    // or 16 bits; at full precision the record itself is written.
                    NGradient gradient(256, NColor::SpacePS2Native(space), *record, true, nullptr);
                    if (precision == 8) {
                        auto bytes = std::make_unique<qelTypes::TGradientType8>();
                        gradient.GetAsTGradient(*bytes);
                        UVDBTable_v3::SetFieldValue(table, f, access, reinterpret_cast<char*>(bytes.get()),
                                                    int(sizeof *bytes));
                    } else if (precision == 16) {
                        auto words = std::make_unique<qelTypes::TGradientType16>();
                        gradient.GetAsTGradient(*words);
                        UVDBTable_v3::SetFieldValue(table, f, access, reinterpret_cast<char*>(words.get()),
                                                    int(sizeof *words));
                    } else {
                        UVDBTable_v3::SetFieldValue(table, f, access, reinterpret_cast<char*>(record.get()),
                                                    int(sizeof *record));
                    }
                }
            }
            // Without a successful mix the base colour is not written.
            if (baseColour)
                UVDBTable_v3::SetFieldBaseColor(table, access, base, baseSpace, baseProfile.data());
        }
    }
    // With id 0 the changes are not saved here; updating the current record is left to the caller.
    if (id != 0) {
        try {
            table->UpdateRecord();
        } catch (const fbl::xException& error) {
            ULogFailure("library record " + std::to_string(id), error);
            // A database failure replaces the earlier result with its own code, narrowed to 16
            // bits.
            return int16_t(error.get_ErrorCode());
        }
    }
    return result;
}
