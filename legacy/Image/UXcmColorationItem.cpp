// The "ColorationItem" element of the colorations file: the item's
// attributes, its channel and sRGB gradients as stop texts
// ("c1,c2,c3@position;..."), its texture and its colour-library fields
// ("[name|type|value]...").

#include "CColoration.h"
#include "CColorationItem.h"
#include "CStreamData.h"
#include "UColorGradient.h"
#include "UXcmColoration.h"
#include "UXcmXMLSupport.h"

#include <cmath>
#include <cstring>

using namespace qelxcm;

namespace {

// Failure code for an item that cannot be read or written, also answered when an exception is
// caught in the load or save function.
constexpr int16_t kBadItem = -36;
using TGradient = CColorationItem::TGradient;

// The order is part of the data: a method's number is its index plus one, so "Disable" is 1 and
// "Texture" is 6. Loading and saving both index this table, and reordering it would change what
// stored numbers mean.
const char* const kMethods[] = {"Disable", "Add", "Multiply", "Pigment", "Corrosion", "Texture"};
// Here the index itself is the stored mode, from 0 for "Infinite" to 2 for "Fullrapport".
const char* const kRepeatModes[] = {"Infinite", "Repeatsize", "Fullrapport"};

// One accepted "Space" name. Two names can share a code: `decimal` tells whether components are
// written as fractional numbers to be scaled or directly as bytes.
struct TSpace {
    const char* name;
    int16_t code;
    int components;
    bool decimal;
};
// The byte form of RGB must stay first, because ReadSRGBGradient takes entry 0 without a search.
// Saving uses only the three byte forms.
const TSpace kSpaces[] = {{"RGB", 0, 3, false},  {"CMYK", 2, 4, false},  {"LAB", 3, 3, false},
                          {"RGB32", 0, 3, true}, {"CMYK32", 2, 4, true}, {"LAB32", 3, 3, true}};

// The paper end of a space.
void DefaultColour(int16_t space, uint8_t* colour)
{
    static const uint8_t rgb[4] = {0xFF, 0xFF, 0xFF, 0x00};
    static const uint8_t cmyk[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    // Lightness is at its top while the other two sit at 128, the neutral point that
    // ReadComponents also adds to decimal LAB values.
    static const uint8_t lab[4] = {0xFF, 0x80, 0x80, 0x00};
    std::memcpy(colour, space == 2 ? cmyk : space == 3 ? lab : rgb, 4);
}

uint8_t RoundByte(double value)
{
    // Halves round away from zero, so 127.5 gives 128. The mask then keeps the low byte without
    // clamping: 256 becomes 0 and -1 becomes 255, so callers should pass values from 0 to 255.
    return static_cast<uint8_t>(static_cast<long>(std::round(value)) & 0xFF);
}

// One stop's components into `colour`; false for a component that is no
// number.
bool ReadComponents(const std::string& text, const TSpace& space, uint8_t* colour)
{
    if (!space.decimal) {
        uint8_t values[4] = {};
        const int count = NString(text).FilterColorValue(values, 4);
        std::memcpy(colour, values, static_cast<size_t>(count));
        return true;
    }
    float values[4] = {};
    const int count = NString(text).FilterColorValue(values, 4);
    for (int i = 0; i < count; ++i) {
        double v = values[i];
        // Decimal LAB has lightness from 0 to 100 and signed axes: 50 becomes 127.5 and rounds to
        // 128, while an axis value of -28 becomes 100. The other spaces run from 0 to 1, so 0.5
        // also ends as 128.
        if (space.code == 3)
            v = i == 0 ? v * 255.0 / 100.0 : v + 128.0;
        else
            v *= 255.0;
        colour[i] = RoundByte(v);
    }
    return true;
}

// Reads the stops of a stop text into the gradient, setting their flags.
// `integerPositions` reads positions as integers (the sRGB form). False for
// a stop that cannot be read.
bool ReadStops(const std::string& text, const TSpace* space, bool integerPositions, TGradient& gradient)
{
    size_t start = 0;
    // The comparison includes the end of the text so that the last stop needs no semicolon. Moving
    // `start` past `end` finishes the loop, and the empty piece after a trailing semicolon is
    // skipped, so an empty text succeeds without adding stops.
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string stop = text.substr(start, end - start);
        start = end + 1;
        if (stop.empty())
            continue;
        // A missing space matters only once there is a stop to read.
        if (!space)
            return false;
        const size_t at = stop.find('@');
        // A stop without '@' belongs to position 0, and its whole text is taken as the colour.
        long position = 0;
        if (at != std::string::npos) {
            const std::string where = stop.substr(at + 1);
            position = integerPositions ? IntOf(where) : std::lround(NString(where).DoubleValue());
        }
        // Positions index arrays of 256 entries. A stop outside them is dropped while the others
        // are still read.
        if (position < 0 || position > 255)
            continue;
        try {
            if (!ReadComponents(stop.substr(0, at), *space, gradient.colors[position]))
                return false;
        } catch (...) {
            return false;
        }
        // Flagged only after its colour was read. When a position appears twice, the later stop
        // writes over the earlier one.
        gradient.stops[position] = 0xFF;
    }
    return true;
}

// The reverse of ReadStops for byte components: walks positions in ascending order and writes only
// flagged ones, giving for example "0,0,0@0;255,255,255@255".
std::string WriteStops(const TGradient& gradient, int components)
{
    std::string text;
    for (int i = 0; i < 256; ++i) {
        if (gradient.stops[i] != 0xFF)
            continue;
        NString colour;
        colour.InitWithFilterColor(gradient.colors[i], static_cast<size_t>(components));
        if (!text.empty())
            text += ';';
        text += colour.Data() + "@" + IntText(i);
    }
    return text;
}

// Both ends count as stops from the beginning, position 0 with all-zero bytes and position 255
// with the paper colour. A text that names neither end therefore still yields a gradient with both
// ends set.
void StartGradient(TGradient& gradient, int16_t space)
{
    std::memset(&gradient, 0, sizeof gradient);
    gradient.stops[0] = 0xFF;
    gradient.stops[255] = 0xFF;
    DefaultColour(space, gradient.colors[255]);
}

int16_t ReadGradient(CColorationItem* item, CColoration* coloration, NXML& element, const std::string& folder,
                     UXcmColoration::TProfileResolverProc resolver, void* data)
{
    std::string value;
    const TSpace* space = nullptr;
    if (Attribute(element, "Space", value)) {
        for (const TSpace& candidate : kSpaces)
            if (SameName(candidate.name, value))
                space = &candidate;
        // An unknown name fails the item, whereas a missing attribute is read as code 0 with no
        // space chosen.
        if (!space)
            return kBadItem;
    }
    const int16_t code = space ? space->code : 0;
    TGradient gradient;
    StartGradient(gradient, code);
    // Without a resolved profile the name falls back to the one the file
    // gives, else to its alias.
    std::string profile, alias;
    Attribute(element, "ProfileName", profile);
    Attribute(element, "Alias", alias);
    profile = UXcmColoration::ResolvedProfileName(ToModel(profile), ToModel(alias), folder, resolver, data);
    // The name must fit a 64-byte buffer with its terminator, the size SaveColorationItem reads it
    // into. A longer one is dropped entirely, since a shortened name would denote another profile.
    if (profile.size() >= 64)
        profile.clear();
    uint8_t useProfile = Attribute(element, "UseProfile", value) && SameName(value, "Y");
    // When the coloration works in a different space, the profile is switched on even if the file
    // says "N".
    if (coloration && coloration->GetColorSpace() != code)
        useProfile = 1;
    const std::string text = element.GetMainValue();
    // With no stops at all, position 0 also gets the paper colour, so both ends are equal.
    // ReadStops is not called, which is why such an element may omit its space.
    if (text.empty())
        DefaultColour(code, gradient.colors[0]);
    else if (!ReadStops(text, space, false, gradient))
        return kBadItem;
    // Runs once all stops and flags are in place, and before the item receives the gradient.
    UColorGradient::UpdateGradient(&gradient.colors[0][0], gradient.stops, 256, code);
    item->SetChannelGradient(&gradient, code, profile.c_str(), useProfile);
    item->SetUseColorProfile(useProfile);
    return 0;
}

// Uses the same stop reader with byte RGB and integer positions. An empty element is accepted and
// leaves the ends set by StartGradient, black at 0 and white at 255.
int16_t ReadSRGBGradient(CColorationItem* item, NXML& element)
{
    TGradient gradient;
    StartGradient(gradient, 0);
    if (!ReadStops(element.GetMainValue(), &kSpaces[0], true, gradient))
        return kBadItem;
    UColorGradient::UpdateGradient(&gradient.colors[0][0], gradient.stops, 256, 0);
    item->SetColorColorationSRGB(&gradient);
    return 0;
}

// Each attribute is optional, and a missing one leaves that setting of the item alone. An unknown
// repeat mode is ignored, unlike an unknown method in LoadColorationItem, which fails the item.
void ReadTexture(CColorationItem* item, NXML& element)
{
    std::string value;
    if (Attribute(element, "Path", value))
        item->GetDataEXT()->SetLiteralImageFile(
            NString(NString::AddBOMEncoding(value, NString::kEncodingUTF8), NString::kEncodingUTF8));
    if (Attribute(element, "RepeatMode", value))
        for (int i = 0; i < 3; ++i)
            if (SameName(kRepeatModes[i], value))
                item->SetRepeatModeImageFile(i);
    double origin = 0;
    MeasureUnits units{};
    if (Attribute(element, "OriginH", value)) {
        UXcmColoration::String2ValueUnits(value, &origin, &units);
        item->SetOriginHImageFile(origin, units);
    }
    if (Attribute(element, "OriginV", value)) {
        UXcmColoration::String2ValueUnits(value, &origin, &units);
        item->SetOriginVImageFile(origin, units);
    }
    // The file holds a percentage and the item a factor: "50" becomes 0.5. Saving multiplies by
    // 100 again.
    if (Attribute(element, "Scale", value))
        item->SetRateImageFile(NString(value).DoubleValue() / 100.0);
}

// Stores the high byte first whatever the byte order of the machine: 0x1234 in 2 bytes becomes 12
// 34. Bits beyond `size` bytes are dropped.
void PutBig(uint8_t* out, uint64_t value, int size)
{
    for (int i = size - 1; i >= 0; --i, value >>= 8)
        out[i] = static_cast<uint8_t>(value);
}

// Reverses PutBig. It does not know the length of the data, so FieldText checks that enough bytes
// are present before each call.
uint64_t GetBig(const uint8_t* in, int size)
{
    uint64_t value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | in[i];
    return value;
}

// One library field's text value as the stored bytes of its type; false for
// a type this file does not know.
bool FieldBytes(int32_t type, const std::string& value, std::vector<uint8_t>& bytes)
{
    switch (type) {
    case 2:
        // Anything but "Y" is stored as 0.
        bytes = {static_cast<uint8_t>(SameName(value, "Y") ? 1 : 0)};
        return true;
    case 3:
        bytes = {static_cast<uint8_t>(IntOf(value))};
        return true;
    case 4:
    case 5:
        bytes.assign(2, 0);
        // Signed and unsigned types share one stored form, as "-1" and "65535" both become FF FF;
        // the type decides the sign when FieldText reads them back.
        PutBig(bytes.data(), static_cast<uint16_t>(IntOf(value)), 2);
        return true;
    case 8:
    case 9:
        bytes.assign(4, 0);
        PutBig(bytes.data(), static_cast<uint32_t>(IntOf(value)), 4);
        return true;
    case 12: {
        const float f = NString(value).FloatValue();
        uint32_t raw;
        // Copies the bit pattern rather than converting the number, so that PutBig can order its
        // bytes: 1.0 is stored as 3F 80 00 00.
        std::memcpy(&raw, &f, 4);
        bytes.assign(4, 0);
        PutBig(bytes.data(), raw, 4);
        return true;
    }
    case 13: {
        const double d = NString(value).DoubleValue();
        uint64_t raw;
        std::memcpy(&raw, &d, 8);
        bytes.assign(8, 0);
        PutBig(bytes.data(), raw, 8);
        return true;
    }
    case 19:
    case 91: {
        const std::string text = ToModel(value);
        // One length byte plus at most 255 characters, so an empty text is stored as a single zero
        // byte. The vector must have this size before ToPascal writes into it.
        bytes.assign(1 + (text.size() > 255 ? 255 : text.size()), 0);
        ToPascal(text, bytes.data());
        return true;
    }
    default:
        return false;
    }
}

// The stored bytes of a field as its text; false for a type outside the
// table.
bool FieldText(int32_t type, const uint8_t* data, unsigned size, std::string& text)
{
    const auto need = [&](unsigned n) { return size >= n; };
    switch (type) {
    case 2:
        if (!need(1))
            return false;
        text.assign(1, data[0] ? 'Y' : 'N');
        return true;
    case 3:
        if (!need(1))
            return false;
        // Read as signed: a stored 200 is written as "-56", which FieldBytes turns back into the
        // same byte.
        text = IntText(static_cast<int8_t>(data[0]));
        return true;
    case 4:
        if (!need(2))
            return false;
        text = IntText(static_cast<int16_t>(GetBig(data, 2)));
        return true;
    case 5:
        if (!need(2))
            return false;
        text = IntText(static_cast<uint16_t>(GetBig(data, 2)));
        return true;
    case 8:
    case 9:
        if (!need(4))
            return false;
        // Both 4-byte types are written as signed numbers. A type 9 field holding FF FF FF FF
        // appears as "-1", and FieldBytes restores the same bytes from it.
        text = IntText(static_cast<int32_t>(GetBig(data, 4)));
        return true;
    case 12: {
        if (!need(4))
            return false;
        const uint32_t raw = static_cast<uint32_t>(GetBig(data, 4));
        float f;
        std::memcpy(&f, &raw, 4);
        text = DoubleText(f, 2);
        return true;
    }
    case 13: {
        if (!need(8))
            return false;
        const uint64_t raw = GetBig(data, 8);
        double d;
        std::memcpy(&d, &raw, 8);
        text = DoubleText(d, 2);
        return true;
    }
    case 19:
    case 91:
        // The length byte is checked against the field before the characters are read; bytes after
        // the counted text are allowed.
        if (!need(1) || data[0] + 1u > size)
            return false;
        text = ToFile(FromPascal(data));
        return true;
    default:
        return false;
    }
}

// Converts each entry and hands it to the item. An unknown type or the item's own error goes back
// to ForEachEntry as the entry's result, unlike in LoadIData, where each entry answers 0.
int16_t ReadLibData(CColorationItem* item, const std::string& whole)
{
    return ForEachEntry(whole, [item](const TEntry& entry) -> int16_t {
        std::vector<uint8_t> bytes;
        if (!FieldBytes(entry.type, entry.value, bytes))
            return kBadItem;
        unsigned char name[256];
        ToPascal(ToModel(entry.name), name);
        return item->SetColorLibFieldData(reinterpret_cast<const char*>(bytes.data()),
                                          static_cast<long>(bytes.size()), name,
                                          static_cast<unsigned char>(entry.type));
    });
}

// Walks the item's packed record field by field until the stream yields no more, writing entries
// such as "[Ink|4|-5]". An item without a record gives an empty string, and SaveColorationItem
// then omits the element.
std::string WriteLibData(CColorationItem* item)
{
    unsigned size = 0;
    char* record = item->GetColorLibDataAddr(&size);
    if (!record || size == 0)
        return std::string();
    CStreamData stream(static_cast<long>(size));
    stream.SetMarkerAtStart();
    std::string text;
    static const char* const kSkipped[] = {"Color", "Gradient", "Channel", "Profile", "InkLevels"};
    for (;;) {
        uint8_t type = 0;
        unsigned char name[256] = {};
        unsigned length = 0;
        char* data = stream.ReadFieldFromStream(&type, name, &length, record);
        if (!data)
            break;
        const std::string fieldName = FromPascal(name);
        bool skipped = false;
        // The comparison is exact, including case. The field has already been read by now, so
        // skipping it moves on to the next one.
        for (const char* skip : kSkipped)
            skipped = skipped || fieldName == skip;
        if (skipped)
            continue;
        // The type written is the converted one, not the one in the record; the conversion also
        // takes the field's length into account.
        int32_t present = CColorationItem::DataTypev1tov3(static_cast<long>(length), type);
        const auto* bytes = reinterpret_cast<const uint8_t*>(data);
        std::string value;
        if (!FieldText(present, bytes, length, value)) {
            // A field whose type or size FieldText refuses is still kept, as text of type 19. If
            // its first byte counts exactly the rest, say 5 in a 6-byte field, it is read as a
            // length-prefixed string; otherwise all its bytes become the text.
            present = 19;
            value = (length > 0 && bytes[0] + 1u == length) ? ToFile(FromPascal(bytes))
                                                            : ToFile(std::string(data, length));
        }
        // Appended piece by piece: GCC 12 warns falsely on "[" + string.
        text += '[';
        text += ToFile(fieldName);
        text += '|';
        text += IntText(present);
        text += '|';
        text += value;
        text += ']';
    }
    return text;
}

} // namespace

