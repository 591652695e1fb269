/*
 * Presents the colour table of a database as a marked container, and turns its records into drag
 * flavours and dropped flavours into field values. Items are positions in a set of record ids,
 * sorted by code and built when first needed. Marks are a second set of record ids, so they do not
 * depend on the order of the items. The flavour calls that read or write a record first make it
 * the table's current one, then work on its fields. Changing the database drops both sets.
 */
#include "CVDBMarked.h"

#include "CDataContainer.h"
#include "CRipSettings.h"
#include "CRipSettingsFolder.h"
#include "CStConvertColor.h"
#include "CStRipSettingsList.h"
#include "NColor.h"
#include "NException.h"
#include "NGradient.h"
#include "NInkLevels.h"
#include "NInkScheme.h"
#include "NLog.h"
#include "NProfile.h"
#include "NString.h"
#include "NXML.h"
#include "QelFolders.h"
#include "UColorFlavorCodes.h"
#include "UFlavorObjects.h"
#include "URipInk.h"
#include "UVDBArraySet_v3.h"
#include "UVDBDataBase_v3.h"
#include "UVDBTable_v3.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using qelfolders::FourCC;
using TablePtr = CVDBMarked::TablePtr;

constexpr uint32_t kLibData = FourCC('f', 'v', 'B', 'O');
constexpr uint32_t kColorXML = FourCC('c', 'X', 'M', 'L');
constexpr uint32_t kGradientXML = FourCC('g', 'X', 'M', 'L');
constexpr uint32_t kColorPtr = FourCC('c', 'P', 'T', 'R');
constexpr uint32_t kGradientPtr = FourCC('g', 'P', 'T', 'R');
constexpr uint32_t kProfile = FourCC('f', 'v', 'P', 'f');
constexpr uint32_t kInkLevels = FourCC('f', 'I', 'k', 'L');
constexpr uint32_t kInkColors = FourCC('f', 'I', 'k', 'C');
constexpr uint32_t kLevel = FourCC('g', 'P', 'r', 'L');
constexpr uint32_t kLevelName = FourCC('g', 'P', 'r', 'S');
constexpr uint32_t kOpacity = FourCC('c', 'O', 'p', 't');
constexpr const auto& kColors = qelflavor::kColors;
constexpr const auto& kGradients = qelflavor::kGradients;
// The flavour tables' indexes and the spaces answered for field types share one numbering, so both
// are compared with this value.
constexpr int kCMYK = 2;
// AddFlavors sends the profile name in a block of this full size, and sourceProfile accepts no
// other length.
constexpr size_t kProfileSize = 256;

// The first element of the type in exactly `size` bytes.
bool fixed(CDataContainer* data, uint32_t tag, void* out, size_t size)
{
    // Nothing is copied unless the length matches exactly, so on failure `out` keeps the caller's
    // value. GetGradientByField relies on this for its default opacity.
    std::vector<char> bytes;
    if (!data->CopyFirstElement(tag, bytes) || bytes.size() != size)
        return false;
    std::memcpy(out, bytes.data(), size);
    return true;
}

// The first element of the type as a text that ends within it.
bool zeroText(CDataContainer* data, uint32_t tag, std::string& out)
{
    std::vector<char> bytes;
    if (!data->CopyFirstElement(tag, bytes))
        return false;
    // Bytes after the first zero are dropped, so "ab", a zero and "cd" give "ab"; without a zero
    // the element is refused.
    const auto zero = std::find(bytes.begin(), bytes.end(), '\0');
    if (zero == bytes.end())
        return false;
    out.assign(bytes.begin(), zero);
    return true;
}

// The live object an 8-byte token element names, or null.
void* liveObject(CDataContainer* data, uint32_t tag, UFlavorObjects::Kind kind)
{
    uint64_t token = 0;
    UFlavorObjects::TEntry entry;
    // Token 0 is refused before the lookup, since it is never handed out. The callers cast the
    // result to the class that belongs to the kind, so a token of another kind must not pass.
    if (!fixed(data, tag, &token, sizeof token) || !token || !UFlavorObjects::Find(kind, token, &entry))
        return nullptr;
    return entry.object;
}

