#include "UInformationFields.h"

#include "CColorationItem.h"
#include "CStreamData.h"
#include "NInformation.h"
#include "NString.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr unsigned kChannelSize = 33;
constexpr size_t kTextFieldSize = 256;
// Closes the streams written here: their numbers are texts of the present
// type codes, which must not be renumbered as those of older streams.
constexpr uint8_t kTextMarkType = 0;
const char kTextMarkName[] = "__TextValues";

std::basic_string<unsigned char> pascal(const std::string& text)
{
    const size_t n = std::min<size_t>(text.size(), 255);
    std::basic_string<unsigned char> out(1, static_cast<unsigned char>(n));
    out.append(reinterpret_cast<const unsigned char*>(text.data()), n);
    return out;
}

bool itemColour(const std::string& name, int type, unsigned size)
{
    if (name == "Profile")
        return type == UInformationFields::kProfileType;
    if (name == "InkLevels")
        return type == UInformationFields::kInkLevelsType;
    if (name == "Color")
        return type == UInformationFields::kColorType || (type >= 128 && type <= 134 && size == 16) || (type >= 114 && type <= 120 && size == 8) ||
               (type >= 100 && type <= 106 && size == 4);
    if (name == "Gradient")
        return type == UInformationFields::kGradientType || (type >= 135 && type <= 141 && size == 4576) || (type >= 107 && type <= 113 && size == 1504) ||
               (type >= 121 && type <= 127 && size == 2528);
    return false;
}

bool integer(const std::string& text, long long low, long long high, std::string& out)
{
    if (text.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != 0 || value < low || value > high)
        return false;
    out = std::to_string(value);
    return true;
}

bool number(const std::string& text, std::string& out)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (*end != 0 || !std::isfinite(value))
        return false;
    out = NString::StringWithDouble(value, 2);
    return true;
}

} // namespace

std::vector<char> UInformationFields::Write(const NInformation& information, const std::string& channelName)
{
    return Write(information, TItemColours(), channelName);
}

std::vector<char> UInformationFields::Write(const NInformation& information, const TItemColours& colours,
                                            const std::string& channelName)
{
    struct TField {
        int type;
        std::basic_string<unsigned char> name;
        std::string data;
    };
    std::vector<TField> fields;
    for (int i = 0, n = static_cast<int>(information.Size()); i < n; ++i) {
        std::string key;
        NString value;
        int type = 19;
        if (!information.ValueForIndex(i, key, value, &type))
            continue;
        fields.push_back({type, pascal(key), value.Data() + std::string(1, '\0')});
    }
    fields.push_back({kColorType, pascal("Color"), colours.colorXML + std::string(1, '\0')});
    fields.push_back({kGradientType, pascal("Gradient"), colours.gradientXML + std::string(1, '\0')});
    fields.push_back({kProfileType, pascal("Profile"), std::string(kTextFieldSize, '\0')});
    // Counted in the room whenever the channel uses ink levels.
    long unwritten = 0;
    if (colours.usesInkLevels) {
        const std::basic_string<unsigned char> levels = pascal(colours.inkLevels);
        std::string field(kTextFieldSize, '\0');
        std::memcpy(field.data(), levels.data(), std::min<size_t>(levels.size(), kTextFieldSize));
        if (colours.haveInkLevels)
            fields.push_back({kInkLevelsType, pascal("InkLevels"), field});
        else
            unwritten = CStreamData().GetFieldStreamSize(pascal("InkLevels").c_str(), kTextFieldSize);
    }
    std::string channel(kChannelSize, '\0');
    const size_t cut = std::min<size_t>(channelName.size(), kChannelSize - 1);
    std::memcpy(channel.data(), channelName.data(), cut);
    fields.push_back({19, pascal("Channel"), channel});
    fields.push_back({kTextMarkType, pascal(kTextMarkName), std::string()});

    CStreamData sizer;
    long room = sizer.GetHeaderStreamSize() + unwritten;
    for (const TField& f : fields)
        room += sizer.GetFieldStreamSize(f.name.c_str(), static_cast<long>(f.data.size()));
    std::vector<char> stream(static_cast<size_t>(room));
    CStreamData writer(room);
    writer.SetMarkerAtStart();
    for (const TField& f : fields)
        if (char* at = writer.WriteFieldToStream(static_cast<uint8_t>(f.type), f.name.c_str(),
                                                 static_cast<unsigned>(f.data.size()), stream.data()))
            std::memcpy(at, f.data.data(), f.data.size());
    return stream;
}

int UInformationFields::Renumber(int type, unsigned size)
{
    if (type < 0 || type > 255)
        return type;
    return CColorationItem::DataTypev1tov3(static_cast<long>(size), static_cast<unsigned char>(type));
}

bool UInformationFields::TextOf(int type, const char* data, unsigned size, std::string& out)
{
    const char* zero = static_cast<const char*>(std::memchr(data, 0, size));
    if (!zero)
        return false;
    const std::string text(data, zero);
    switch (type) {
    case 2:
        if (text != "Y" && text != "N")
            return false;
        out = text;
        return true;
    case 4: return integer(text, -32768, 32767, out);
    case 5: return integer(text, 0, 65535, out);
    case 8:
    case 9:
    case 10: return integer(text, INT32_MIN, INT32_MAX, out);
    case 11: return integer(text, 0, UINT32_MAX, out);
    case 12:
    case 13: return number(text, out);
    default: out = text; return true;
    }
}

void UInformationFields::Read(const char* stream, long length, NInformation& information)
{
    if (!stream || length < 4)
        return;
    const auto* b = reinterpret_cast<const unsigned char*>(stream);
    const long used = static_cast<long>((uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3]);
    // The reader never writes; the stream is walked in a copy it may hold.
    std::vector<char> copy(stream, stream + std::min(used < 0 ? 0 : used, length));
    CStreamData reader(static_cast<long>(copy.size()));
    reader.SetMarkerAtStart();
    uint8_t type = 0;
    unsigned char name[256];
    unsigned size = 0;
    bool textStream = false;
    while (reader.ReadFieldFromStream(&type, name, &size, copy.data()))
        textStream |= type == kTextMarkType && name[0] == sizeof kTextMarkName - 1 &&
                      std::memcmp(name + 1, kTextMarkName, name[0]) == 0;
    reader.SetMarkerAtStart();
    while (char* data = reader.ReadFieldFromStream(&type, name, &size, copy.data())) {
        const std::string key(reinterpret_cast<const char*>(name + 1), name[0]);
        if (type == kTextMarkType && key == kTextMarkName)
            continue;
        const int renumbered = textStream ? type : Renumber(type, size);
        if (itemColour(key, renumbered, size))
            continue;
        std::string value;
        if (TextOf(renumbered, data, size, value))
            information.SetValueForKey(key, NString(value, NString::kEncodingUTF8), renumbered);
    }
}