// Applies each attribute and child to the item as it is read, so a failure part-way leaves the
// earlier settings in place. Missing attributes change nothing. `loadPath` matters only for its
// folder, which profile resolution receives.
int16_t UXcmColoration::LoadColorationItem(CColorationItem* item, CColoration* coloration, int32_t* id,
                                           NXML& document, const std::string& loadPath,
                                           TProfileResolverProc resolver, void* data)
{
    try {
        if (!SameName(document.GetMainKey(), "ColorationItem"))
            return kBadItem;
        std::string value;
        // The caller may pass a null `id` when it does not need the number.
        if (Attribute(document, "ID", value) && id)
            *id = IntOf(value);
        if (Attribute(document, "ChannelNo", value))
            item->SetChannelNo(static_cast<int16_t>(IntOf(value)));
        if (Attribute(document, "ChannelName", value)) {
            unsigned char name[256];
            ToPascal(ToModel(value), name);
            item->SetChannelName(name);
        }
        if (Attribute(document, "Transparency", value))
            item->SetTransparency(IntOf(value));
        if (Attribute(document, "Opacity", value))
            item->SetOpacity(static_cast<int16_t>(IntOf(value)));
        if (Attribute(document, "Method", value)) {
            int16_t method = 0;
            for (int i = 0; i < 6; ++i)
                if (SameName(kMethods[i], value))
                    method = static_cast<int16_t>(i + 1);
            // Methods count from 1, so 0 is free to mean that no name matched.
            if (method == 0)
                return kBadItem;
            item->SetChannelMethod(method);
        }
        if (Attribute(document, "Visible", value)) {
            // Values other than "Y" and "N" leave the current state unchanged, here and for the
            // edit lock.
            if (SameName(value, "Y"))
                item->SetVisible(1);
            else if (SameName(value, "N"))
                item->SetVisible(0);
        }
        if (Attribute(document, "LockEdit", value)) {
            if (SameName(value, "Y"))
                item->LockEdit(1);
            else if (SameName(value, "N"))
                item->LockEdit(0);
        }
        if (Attribute(document, "Comments", value))
            item->SetComments(ToModel(value).c_str());

        TChildren children(document);
        if (NXML* gradient = children.first("Gradient"))
            if (const int16_t result = ReadGradient(item, coloration, *gradient, FolderOf(loadPath), resolver, data); result != 0)
                return result;
        if (NXML* srgb = children.first("sRGBGradient"))
            if (const int16_t result = ReadSRGBGradient(item, *srgb); result != 0)
                return result;
        if (NXML* texture = children.first("Texture"))
            ReadTexture(item, *texture);
        if (NXML* ink = children.first("InkLevels")) {
            // An item may have no owning coloration; the ink levels are then loaded with a null
            // ink colour table.
            CColoration* owner = item->GetSuper();
            uint8_t enable = 0;
            if (const int16_t result = UXcmColoration::LoadInkLevels(
                    item->GetInkLevelsAddr(), &enable, owner ? owner->GetInkColorsAddr() : nullptr, *ink);
                result != 0)
                return result;
            item->SetInkEnable(enable);
        } else {
            // A missing element means the inks are off, because SaveColorationItem writes it only
            // when they are enabled. Without this, an item being reloaded would keep its old
            // state.
            item->SetInkEnable(0);
        }
        if (NXML* curve = children.first("Curve")) {
            std::string path;
            if (Attribute(*curve, "Path", path))
                if (const int16_t result = item->SetCurve(NPath()); result != 0)
                    return result;
        }
        if (NXML* lib = children.first("ColorLibData"))
            return ReadLibData(item, lib->GetMainValue());
        return 0;
    } catch (...) {
        return kBadItem;
    }
}