// An NException from the parser is logged and answered as false, so malformed XML in a drop counts
// as a flavour that is not there and the caller goes on to the next one.
bool readXML(const std::string& text, NXML& xml)
{
    std::istringstream in(text);
    try {
        return xml.LoadFromStream(in);
    } catch (const NException& e) {
        NLog::Error(std::string("A dropped colour's XML was passed over: ") + e.what());
        return false;
    }
}

// A missing element, a wrong length and a name without its final zero all give an empty string,
// which the conversion treats as no profile named.
std::string sourceProfile(CDataContainer* data)
{
    char profile[kProfileSize] = {};
    if (!fixed(data, kProfile, profile, sizeof profile) || !std::memchr(profile, 0, sizeof profile))
        return std::string();
    return profile;
}

// A null library name counts as an empty one, so two sides that name no profile do not differ.
bool differ(const std::string& source, const char* library)
{
    const std::string target = library ? library : "";
    return source != target;
}

// Converts in place. An empty name on either side is handed to the converter as null.
bool convertFloats(float* colour, int from, int to, const std::string& fromProfile, const char* toProfile)
{
    return CStConvertColor::ConvertColor(
        colour, short(from), short(to), fromProfile.empty() ? nullptr : fromProfile.c_str(),
        toProfile && *toProfile ? toProfile : nullptr, -1, -1, nullptr, -1, -1, false, -1, nullptr);
}

// The first flavour present of the target's space, or else of the order.
int findSpace(CDataContainer* data, const uint32_t (&tags)[7], int target, size_t size,
              std::vector<char>& out)
{
    // A flavour with an unexpected length is passed over as if it were absent.
    auto take = [&](int space) { return data->CopyFirstElement(tags[space], out) && out.size() == size; };
    // The target's own space comes first because it may need no conversion. With target 2,
    // flavours 0 and 2 give 2, while flavours 0 and 4 give 0. A target outside 0 to 6 goes
    // straight to the scan.
    if (target >= 0 && target < 7 && take(target))
        return target;
    for (int space = 0; space < 7; ++space)
        if (take(space))
            return space;
    return -1;
}

void invertCMYK(float* c)
{
    for (int i = 0; i < 4; ++i)
        c[i] = 1.0f - c[i];
}

// `space` is in the flavour tables' numbering and is translated to the model's own, which also
// decides how many of the values are taken. Without a profile name the colour is left with none
// assigned here.
NColor modelColour(int space, const float* values, const char* profile)
{
    const unsigned native = NColor::SpacePS2Native(space);
    NColor colour(native, NColor::ComponentsBySpace(native), values);
    if (profile && *profile)
        colour.Assign(NString(profile));
    return colour;
}

// A failed save gives an empty text, which AddFlavors takes as nothing to add.
std::string xmlText(NXML xml)
{
    std::ostringstream out;
    if (!xml.SaveToStream(out, 0xFFFFFFFFu))
        return std::string();
    return out.str();
}

// The ink colours of the named setting of the RIP settings, false without.
bool inkColorsOf(const char* setting, qelTypes::TRipInkColors& colors)
{
    CRipSettingsFolder* folder = CStRipSettingsList::Settings();
    CRipSettings* found = folder ? folder->SearchByName(setting, true) : nullptr;
    return found && found->GetInkColors(colors);
}

} // namespace

CVDBMarked::CVDBMarked(DatabasePtr database) : _database(std::move(database)) {}

CVDBMarked::~CVDBMarked() = default;

void* CVDBMarked::GetContainer()
{
    return this;
}

// `other` must be what GetContainer of a CVDBMarked returned, as the cast from void cannot check
// it. Only the database is taken over, not the order or the marks; null changes nothing.
void CVDBMarked::SetContainer(void* other)
{
    if (auto* marked = static_cast<CVDBMarked*>(other))
        SetDataBase(marked->GetDataBase());
}

// Counting from 1 leaves 0 free for a record that is not in a set, which is how FindIndex answers
// are read here.
int CVDBMarked::BaseItem()
{
    return 1;
}

int CVDBMarked::CountItems()
{
    if (!_database)
        return 0;
    // Once there is a set it decides the count, so a shorter one given through SetArraySet
    // shortens the list. Until then the table's record count stands in, without the cost of
    // sorting.
    if (_arraySet)
        return int(_arraySet->get_Count());
    const TablePtr table = GetBaseObject();
    return table ? int(table->get_RecordCount()) : 0;
}

