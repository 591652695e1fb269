/*
 * Lists, reorders and marks the colorations of a collection, and exports and imports single
 * coloration items. Both directions start in _itemOf, which joins a coloration index with the
 * position parsed out of a field name and gives null when either names nothing. An export
 * registers a token under this object as owner, adds it to the container and then, unless the
 * flags forbid it, builds the library data; an import hands the found item to a temporary
 * NColorationMarked. The destructor has the tokens forgotten.
 */
#include "NColorationsMarked.h"

#include "CDataContainer.h"
#include "CStreamData.h"
#include "NColor.h"
#include "NColoration.h"
#include "NColorationItem.h"
#include "NColorations.h"
#include "NGradient.h"
#include "NInformation.h"
#include "NInkLevels.h"
#include "NInkScheme.h"
#include "NInkSchemeList.h"
#include "NString.h"
#include "NXML.h"
#include "QelFolders.h"
#include "UFlavorObjects.h"
#include "UNColoration.h"
#include "URipInk.h"
#include "qelTypes.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using qelfolders::FourCC;

constexpr uint32_t kObject = FourCC('f', 'v', 'O', 'b');
constexpr uint32_t kLibData = FourCC('f', 'v', 'B', 'O');
constexpr uint8_t kColorType = 142;
constexpr uint8_t kGradientType = 143;
constexpr uint8_t kProfileType = 90;
constexpr uint8_t kInkLevelsType = 92;
constexpr uint8_t kTextType = 19;
constexpr size_t kTextFieldSize = 256;
constexpr size_t kChannelSize = 33;
constexpr char kBOM[] = "\xEF\xBB\xBF";

std::string xmlText(NXML xml)
{
    std::ostringstream out;
    if (!xml.SaveToStream(out, 0))
        return std::string();
    return out.str();
}

// Cuts by bytes, as the length has to fit one byte: a text of 300 bytes gives the length 255 and
// its first 255 bytes.
std::basic_string<unsigned char> pascal(const std::string& text)
{
    const size_t n = std::min<size_t>(text.size(), 255);
    std::basic_string<unsigned char> out(1, static_cast<unsigned char>(n));
    out.append(reinterpret_cast<const unsigned char*>(text.data()), n);
    return out;
}

// Matches the prefix in any case and moves past it.
bool prefix(const std::string& text, size_t& at, const char* wanted)
{
    const size_t n = std::strlen(wanted);
    // `wanted` has to be in upper case, since the text alone is converted. `at` must not be past
    // the end, or the unsigned difference wraps; a mismatch leaves it where it was.
    if (text.size() - at < n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::toupper(static_cast<unsigned char>(text[at + i])) != wanted[i])
            return false;
    at += n;
    return true;
}

// The channel name with its mark and a zero in 33 bytes, cut before a
// character that does not fit whole.
std::string channelField(const NString& name)
{
    std::string text = name.Data(NString::kEncodingUTF8);
    if (text.compare(0, 3, kBOM) == 0)
        text.erase(0, 3);
    // 33 bytes less the zero and the three of the mark leave 29 for the name. If byte 29 of a
    // longer name continues a character, the cut moves back to where that character starts: one of
    // two bytes at 28 and 29 is dropped whole and 28 bytes remain.
    size_t room = kChannelSize - 1 - 3;
    if (text.size() > room) {
        while (room > 0 && (static_cast<unsigned char>(text[room]) & 0xC0) == 0x80)
            --room;
        text.resize(room);
    }
    std::string field(kChannelSize, '\0');
    std::memcpy(field.data(), kBOM, 3);
    std::memcpy(field.data() + 3, text.data(), text.size());
    return field;
}

// The levels' text as a length byte and the Mac Roman text in 256 bytes;
// false when the coloration's ink scheme is not loaded.
bool inkLevelsField(NColoration* coloration, NColorationItem* item, std::string& out)
{
    NString name;
    coloration->InkSettingAddr()->AttributeForKey("Name", name);
    const std::unique_ptr<NInkScheme> scheme(NInkSchemeList::CopyByName(name));
    if (!scheme)
        return false;
    qelTypes::TRipInkColors colors{};
    NInkSchemeList::Information(*scheme, colors);
    qelTypes::TRipInkLevels levels{};
    item->InkLevels().InkLevels(&levels);
    char text[kTextFieldSize] = {};
    URipInk::Levels2String(text, kTextFieldSize, levels, &colors, '|');
    out.assign(kTextFieldSize, '\0');
    // The text with its zero fits 256 bytes, so its length is at most 255: it fits the length
    // byte, and the copy from byte 1 ends within the field.
    const size_t length = std::strlen(text);
    out[0] = static_cast<char>(length);
    std::memcpy(out.data() + 1, text, length);
    return true;
}

} // namespace