int16_t UXcmColoration::SaveColorationItem(CColorationItem* item, int32_t index, NXML& document)
{
    try {
        const int16_t method = item->GetChannelMethod();
        const int16_t space = item->GetChannelColorSpace();
        const int32_t repeat = item->GetRepeatModeImageFile();
        // Checked before anything is created, so a refused item leaves the document untouched. The
        // ranges also protect the later lookups in kMethods and kRepeatModes; the repeat mode
        // counts only when there is an image.
        if (method < 1 || method > 6 || (space != 0 && space != 2 && space != 3) ||
            (item->HaveImageFile() && (repeat < 0 || repeat > 2)))
            return kBadItem;
        if (document.Create("ColorationItem") < 0)
            return kBadItem;
        SetAttribute(document, "ID", IntText(index));
        SetAttribute(document, "ChannelNo", IntText(item->GetChannelNo()));
        unsigned char name[256] = {};
        item->GetChannelName(name);
        SetAttribute(document, "ChannelName", ToFile(FromPascal(name)));
        SetAttribute(document, "Transparency", IntText(item->GetTransparency()));
        SetAttribute(document, "Opacity", IntText(item->GetOpacity()));
        SetAttribute(document, "Method", kMethods[method - 1]);
        SetAttribute(document, "Visible", item->GetVisible() ? "Y" : "N");
        // Written only when locked. On loading, a missing attribute leaves the item's lock as it
        // was.
        if (item->IsEditLocked())
            SetAttribute(document, "LockEdit", "Y");
        char comments[256] = {};
        item->GetComments(comments, sizeof comments);
        if (comments[0])
            SetAttribute(document, "Comments", ToFile(comments));

        const int components = space == 2 ? 4 : 3;
        NXML gradient;
        gradient.Create("Gradient");
        gradient.SetValueForKey(gradient.GetMainKey(), WriteStops(*item->GetChannelGradient(), components));
        // Names only the byte forms, to match the byte components WriteStops produces.
        SetAttribute(gradient, "Space", space == 0 ? "RGB" : space == 2 ? "CMYK" : "LAB");
        char profile[64] = {};
        item->GetChannelColorProfile(profile, sizeof profile);
        if (profile[0]) {
            SetAttribute(gradient, "ProfileName", ToFile(profile));
            const std::string alias = UXcmColoration::ProfileAlias(profile);
            if (!alias.empty())
                SetAttribute(gradient, "Alias", alias);
        }
        SetAttribute(gradient, "UseProfile", item->GetUseColorProfile() ? "Y" : "N");
        // Constant output; ReadGradient does not look at this attribute.
        SetAttribute(gradient, "HSB2LCH", "N");
        AppendChild(document, gradient);

        NXML srgb;
        srgb.Create("sRGBGradient");
        // Without an sRGB view the element is still added, but empty, and ReadSRGBGradient then
        // falls back to its black and white ends.
        if (const TGradient* view = item->GetChannelGradientSRGB(1))
            srgb.SetValueForKey(srgb.GetMainKey(), WriteStops(*view, 3));
        AppendChild(document, srgb);

        if (item->HaveImageFile()) {
            NXML texture;
            texture.Create("Texture");
            NString path;
            item->GetDataEXT()->GetLiteralImageFile(path);
            path.Convert(NString::kEncodingUTF8);
            // The mark is taken off for the file, and ReadTexture adds it again before building
            // the string.
            SetAttribute(texture, "Path", NString::RemoveBOMEncoding(path.Data()));
            SetAttribute(texture, "RepeatMode", kRepeatModes[repeat]);
            double origin = 0;
            MeasureUnits units{};
            item->GetOriginHImageFile(&origin, &units);
            SetAttribute(texture, "OriginH", ValueUnits2String(origin, units));
            item->GetOriginVImageFile(&origin, &units);
            SetAttribute(texture, "OriginV", ValueUnits2String(origin, units));
            SetAttribute(texture, "Scale", DoubleText(item->GetRateImageFile() * 100.0, 2));
            AppendChild(document, texture);
        }

        if (item->IsInkEnable()) {
            NXML levels;
            // The ink error is passed on as it is. By then the document already holds the
            // attributes and gradients.
            if (const int16_t result = SaveInkLevels(item->GetInkLevelsAddr(), levels); result != 0)
                return result;
            AppendChild(document, levels);
        }

        const std::string lib = WriteLibData(item);
        if (!lib.empty())
            document.SetValueForKey(document.GetMainKey() + ".ColorLibData", lib);
        return 0;
    } catch (...) {
        return kBadItem;
    }
}