void CVDBMarked::Lock() {}
void CVDBMarked::Unlock() {}
bool CVDBMarked::IsLocked()
{
    return false;
}
// Items are positions in a set, not stored places, so moving them and inserting at an index are
// both refused. New records come through AddItems.
bool CVDBMarked::MoveItems(int, int)
{
    return false;
}
int CVDBMarked::InsertItems(int)
{
    return -1;
}

CVDBMarked::DatabasePtr CVDBMarked::GetDataBase()
{
    return _database;
}

void CVDBMarked::SetDataBase(DatabasePtr database)
{
    // Both sets hold record ids of the previous database, which could name unrelated records in
    // the new one, so they go with it.
    _database = std::move(database);
    _arraySet = nullptr;
    _selectionSet = nullptr;
}

CVDBMarked::TablePtr CVDBMarked::GetBaseObject()
{
    return _database ? UVDBDataBase_v3::GetColorTable(_database) : nullptr;
}

CVDBMarked::SetPtr CVDBMarked::GetArraySet()
{
    return _arraySet;
}
void CVDBMarked::SetArraySet(SetPtr set)
{
    _arraySet = std::move(set);
}
CVDBMarked::SetPtr CVDBMarked::GetSelectionSet()
{
    return _selectionSet;
}
void CVDBMarked::SetSelectionSet(SetPtr set)
{
    _selectionSet = std::move(set);
}

// Does nothing when a set is present, so one given through SetArraySet is kept. After a failed
// sort the set stays null and the next call tries again.
void CVDBMarked::_buildArraySet()
{
    if (_arraySet || !_database)
        return;
    SetPtr sorted;
    if (UVDBArraySet_v3::SortByCode(&sorted, GetBaseObject(), nullptr) == 0)
        _arraySet = sorted;
}

// Answers 0 for no record, a value that marking and _current both refuse.
fbl::REC_ID CVDBMarked::GetRecID(int item)
{
    // Stopped here because a negative number turned into size_t would become a huge position.
    if (item < 0 || !_database)
        return 0;
    _buildArraySet();
    return _arraySet ? _arraySet->get_ItemAt(size_t(item)) : 0;
}

// An answer below 1 names no item: -1 without a database, 0 when no sorted set can be built.
int CVDBMarked::GetIndex(fbl::REC_ID id)
{
    if (!_database)
        return -1;
    _buildArraySet();
    return _arraySet ? int(_arraySet->FindIndex(id)) : 0;
}

// Id 0 is never marked, so an item that names no record tests false even when a selection exists.
bool CVDBMarked::_isMarked(fbl::REC_ID id) const
{
    return id && _selectionSet && _selectionSet->FindIndex(id) != 0;
}

// Only the selection bit is kept here, so a test for other bits alone is false. Testing an item
// may build the sorted set, since the item must first be turned into its record id.
bool CVDBMarked::TestItemBit(int item, uint64_t bits)
{
    return (bits & kSelectionBit) && _database && _isMarked(GetRecID(item));
}

bool CVDBMarked::TestItemRecIDBit(fbl::REC_ID id, uint64_t)
{
    return _database && _isMarked(id);
}

// Answers how many marks were added: 1 for a new one, 0 for an id of 0 or one marked already.
int CVDBMarked::_markRecord(fbl::REC_ID id)
{
    const TablePtr table = GetBaseObject();
    const size_t records = table ? table->get_RecordCount() : 0;
    // A full set is replaced by a larger one. With 10 marks in a set of 10 and a table grown to 12
    // records, the new capacity is the larger of 12 and 11. The new set is another object, so a
    // pointer taken earlier from GetSelectionSet does not follow later marks.
    if (!_selectionSet || _selectionSet->get_Capacity() <= _selectionSet->get_Count()) {
        // Room for every record of the table, the marks so far kept.
        SetPtr grown(
            new fbl::ArraySet(std::max(records, (_selectionSet ? _selectionSet->get_Count() : 0) + 1)));
        if (_selectionSet)
            for (fbl::REC_ID kept : _selectionSet->Ids())
                grown->Append(kept);
        _selectionSet = grown;
    }
    if (!id || _selectionSet->FindIndex(id))
        return 0;
    return _selectionSet->Append(id) ? 1 : 0;
}

