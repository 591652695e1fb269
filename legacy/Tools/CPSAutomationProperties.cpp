/*
 * Answers questions about a document from the records given to the constructor. Numbers are copied
 * straight out of the document record, names go through copyOut, which gives a whole text or
 * nothing, and channel lookups check each name's field before reading it. Requests that cannot be
 * met answer kNotAvailable.
 */
#include "CPSAutomationProperties.h"

#include <cstring>

namespace {

// Packs four characters into one number, first character highest: "RGBC" becomes 0x52474243. The
// casts to uint8_t keep a negative char from spreading into the upper bits.
constexpr uint32_t code(const char (&c)[5])
{
    return uint32_t(uint8_t(c[0])) << 24 | uint32_t(uint8_t(c[1])) << 16 | uint32_t(uint8_t(c[2])) << 8 |
           uint32_t(uint8_t(c[3]));
}

struct ModeNumber {
    uint32_t mode;
    long number;
};

// The host's colour-mode enumeration values and its image-mode numbers.
constexpr ModeNumber kModes[] = {
    {code("Btmp"), 0},  {code("Grys"), 1},  {code("Gryc"), 1},  {code("Indl"), 2}, {code("RGBC"), 3},
    {code("ECMY"), 4},  {code("HSLC"), 5},  {code("HSBl"), 6},  {code("Mlth"), 7}, {code("LbCl"), 9},
    {code("GryX"), 10}, {code("RGBF"), 11}, {code("LbCF"), 12}, {code("CMSF"), 13},
};

// Copies the text with its NUL when it is shorter than the buffer's size.
int32_t copyOut(const char* text, size_t length, char* buffer, int size)
{
    // The NUL needs a byte too: a text of 5 needs a size of 6. A buffer that is too small is left
    // untouched, with no shortened text.
    if (!buffer || size <= 0 || length >= size_t(size))
        return CPSProperties::kNotAvailable;
    std::memcpy(buffer, text, length);
    buffer[length] = 0;
    return 0;
}

// The length of a record's name; -1 when its field holds no NUL.
long nameLength(const TChannelInfo& c)
{
    const size_t n = strnlen(c.name, sizeof c.name);
    return n < sizeof c.name ? long(n) : -1;
}

} // namespace

// The layer and channel lists are kept as pointers, so they must outlive this object; either may
// be null.
CPSAutomationProperties::CPSAutomationProperties(const char* tileName, const TDocumentInfo& info,
                                                 const std::vector<TLayerInfo>* layers,
                                                 const std::vector<TChannelInfo>* channels,
                                                 const qelTypes::TChannelMap& channelMap,
                                                 const qelTypes::TVRapportInfo& rapport)
    : _info(info), _layers(layers), _channels(channels), _channelMap(channelMap), _rapport(rapport)
{
    size_t length = tileName ? std::strlen(tileName) : 0;
    if (length >= kTileNameSize) {
        length = kTileNameSize - 1;
        // Not inside a UTF-8 sequence: back to the byte that starts a character.
        while (length > 0 && (uint8_t(tileName[length]) & 0xC0) == 0x80)
            --length;
    }
    if (length)
        std::memcpy(_tileName, tileName, length);
    _tileName[length] = 0;
}

int32_t CPSAutomationProperties::GetProperty(const char*, long, char* out, long clear)
{
    // Reports success without a value; the output is emptied only when the caller asks for it.
    if (clear && out)
        out[0] = 0;
    return 0;
}

int32_t CPSAutomationProperties::SetProperty(const char*, long, const char*) { return 0; }

int32_t CPSAutomationProperties::CheckSupported() { return 1; }

int32_t CPSAutomationProperties::GetNChanels(long& count)
{
    count = _info.channelCount;
    return 0;
}

int32_t CPSAutomationProperties::GetChanelName(long index, char* buffer, int size)
{
    if (!_channels || index < 0 || size_t(index) >= _channels->size())
        return kNotAvailable;
    const TChannelInfo& c = (*_channels)[size_t(index)];
    // A name that fills its field without a NUL is never read past the field.
    const long length = nameLength(c);
    return length < 0 ? kNotAvailable : copyOut(c.name, size_t(length), buffer, size);
}

int32_t CPSAutomationProperties::GetImageMode(long& mode)
{
    // A mode not in the table leaves the caller's number as it was and still answers 0, so callers
    // should set it beforehand.
    for (const ModeNumber& m : kModes)
        if (m.mode == _info.mode)
            mode = m.number;
    return 0;
}

int32_t CPSAutomationProperties::GetNPaths(long& count)
{
    count = _info.pathCount;
    return 0;
}

int32_t CPSAutomationProperties::GetTileName(char* buffer, int size)
{
    return copyOut(_tileName, std::strlen(_tileName), buffer, size);
}

int32_t CPSAutomationProperties::GetDocWidth(double& width)
{
    width = _info.width;
    return 0;
}

int32_t CPSAutomationProperties::GetDocHeight(double& height)
{
    height = _info.height;
    return 0;
}

int32_t CPSAutomationProperties::GetDocResolution(double& resolution)
{
    resolution = _info.resolution;
    return 0;
}

int32_t CPSAutomationProperties::GetDocDepth(long& depth)
{
    depth = _info.depth;
    return 0;
}

int32_t CPSAutomationProperties::GetRapport(void** record)
{
    // The caller receives the address of the record held here, not a copy, so writing through it
    // changes that record.
    if (!record)
        return kNotAvailable;
    *record = &_rapport;
    return 0;
}

int32_t CPSAutomationProperties::GetNChanelFromName(const char* name, long& channel)
{
    if (!_channels || !name)
        return kNotAvailable;
    for (size_t i = 0; i < _channels->size(); ++i) {
        const TChannelInfo& c = (*_channels)[i];
        // The length check comes first because strcmp on a field without a NUL would read past its
        // end. The comparison is exact, including case, and the first of several equal names wins.
        if (nameLength(c) >= 0 && std::strcmp(c.name, name) == 0) {
            channel = long(i);
            // The result is the index itself, not a plain 0 for success: the third channel answers
            // 2.
            return int32_t(i);
        }
    }
    return kNotAvailable;
}
