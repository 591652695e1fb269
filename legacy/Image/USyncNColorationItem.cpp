// A data container of a colour library record into a coloration item (see
// USyncNColoration.h).

#include "USyncNColoration.h"

#include "CStreamData.h"
#include "NColor.h"
#include "NColorationItem.h"
#include "NException.h"
#include "NGradient.h"
#include "NInformation.h"
#include "NInkLevels.h"
#include "NString.h"
#include "ULogFailure.h"
#include "UNColoration.h"
#include "USyncNColorationSupport.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace usync;
using qelTypes::TGradientType32;

constexpr int32_t kRecordSize = int32_t(sizeof(TGradientType32));

// The first tag of the list that the container holds, -1 for none.
int firstPresent(CDataContainer* data, const uint32_t (&tags)[7])
{
    // Only presence is tested, not size, so an element of the wrong size still ends the search.
    // The position returned is also used by the caller as the host space number.
    for (int s = 0; s < 7; ++s)
        if (data->CountItems(tags[s], 0) > 0)
            return s;
    return -1;
}

// Item 1 of the tag as a 256-step gradient of its host space.
bool recordGradient(CDataContainer* data, uint32_t tag, int space, NGradient& out)
{
    auto record = std::make_unique<TGradientType32>();
    if (!fixedAt(data, tag, 1, record.get(), size_t(kRecordSize)))
        return false;
    // The record's floats are in the host's numbering of spaces, so the space is translated to the
    // model's own before the gradient is built.
    out = NGradient(256, NColor::SpacePS2Native(space), *record, true, nullptr);
    return true;
}

// The name suffix: a length-prefixed text in 256 bytes.
std::string suffixOf(CDataContainer* data)
{
    unsigned char field[kNameSize];
    if (!fixedAt(data, kSuffix, 1, field, sizeof field))
        return std::string();
    // The length byte can be at most 255, which keeps the text inside the 256 bytes.
    return std::string(reinterpret_cast<const char*>(field + 1), field[0]);
}

// A field's type code as the size of its data says it is stored.
int normalised(int type, unsigned size)
{
    // The result picks the reader in valueOf. Type 9 with 4 bytes stays 9 and is read as a 32-bit
    // integer; with any other size it becomes 13 and is read as a double, which then needs at
    // least 8 bytes. Codes such as 16, 18 and 23 have no reader there, so those fields are
    // dropped.
    switch (type) {
    case 6:
        return size == 3 ? 6 : 8;
    case 7:
        return size == 3 ? 7 : 9;
    case 9:
        return size == 4 ? 9 : 13;
    case 10:
        return size == 8 ? 10 : 19;
    case 12:
        return 16;
    case 13:
        return size == 8 ? 13 : 17;
    case 14:
        return size == 10 ? 14 : 18;
    case 15:
        return 18;
    case 21:
        return 23;
    case 27:
        return size == 8 ? 10 : 27;
    case 28:
        return size == 8 ? 11 : 28;
    default:
        return type;
    }
}

// The fields that carry the record's own colour, which the item holds as
// its gradient.
bool colourField(const std::string& name, int type, unsigned size)
{
    // Types 100 to 141 form three blocks of 14, one for each precision, with seven colour types
    // followed by seven gradient types. Type 121 gives 21 / 14 = 1, so 16 bits, and 21 % 14 = 7,
    // so a gradient, expected to hold 2528 bytes.
    const int precision = (type >= 100 && type <= 141) ? 8 << ((type - 100) / 14) : 0;
    const bool colour = type >= 100 && type <= 141 && (type - 100) % 14 < 7;
    if (name == "Color" && colour)
        return size == unsigned(precision == 8 ? 4 : precision == 16 ? 8 : 16);
    if (name == "Gradient" && precision && !colour)
        return size == unsigned(precision == 8 ? 1504 : precision == 16 ? 2528 : 4576);
    return name == "Profile" && type == 90;
}

template <typename T> bool number(const char* data, unsigned size, T& out)
{
    // Too few bytes fail, and bytes beyond the type are ignored. The copy avoids reading through a
    // pointer that may not be aligned for T.
    if (size < sizeof(T))
        return false;
    std::memcpy(&out, data, sizeof(T));
    return true;
}

// The value text of a field, false for a type that is not kept.
bool valueOf(int type, const char* data, unsigned size, std::string& out)
{
    int16_t i16;
    uint16_t u16;
    int32_t i32;
    uint32_t u32;
    float f32;
    double f64;
    switch (type) {
    case 2:
        if (size < 1)
            return false;
        out = data[0] != 0 ? "Y" : "N";
        return true;
    case 4:
        if (!number(data, size, i16))
            return false;
        out = std::to_string(i16);
        return true;
    case 5:
        if (!number(data, size, u16))
            return false;
        out = std::to_string(u16);
        return true;
    case 8:
    case 9:
    case 10:
        if (!number(data, size, i32))
            return false;
        out = std::to_string(i32);
        return true;
    case 11:
        if (!number(data, size, u32))
            return false;
        out = std::to_string(u32);
        return true;
    case 12:
        if (!number(data, size, f32))
            return false;
        out = NString::StringWithDouble(f32, 2);
        return true;
    case 13:
        if (!number(data, size, f64))
            return false;
        out = NString::StringWithDouble(f64, 2);
        return true;
    case 19:
    case 20:
    case 24:
        // The text may fill the field without a terminator, so the search for the zero byte is
        // bounded by the size.
        out.assign(data, strnlen(data, size));
        return true;
    default:
        return false;
    }
}