int CVDBMarked::_unmarkRecord(fbl::REC_ID id)
{
    if (!_selectionSet || !_selectionSet->FindIndex(id))
        return 0;
    // The set is rebuilt without the id, in its old order. Keeping the capacity saves the next
    // mark from having to enlarge it.
    SetPtr kept(new fbl::ArraySet(_selectionSet->get_Capacity()));
    for (fbl::REC_ID other : _selectionSet->Ids())
        if (other != id)
            kept->Append(other);
    _selectionSet = kept;
    return 1;
}

int CVDBMarked::MarkItemBit(int item, uint64_t bits)
{
    if (!(bits & kSelectionBit) || !_database)
        return 0;
    if (item == kAllItems) {
        // Counted before the set is dropped, because the answer is the number of marks gained: 3
        // marked out of 10 records answers 7.
        const int before = _selectionSet ? int(_selectionSet->get_Count()) : 0;
        _selectionSet = nullptr;
        SetPtr all;
        if (UVDBArraySet_v3::SortByCode(&all, GetBaseObject(), nullptr) == 0)
            _selectionSet = all;
        return (_selectionSet ? int(_selectionSet->get_Count()) : 0) - before;
    }
    return _markRecord(GetRecID(item));
}

// Works on the record id directly, so it needs no sorted set and also reaches a record that the
// current set leaves out.
int CVDBMarked::MarkRecIDBit(fbl::REC_ID id, uint64_t bits)
{
    if (!(bits & kSelectionBit) || !_database)
        return 0;
    return _markRecord(id);
}

int CVDBMarked::UnmarkItemBit(int item, uint64_t bits)
{
    if (!(bits & kSelectionBit) || !_database || !_selectionSet)
        return 0;
    // Unmarking everything just drops the set; the answer is how many marks it held.
    if (item == kAllItems) {
        const int count = int(_selectionSet->get_Count());
        _selectionSet = nullptr;
        return count;
    }
    return _unmarkRecord(GetRecID(item));
}

int CVDBMarked::UnmarkRecIDBit(fbl::REC_ID id, uint64_t bits)
{
    if (!(bits & kSelectionBit) || !_database || !_selectionSet)
        return 0;
    return _unmarkRecord(id);
}

int CVDBMarked::AddItems()
{
    const TablePtr table = GetBaseObject();
    if (!table)
        return -1;
    try {
        // One above the highest code in use, so the new record shares its code with no other.
        const uint32_t code = UVDBArraySet_v3::GetMaxCode(table) + 1;
        // Blanking comes first: done after the two field writes below, it would wipe the code and
        // the status again.
        UVDBTable_v3::SetBlank(table);
        const char status = 1;
        if (!UVDBTable_v3::SetFieldValue(table, UVDBTable_v3::GetCodeIndex(table), fbl::forAdd,
                                         reinterpret_cast<const char*>(&code), 4) ||
            !UVDBTable_v3::SetFieldValue(table, UVDBTable_v3::GetStatusIndex(table), fbl::forAdd, &status, 1))
            return -1;
        const fbl::REC_ID id = table->AddRecord();
        table->Flush();
        SetPtr sorted;
        // The set from before lacks the new record, so it is replaced by a fresh sort of the whole
        // table, even if it was a chosen part of it. GetIndex then finds the new record's
        // position.
        _arraySet = UVDBArraySet_v3::SortByCode(&sorted, table, nullptr) == 0 ? sorted : nullptr;
        return GetIndex(id);
    } catch (const fbl::xException& e) {
        // Database exceptions end here and become -1, the same answer as for a missing table.
        NLog::Error("A colour library record could not be added: database error " +
                    std::to_string(e.get_ErrorCode()));
        return -1;
    }
}

// Field reads and writes work on the table's current record, so the flavour calls go through here
// first. False when the table or the record is missing or the record cannot be selected.
bool CVDBMarked::_current(int item)
{
    const TablePtr table = GetBaseObject();
    const fbl::REC_ID id = GetRecID(item);
    return table && id && table->put_RecID(id);
}