NColorationsMarked::~NColorationsMarked()
{
    // The pointer is cast to the owner base exactly as in AddFlavors, since the base's address can
    // differ from that of the whole object.
    UFlavorObjects::Forget(static_cast<const NColorationItemOwner*>(this));
}

void* NColorationsMarked::GetContainer()
{
    return _colorations;
}

int NColorationsMarked::CountItems()
{
    return _colorations ? _colorations->Size(-1) : 0;
}

NColoration* NColorationsMarked::ColorationAt(int index) const
{
    if (!_colorations || index < 0 || index >= _colorations->Size(-1))
        return nullptr;
    return _colorations->GetAt(static_cast<unsigned>(index));
}

bool NColorationsMarked::MoveItems(int from, int to)
{
    if (!ColorationAt(from) || !ColorationAt(to) || from == to)
        return true;
    auto& order = *_colorations->VectorAddr();
    // Erasing first makes `to` the final index, and it is still at most the shortened size. With A
    // B C D, moving 0 to 2 leaves B C D and then gives B C A D.
    NBaseObject* moved = order[size_t(from)];
    order.erase(order.begin() + from);
    order.insert(order.begin() + to, moved);
    return true;
}

bool NColorationsMarked::TestItemBit(int item, uint64_t bits)
{
    const NColoration* coloration = ColorationAt(item);
    // Going through unsigned keeps a mark with its top bit set from spreading that bit over the
    // upper half of the 64-bit word.
    return coloration && (uint64_t(static_cast<unsigned>(coloration->UserMark())) & bits) != 0;
}

int NColorationsMarked::_markAll(uint64_t bits, bool set)
{
    int changed = 0;
    for (int i = 0, n = CountItems(); i < n; ++i) {
        NColoration* coloration = ColorationAt(i);
        const auto mark = uint64_t(static_cast<unsigned>(coloration->UserMark()));
        // Marking takes a mark that has none of the bits, unmarking one that has some. With bits 3
        // and mark 1, marking passes the coloration over, while unmarking clears it to 0 and
        // counts it.
        if (set == ((mark & bits) == 0)) {
            coloration->SetUserMark(static_cast<int>(set ? mark | bits : mark & ~bits));
            ++changed;
        }
    }
    return changed;
}

int NColorationsMarked::MarkItemBit(int item, uint64_t bits)
{
    if (item == kAllItems)
        return _markAll(bits, true);
    NColoration* coloration = ColorationAt(item);
    if (!coloration)
        return 0;
    // Unlike the pass over all, this sets the bits without looking at the mark: mark 1 with bits 3
    // becomes 3, and 1 is answered even if nothing changed.
    coloration->SetUserMark(static_cast<int>(static_cast<unsigned>(coloration->UserMark()) | bits));
    return 1;
}

int NColorationsMarked::UnmarkItemBit(int item, uint64_t bits)
{
    if (item == kAllItems)
        return _markAll(bits, false);
    NColoration* coloration = ColorationAt(item);
    if (!coloration)
        return 0;
    coloration->SetUserMark(static_cast<int>(static_cast<unsigned>(coloration->UserMark()) & ~bits));
    return 1;
}

// Reads the three prefixes, then digits, then demands an underscore: "__CLR_ITM_12_x" gives 12,
// while "__CLR_ITM_12" and "__CLR_ITM__x" give -1. The name needs no terminating zero, as its
// first byte gives the length.
int NColorationsMarked::ItemNumberOfName(const unsigned char* name)
{
    if (!name)
        return -1;
    const std::string text(reinterpret_cast<const char*>(name + 1), name[0]);
    size_t at = 0;
    if (!prefix(text, at, "__") || !prefix(text, at, "CLR_") || !prefix(text, at, "ITM_"))
        return -1;
    const size_t first = at;
    long long number = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        number = number * 10 + (text[at] - '0');
        // Checked at each digit, so the number is never above INT_MAX when it is multiplied, and
        // the wider type cannot overflow however many digits follow.
        if (number > INT_MAX)
            return -1;
        ++at;
    }
    if (at == first || at >= text.size() || text[at] != '_')
        return -1;
    return int(number);
}

NColorationItem* NColorationsMarked::_itemOf(int index, const unsigned char* name) const
{
    NColoration* coloration = ColorationAt(index);
    const int number = ItemNumberOfName(name);
    // The position is bounded by the visible items, so a name made for a longer coloration finds
    // nothing.
    if (!coloration || number < 0 || number >= coloration->Size(NColoration::kSizeVisible))
        return nullptr;
    return coloration->GetAt(static_cast<unsigned>(number));
}