// Text with its mark as UTF-8, else Mac Roman, in UTF-8 without the mark.
std::string utf8(const std::string& text)
{
    return NString::RemoveBOMEncoding(NString(text).Data(NString::kEncodingUTF8));
}

void readInformation(std::vector<char> stream, const std::string& suffix, NInformation& information)
{
    // The reader is given only the length; the bytes are passed with each call. The stream is
    // taken by value, so the reader works on a buffer that belongs to this function. A null answer
    // ends the loop.
    CStreamData reader(long(stream.size()));
    reader.SetMarkerAtStart();
    uint8_t type = 0;
    unsigned char name[256];
    unsigned size = 0;
    while (char* data = reader.ReadFieldFromStream(&type, name, &size, stream.data())) {
        const std::string key(reinterpret_cast<const char*>(name + 1), name[0]);
        const int kind = normalised(type, size);
        if (colourField(key, type, size))
            continue;
        std::string value;
        if (!valueOf(kind, data, size, value))
            continue;
        // The name "Red" with the suffix "12" becomes the mark followed by "Red-12". Both parts
        // lose their own mark before they are joined, so the only one left stands at the front,
        // where it makes NString read the whole as UTF-8.
        if (key == "Name" && kind == 19 && !suffix.empty())
            value = "\xEF\xBB\xBF" + utf8(value) + "-" + utf8(suffix);
        information.SetValueForKey(key, NString(value), kind);
    }
}

bool objectGradient(CDataContainer* data, NGradient& out)
{
    // XML that cannot be read is logged and counts as absent, so the caller goes on to the next
    // source instead of giving up the whole item.
    try {
        return USyncNColoration::GetGradientByField(0, data, 1, &out);
    } catch (const NException& error) {
        ULogFailure("gradient of a library container", error);
        return false;
    }
}

bool objectColour(CDataContainer* data, NColor& out)
{
    try {
        return USyncNColoration::GetColorByField(0, data, 1, &out);
    } catch (const NException& error) {
        ULogFailure("colour of a library container", error);
        return false;
    }
}

} // namespace

int16_t USyncNColoration::DataContainerToColorationItem(CDataContainer* data, NColorationItem* item)
{
    if (!item || !data)
        return 0;
    TLocked locked(data);
    const std::string profile = profileAt(data, 1);

    NGradient gradient;
    bool have = objectGradient(data, gradient);
    bool fromColourElement = false;
    std::string suffix;
    if (!have) {
        // An 'r' tag rules out the 'g' records even if its own element has the wrong size; the
        // colour sources below are then tried. The suffix is read only here, so names from other
        // sources stay as they are.
        if (const int r = firstPresent(data, kRecords); r >= 0) {
            suffix = suffixOf(data);
            have = recordGradient(data, kRecords[r], r, gradient);
        } else if (const int g = firstPresent(data, kGradients); g >= 0) {
            have = recordGradient(data, kGradients[g], g, gradient);
        }
    }
    if (!have) {
        NColor colour;
        if (objectColour(data, colour)) {
            have = true;
        } else if (const int f = firstPresent(data, kColors); f >= 0) {
            fromColourElement = true;
            float values[4];
            if (fixedAt(data, kColors[f], 1, values, sizeof values)) {
                const unsigned native = NColor::SpacePS2Native(f);
                // Host floats hold CMYK inverted: a stored 0.25 is 0.75 in the model.
                if (native == NColor::kSpaceCMYK)
                    for (float& v : values)
                        v = 1.0f - v;
                colour = NColor(native, std::min(NColor::ComponentsBySpace(native), 4u), values);
                have = true;
            }
        }
        // The item keeps a gradient, so a single colour becomes a flat one of 256 steps.
        if (have)
            gradient = NGradient(256, colour, true, nullptr);
    }
    if (have) {
        // Without a profile name in the container the gradient keeps the profile it came with. If
        // no source gave a colour, the item's own gradient is left alone.
        if (!profile.empty())
            gradient.Assign(NString(profile));
        gradient.SetUseProfile(true);
        item->SetGradient(gradient);
    }

    std::vector<char> stream;
    if (elementAt(data, kRecord, 1, stream))
        readInformation(std::move(stream), suffix, *item->InformationAddr());

    qelTypes::TRipInkLevels levels;
    // SetChannelColor runs only when an element of the exact size was read. A missing element, a
    // wrong size or a refusal all clear the levels, so none from an earlier record remain. This
    // comes after SetGradient because the call may recolour the item.
    if (!fixedAt(data, kInkLevels, 1, &levels, sizeof levels) ||
        !UNColoration::SetChannelColor(item, levels, !fromColourElement))
        item->InkLevelsAddr()->Clear();
    return 0;
}