// Describes one record in several forms, from single fields to the whole record, so that receivers
// can take the one they understand. The first error from the container stops the additions and is
// the answer. Without a container, a table or a record it answers 0 and adds nothing.
int16_t CVDBMarked::AddFlavors(int item, CDataContainer* data, uint16_t, void*, int mode, void* value,
                               void* text)
{
    const TablePtr table = GetBaseObject();
    if (!data || !table || !_current(item))
        return 0;
    int16_t result = 0;
    char profile[kProfileSize] = {};
    UVDBTable_v3::GetColorProfileName(table, profile, sizeof profile);
    char inkSetting[65] = {};
    // Level texts can only be read against the inks of a named setting, so without a name the ink
    // fields are skipped.
    const bool ink =
        UVDBTable_v3::GetColorInkSettingName(table, inkSetting, sizeof inkSetting) && inkSetting[0];

    const int fields = int(table->get_FieldCount());
    bool colourDone = false, gradientDone = false;
    for (int i = 1; i <= fields && !result; ++i) {
        const unsigned char type = UVDBTable_v3::GetFieldType(table, i);
        unsigned char name[256];
        UVDBTable_v3::GetFieldName(table, i, name);
        if (UVDBTable_v3::IsColorType(type) && !colourDone) {
            // Set before the value is read, so only the first colour field is considered; if it
            // cannot be read, no later one takes its place.
            colourDone = true;
            NColor colour;
            if (!UVDBTable_v3::GetFieldValue(table, i, &colour))
                continue;
            const std::string xml = xmlText(colour.Data());
            // The length counts the final zero, which zeroText insists on when the flavour is read
            // back.
            if (!xml.empty())
                result = data->AddItem(kColorXML, 0, name, xml.c_str(), int32_t(xml.size() + 1), nullptr);
        } else if (UVDBTable_v3::IsGradientType(type) && !gradientDone) {
            gradientDone = true;
            NGradient gradient;
            if (!UVDBTable_v3::GetFieldValue(table, i, &gradient))
                continue;
            // A library of depth 8 sends its gradient at that depth too.
            if (UVDBTable_v3::GetColorDepth(table) == 8)
                gradient.SetDepth(8);
            const std::string xml = xmlText(gradient.Data());
            if (!xml.empty())
                result = data->AddItem(kGradientXML, 0, name, xml.c_str(), int32_t(xml.size() + 1), nullptr);
        } else if (type == UVDBTable_v3::kTypeInkLevels && ink) {
            qelTypes::TRipInkColors colors{};
            char levelsText[256] = {};
            if (!inkColorsOf(inkSetting, colors) || !UVDBTable_v3::GetFieldValue(table, i, levelsText, 256) ||
                !levelsText[0])
                continue;
            // The field holds a length byte followed by the text: 3, 'a', '|', 'b' gives "a|b".
            // The byte is read as unsigned so that lengths above 127 stay positive.
            const std::string textForm(levelsText + 1, uint8_t(levelsText[0]));
            qelTypes::TRipInkLevels levels{};
            URipInk::String2Levels(&levels, &colors, textForm, '|');
            result = data->AddItem(kInkLevels, 0, name, &levels, int32_t(sizeof levels), nullptr);
            if (!result)
                result = data->AddItem(kInkColors, 0, name, &colors, int32_t(sizeof colors), nullptr);
        }
    }
    const unsigned char empty[1] = {0};
    // Whole blocks are taken from the caller's pointers, so in mode 0 `value` must reach over 4
    // bytes and `text` over 256, unless they are null.
    if (!result && mode == 0 && value)
        result = data->AddItem(kLevel, 0, empty, value, 4, nullptr);
    if (!result && mode == 0 && text)
        result = data->AddItem(kLevelName, 0, empty, text, 256, nullptr);
    if (!result && profile[0])
        result = data->AddItem(kProfile, 0, empty, profile, int32_t(sizeof profile), nullptr);
    if (!result) {
        const int size = UVDBTable_v3::GetStreamSize(table, nullptr);
        // At least one byte, so that the stream has a real address even when the size is 0; the
        // size itself is passed on unchanged.
        std::vector<char> stream(size_t(std::max(size, 1)));
        const short saved = UVDBTable_v3::SaveToStreamSize(table, stream.data(), size, nullptr);
        if (saved)
            return saved;
        unsigned char tableName[256];
        const std::string utf8 = table->get_Name().utf8();
        const std::string roman = NString(utf8, NString::kEncodingUTF8).Data(NString::kEncodingMacRoman);
        // The name travels as a length byte and Mac Roman text. One byte counts no further than
        // 255, so a name of 300 bytes is cut to its first 255.
        tableName[0] = uint8_t(std::min<size_t>(roman.size(), 255));
        std::memcpy(tableName + 1, roman.data(), tableName[0]);
        result = data->AddItem(kLibData, 0, tableName, stream.data(), size, nullptr);
    }
    return result;
}