// Compares addresses across the collection's colorations and does not read through `item`, so it
// can be asked about an item that has been erased.
bool NColorationsMarked::HoldsItem(const NColorationItem* item) const
{
    if (!_colorations || !item)
        return false;
    for (auto c = _colorations->Begin(); c != _colorations->End(); ++c)
        if (const auto* coloration = dynamic_cast<const NColoration*>(*c))
            for (auto it = coloration->Begin(); it != coloration->End(); ++it)
                if (dynamic_cast<const NColorationItem*>(*it) == item)
                    return true;
    return false;
}

int16_t NColorationsMarked::AddFlavors(int item, CDataContainer* data, uint16_t flavor, void* bytes, int,
                                       void*, void*)
{
    const auto* name = static_cast<const unsigned char*>(bytes);
    NColorationItem* it = _itemOf(item, name);
    if (!it || !data)
        return 0;
    const uint64_t token = UFlavorObjects::Register(UFlavorObjects::Kind::kItem, it,
                                                    static_cast<const NColorationItemOwner*>(this));
    const int16_t result = data->AddItem(kObject, 0, name, &token, sizeof token, nullptr);
    // The token goes in first; if the container refuses it, its code is answered and no library
    // data is built.
    if (result != 0 || (flavor & kObjectOnly))
        return result;
    return _addLibraryData(ColorationAt(item), it, data);
}

int16_t NColorationsMarked::_addLibraryData(NColoration* coloration, NColorationItem* item,
                                            CDataContainer* data)
{
    struct TField {
        uint8_t type;
        std::basic_string<unsigned char> name;
        std::string data;
    };
    std::vector<TField> fields;
    const NInformation& information = *item->InformationAddr();
    for (int i = 0, n = static_cast<int>(information.Size()); i < n; ++i) {
        std::string key;
        NString value;
        int type = kTextType;
        if (!information.ValueForIndex(i, key, value, &type))
            continue;
        fields.push_back({static_cast<uint8_t>(type), pascal(key),
                          value.DataBOM(NString::kEncodingUTF8) + std::string(1, '\0')});
    }
    NGradient gradient = item->Gradient();
    fields.push_back({kColorType, pascal("Color"), xmlText(gradient[0].Data()) + std::string(1, '\0')});
    fields.push_back({kGradientType, pascal("Gradient"), xmlText(gradient.Data()) + std::string(1, '\0')});
    fields.push_back({kProfileType, pascal("Profile"), std::string(kTextFieldSize, '\0')});
    std::string levels;
    if (UNColoration::GetChannelInkEnable(coloration, item) && inkLevelsField(coloration, item, levels))
        fields.push_back({kInkLevelsType, pascal("InkLevels"), levels});
    NString channel;
    item->AttributeForKey("ChannelName", channel);
    fields.push_back({kTextType, pascal("Channel"), channelField(channel)});

    // The stream is measured before it is written: the header and each field, names included, are
    // summed to size the buffer. A field added to the list after this point would not be counted.
    CStreamData sizer;
    long room = sizer.GetHeaderStreamSize();
    for (const TField& f : fields)
        room += sizer.GetFieldStreamSize(f.name.c_str(), static_cast<long>(f.data.size()));
    std::vector<char> stream(static_cast<size_t>(room));
    CStreamData writer(room);
    writer.SetMarkerAtStart();
    for (const TField& f : fields)
        if (char* at = writer.WriteFieldToStream(f.type, f.name.c_str(), static_cast<unsigned>(f.data.size()),
                                                 stream.data()))
            std::memcpy(at, f.data.data(), f.data.size());
    return data->AddItem(kLibData, 0, "ColorLibData", stream.data(), static_cast<int32_t>(stream.size()),
                         nullptr);
}

int16_t NColorationsMarked::ReciveFlavors(int item, CDataContainer* data, uint16_t flavor, void* bytes)
{
    NColorationItem* it = _itemOf(item, static_cast<const unsigned char*>(bytes));
    if (!it || !data)
        return 0;
    bool locked = false;
    // Without the attribute the item counts as unlocked. A refusal answers 0, the same as a
    // completed import, so the caller cannot tell them apart.
    if (it->AttributeForKey("LockEdit", &locked) && locked)
        return 0;
    NColorationMarked coloration(ColorationAt(item));
    return coloration.SetFlavors(it, data, flavor);
}