// Looks only at which flavours are present, not at their contents, so a drop accepted here may
// still store nothing. A whole library record is accepted by any table; the other flavours need a
// colour or gradient field to go to.
bool CVDBMarked::IsAvailableFlavor(int, CDataContainer* data, uint16_t)
{
    const TablePtr table = GetBaseObject();
    if (!data || !table)
        return false;
    if (data->CountItems(kLibData, 0) > 0)
        return true;
    bool colourField = false;
    const int fields = int(table->get_FieldCount());
    for (int i = 1; i <= fields && !colourField; ++i) {
        const unsigned char type = UVDBTable_v3::GetFieldType(table, i);
        colourField = UVDBTable_v3::IsColorType(type) || UVDBTable_v3::IsGradientType(type);
    }
    if (!colourField)
        return false;
    // Colours and gradients are listed together whichever field was found, because ReciveFlavors
    // can make either one from the other.
    std::vector<uint32_t> tags(std::begin(kColors), std::end(kColors));
    tags.insert(tags.end(), std::begin(kGradients), std::end(kGradients));
    tags.insert(tags.end(), {kColorPtr, kColorXML, kGradientPtr, kGradientXML});
    return std::any_of(tags.begin(), tags.end(), [&](uint32_t tag) { return data->CountItems(tag, 0) > 0; });
}

bool CVDBMarked::GetColorByField(unsigned char, uint16_t, CDataContainer* data, NColor* colour)
{
    if (!data || !colour)
        return false;
    // A live object of this process is copied directly, with no trip through text. A token that
    // names nothing falls back to the XML.
    if (auto* live = static_cast<NColor*>(liveObject(data, kColorPtr, UFlavorObjects::Kind::kColor))) {
        *colour = *live;
        return true;
    }
    std::string text;
    NXML xml;
    return zeroText(data, kColorXML, text) && readXML(text, xml) && colour->SetData(xml) == 0;
}

bool CVDBMarked::GetGradientByField(unsigned char, uint16_t flags, CDataContainer* data, NGradient* gradient)
{
    if (!data || !gradient)
        return false;
    bool found = false;
    if (auto* live =
            static_cast<NGradient*>(liveObject(data, kGradientPtr, UFlavorObjects::Kind::kGradient))) {
        *gradient = *live;
        found = true;
    } else {
        std::string text;
        NXML xml;
        found =
            zeroText(data, kGradientXML, text) && readXML(text, xml) && gradient->SetData(xml, nullptr) == 0;
    }
    // Full opacity unless the element says otherwise; an absent or wrongly sized one leaves 255
    // and the gradient unchanged.
    int32_t opacity = 255;
    if (found && (flags & kOpacityFlag) && fixed(data, kOpacity, &opacity, sizeof opacity) &&
        opacity != 255) {
        // The value becomes a factor from 0 to 1: 128 gives about 0.5, while 300 is held to 1 and
        // -5 to 0.
        NGradient faded(*gradient, std::clamp(opacity, 0, 255) / 255.0, nullptr);
        faded.SetSteps(256);
        *gradient = faded;
    }
    return found;
}

// The fallback when no colour object can be read: plain values, brought to the field type's space
// and the library's profile. After a failed conversion `colour` has already been overwritten, so
// it must not be used on false.
bool CVDBMarked::GetColorByField(unsigned char type, uint16_t, CDataContainer* data, float* colour,
                                 const char* profile)
{
    if (!data || !colour)
        return false;
    const std::string source = sourceProfile(data);
    const int target = UVDBTable_v3::GetColorSpace(type);
    std::vector<char> bytes;
    const int space = findSpace(data, kColors, target, 16, bytes);
    if (space < 0)
        return false;
    std::memcpy(colour, bytes.data(), 16);
    // A matching space is not enough: the same numbers under another profile are another colour,
    // so they are converted as well. A type that has no space takes the values as they came.
    if (target >= 0 && (space != target || differ(source, profile))) {
        // The converter takes CMYK as stored, complemented.
        if (space == kCMYK)
            invertCMYK(colour);
        if (!convertFloats(colour, space, target, source, profile))
            return false;
        if (target == kCMYK)
            invertCMYK(colour);
    }
    return true;
}

bool CVDBMarked::GetGradientByField(unsigned char type, uint16_t, CDataContainer* data,
                                    qelTypes::TGradientType32& record, const char* profile)
{
    if (!data)
        return false;
    const std::string source = sourceProfile(data);
    const int target = UVDBTable_v3::GetColorSpace(type);
    std::vector<char> bytes;
    const int space = findSpace(data, kGradients, target, sizeof record, bytes);
    // Unlike the colour form, a gradient needs a target space, because it is rebuilt in that space
    // below.
    if (space < 0 || target < 0)
        return false;
    std::memcpy(&record, bytes.data(), sizeof record);
    if (space != target || differ(source, profile)) {
        // Only the entries whose stop is 255 are converted. With such stops at both ends alone,
        // that is 2 of the 256. One failure ends the call with the record partly converted.
        for (size_t i = 0; i < 256; ++i)
            if (record.stops[i] == 255 && !convertFloats(record.colors[i], space, target, source, profile))
                return false;
    }
    // The record is passed through a gradient in the target space and written back, so the caller
    // receives all its entries from one rebuilt gradient.
    NGradient rebuilt(256, NColor::SpacePS2Native(target), record, false, nullptr);
    if (profile && *profile)
        rebuilt.Assign(NString(profile));
    return rebuilt.GetAsTGradient(record) == 0;
}

// Stores a drop into the item's record. A whole library record is tried first and, when it loads,
// settles everything. Otherwise each field takes the best flavour that suits its type, and fields
// without one keep their values.
int16_t CVDBMarked::ReciveFlavors(int item, CDataContainer* data, uint16_t flags, void*)
{
    const TablePtr table = GetBaseObject();
    if (!data || !table || !_current(item))
        return 0;
    const fbl::REC_ID id = table->get_RecID();
    int16_t result = 0;
    try {
        std::vector<char> stream;
        if (data->CopyFirstElement(kLibData, stream)) {
            const short loaded = UVDBTable_v3::LoadFromStreamSize(table, stream.data(), int(stream.size()),
                                                                  fbl::forUpdate, nullptr);
            if (loaded == 0) {
                table->UpdateRecord(id);
                return 0;
            }
            // The error is kept for the answer while the field flavours are still tried, so a
            // nonzero answer can come with fields stored.
            result = loaded;
            table->put_RecID(id);
        }
        char profile[kProfileSize] = {};
        UVDBTable_v3::GetColorProfileName(table, profile, sizeof profile);
        char inkSetting[65] = {};
        const bool ink =
            UVDBTable_v3::GetColorInkSettingName(table, inkSetting, sizeof inkSetting) && inkSetting[0];
        // Held until all fields are done, so that the colour mixed from the inks is written as the
        // base colour after the fields' own values.
        std::unique_ptr<NColor> mixed;

        const int fields = int(table->get_FieldCount());
        for (int i = 1; i <= fields; ++i) {
            const unsigned char type = UVDBTable_v3::GetFieldType(table, i);
            const int space = UVDBTable_v3::GetColorSpace(type);
            const int precision = UVDBTable_v3::GetTypePrecision(type);
            bool stored = false;
            if (UVDBTable_v3::IsColorType(type)) {
                NColor colour;
                float floats[4];
                qelTypes::TGradientType32 record;
                // The gradient type of the same space and precision, so that a colour taken from a
                // gradient arrives in this field's space.
                const unsigned char gradientType =
                    UVDBTable_v3::GetFieldGradientType(short(space), precision);
                // From most to least exact: a complete colour, then plain values, then the first
                // colour of a gradient.
                if (GetColorByField(type, flags, data, &colour)) {
                    stored = UVDBTable_v3::SetFieldValue(table, i, fbl::forUpdate, colour);
                } else if (GetColorByField(type, flags, data, floats, profile)) {
                    stored = UVDBTable_v3::SetFieldValue(table, i, fbl::forUpdate,
                                                         modelColour(space, floats, profile));
                } else if (GetGradientByField(gradientType, flags, data, record, profile)) {
                    std::memcpy(floats, record.colors[0], sizeof floats);
                    // Gradient records hold CMYK complemented while the colour form does not, so
                    // the values are turned round before the colour is made.
                    if (space == kCMYK)
                        invertCMYK(floats);
                    stored = UVDBTable_v3::SetFieldValue(table, i, fbl::forUpdate,
                                                         modelColour(space, floats, profile));
                }
            } else if (UVDBTable_v3::IsGradientType(type)) {
                NGradient gradient;
                float floats[4];
                auto record = std::make_unique<qelTypes::TGradientType32>();
                const unsigned char colourType = UVDBTable_v3::GetFieldColorType(short(space), precision);
                // The same order as for colours: a complete gradient, then a record of values,
                // then a single colour spread over the whole length.
                if (GetGradientByField(type, flags, data, &gradient)) {
                    stored = UVDBTable_v3::SetFieldValue(table, i, fbl::forUpdate, gradient);
                } else if (GetGradientByField(type, flags, data, *record, profile)) {
                    NGradient made(256, NColor::SpacePS2Native(space), *record, false, nullptr);
                    if (profile[0])
                        made.Assign(NString(profile));
                    stored = UVDBTable_v3::SetFieldValue(table, i, fbl::forUpdate, made);
                } else if (GetColorByField(colourType, flags, data, floats, profile)) {
                    const NColor colour = modelColour(space, floats, profile);
                    NGradient flat(256, colour, false, nullptr);
                    flat.SetColor(255, colour, 0); // the same colour at both ends
                    stored = UVDBTable_v3::SetFieldValue(table, i, fbl::forUpdate, flat);
                }
            } else if (type == UVDBTable_v3::kTypeInkLevels && ink) {
                qelTypes::TRipInkLevels levels{};
                qelTypes::TRipInkColors colors{};
                if (!fixed(data, kInkLevels, &levels, sizeof levels) || !inkColorsOf(inkSetting, colors))
                    continue;
                // The receiving library's inks name the levels: they are the
                // inks its field's text must speak of.
                NInkScheme scheme(&colors, nullptr);
                NInkLevels inkLevels(&levels);
                auto colour = std::make_unique<NColor>();
                // Zero means the mix succeeded. With several ink fields, the last one that mixes
                // supplies the base colour.
                if (scheme.MixLevels(*colour, inkLevels, 0) == 0)
                    mixed = std::move(colour);
                char textForm[256] = {};
                URipInk::Levels2String(textForm, sizeof textForm, levels, &colors, '|');
                char pascal[256] = {};
                // Puts the text back into the field's form, the reverse of what AddFlavors reads:
                // "a|b" becomes 3 followed by its three characters.
                pascal[0] = char(uint8_t(std::strlen(textForm)));
                std::memcpy(pascal + 1, textForm, uint8_t(pascal[0]));
                stored = UVDBTable_v3::SetFieldValue(table, i, fbl::forUpdate, type, pascal, 256);
            }
            // Each field is written as soon as it is set and the record is then selected again for
            // the next one, so a later failure does not undo the earlier fields.
            if (stored) {
                table->UpdateRecord(id);
                table->put_RecID(id);
            }
        }
        if (mixed && UVDBTable_v3::SetFieldBaseColor(table, fbl::forUpdate, *mixed)) {
            table->UpdateRecord(id);
            table->put_RecID(id);
        }
    } catch (const fbl::xException& e) {
        NLog::Error("A drop into a colour library record was stored in part: database error " +
                    std::to_string(e.get_ErrorCode()));
    }
    return result;
}
