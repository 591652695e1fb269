/*
 * Moves values between the records of a database table and the field items of a layout. Direction
 * 0 fills the items, and the other directions write them back and update the record.
 * FillPrepareData caches a field id and type per container position. FillData and FillElement go
 * through _fillData, which moves the table to the wanted record, to FillElementVDK, which picks a
 * branch by field type. Colours and gradients are converted between the field's depth and space
 * and the items' own form. The table's current record is shared state, so code that moves it has
 * to put it back.
 */
#include "CLayoutFillFromVDB.h"

#include "CLayoutContainer.h"
#include "CLayoutFieldItem.h"
#include "CLayoutFilterColorItem.h"
#include "CLayoutGradientItem.h"
#include "CStConvertColor.h"
#include "CStProperties.h"
#include "CStRipSettings.h"
#include "CVDBColorManagementInfo.h"
#include "CVDBMarked.h"
#include "NChromundCfg.h"
#include "NColor.h"
#include "NGradient.h"
#include "NInkSchemeFolder.h"
#include "NString.h"
#include "TProfileDesc.h"
#include "UColor32.h"
#include "ULayoutFiller.h"
#include "ULayoutItemFillerSYS.h"
#include "URipInk.h"
#include "UVDBDataBase_v3.h"
#include "UVDBTable_v3.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

// One switch for all fillers. It is read at the moment a ramp is built from a single colour, so a
// change takes effect with the next ramp and leaves gradients already stored as they are.
bool CLayoutFillFromVDB::sLayoutGradientHSL2LCH = false;

namespace {

constexpr uint32_t kFieldItem = 0x4C494620;    // 'LIF '
constexpr uint32_t kGradientItem = 0x4C494720; // 'LIG '
constexpr int kLongProfileName = 257;

// Field types that travel through the 256-byte union in FillElementVDK. A number added here also
// needs a case in both switches there, one for reading and one for writing, or it is handled as
// text like type 19.
bool isScalar(uint8_t type)
{
    switch (type) {
    case 2:
    case 3:
    case 4:
    case 5:
    case 8:
    case 9:
    case 12:
    case 13:
    case 16:
    case 17:
    case 19:
        return true;
    default:
        return false;
    }
}
// Colour types sit in three runs whose bases are 14 apart. The gradient runs below start 7 above
// the matching colour base (100 and 107, 114 and 121, 128 and 135), so the two tests have to be
// kept in step.
bool isColour(uint8_t type)
{
    return CLayoutFilterColorItem::InRun(type, 100) || CLayoutFilterColorItem::InRun(type, 114) ||
           CLayoutFilterColorItem::InRun(type, 128);
}
bool isGradient(uint8_t type)
{
    return CLayoutFilterColorItem::InRun(type, 107) || CLayoutFilterColorItem::InRun(type, 121) ||
           CLayoutFilterColorItem::InRun(type, 135);
}

// 16-bit components as the items' floats, by the rules of the space.
void wordsToFloats(const uint16_t* in, float* out, int16_t space)
{
    if (space == 3) {
        // Lab: the first component spans 0 to 100, so 65535 gives 100.
        out[0] = float(in[0] * 100.0 / 65535.0);
        // The other two Lab components are centred on zero. 0 gives -128, 32896 gives 32896 / 257
        // - 128 = 0, and 65535 gives 255 - 128 = 127.
        out[1] = float(in[1] / 257.0 - 128.0);
        out[2] = float(in[2] / 257.0 - 128.0);
        out[3] = 0;
    } else if (space == 0 || space == 1) {
        for (int i = 0; i < 3; ++i)
            out[i] = float(in[i] / 65535.0);
        // Three-component spaces still fill a float[4]. The unused last value is zeroed so that no
        // stale number travels along with the colour.
        out[3] = 0;
    } else {
        for (int i = 0; i < 4; ++i)
            out[i] = float(in[i] / 65535.0);
    }
}
// Rounds to the nearest integer and clamps before narrowing. Without the clamp a component
// slightly out of range would wrap: 1.01 * 65535 rounds to 66190, which as a uint16_t would be
// 654, nearly black instead of full.
uint16_t word(double value)
{
    return uint16_t(std::clamp(std::lround(value), 0L, 65535L));
}
// The floats back as 16-bit components, the inverse of wordsToFloats.
void floatsToWords(const float* in, uint16_t* out, int16_t space)
{
    if (space == 3) {
        out[0] = word(in[0] * 65535.0 / 100.0);
        // The offset is added before scaling, the reverse order of reading: 0 becomes 128 * 257 =
        // 32896, and 127 becomes 255 * 257 = 65535.
        out[1] = word((in[1] + 128.0) * 257.0);
        out[2] = word((in[2] + 128.0) * 257.0);
        out[3] = 0;
    } else if (space == 0 || space == 1) {
        for (int i = 0; i < 3; ++i)
            out[i] = word(in[i] * 65535.0);
        out[3] = 0;
    } else {
        for (int i = 0; i < 4; ++i)
            out[i] = word(in[i] * 65535.0);
    }
}

// The library's colour-management settings as the filler hands them on.
struct TLibrary {
    std::string profile;
    // Both pointers are borrowed from the database's colour-management info and are not freed
    // here. They stay null when the database has no such info.
    const CProfileInfo* profileInfo = nullptr;
    const CProofingInfo* proofingInfo = nullptr;
    std::string inkSetting;
    // Off by default, so a table without colour-management info makes the colour items it fills
    // report ink as unsupported.
    bool inks = false;
};

// Collects the settings anew for an element, so nothing has to be invalidated when they change
// between two fills. Without a database or its extra object the defaults are returned and the fill
// goes on.
TLibrary libraryOf(const CLayoutFillFromVDB::TablePtr& table)
{
    TLibrary out;
    UVDBDataBase_v3::DatabasePtr db(table->get_Database());
    // The cast has no run-time check: the extra object attached to the database must be a
    // CVDBColorManagementInfo.
    auto* info = db ? static_cast<CVDBColorManagementInfo*>(UVDBDataBase_v3::GetXtra(db)) : nullptr;
    if (!info)
        return out;
    if (const TProfileDesc* desc = info->GetEmbededProfileDesc()) {
        const std::string name = desc->name.Data(NString::kEncodingUTF8);
        // A name this long is no profile description a library can hold.
        if (name.size() < size_t(kLongProfileName))
            out.profile = name;
    }
    out.profileInfo = info->GetProfileInfoPtr();
    out.proofingInfo = info->GetProofingInfoPtr();
    // The name may be null, and a std::string must not be assigned from a null pointer.
    if (const char* ink = info->GetInkSettingName())
        out.inkSetting = ink;
    out.inks = info->IsInkEnable() != 0;
    return out;
}

// One colour of a field in the items' float form; false when unreadable.
bool readColour(const CLayoutFillFromVDB::TablePtr& table, uint32_t field, uint8_t type, float* out)
{
    // Space and depth both follow from the field's type number, so the table's raw bytes can be
    // interpreted without asking the record. The raw sizes are 4, 8 and 16 bytes for depths 8, 16
    // and 32, four components in each case.
    const int16_t space = CLayoutFilterColorItem::PSColorSpaceByType(type);
    const int depth = CLayoutFilterColorItem::ColorDepthByType(type);
    if (depth == 8) {
        unsigned char bytes[4] = {};
        if (!UVDBTable_v3::GetFieldValue(table, int(field), type, reinterpret_cast<char*>(bytes), 4))
            return false;
        CLayoutFilterColorItem::BytesToFloats(bytes, out, space);
        return true;
    }
    if (depth == 16) {
        uint16_t words[4] = {};
        if (!UVDBTable_v3::GetFieldValue(table, int(field), type, reinterpret_cast<char*>(words), 8))
            return false;
        wordsToFloats(words, out, space);
        return true;
    }
    // At the remaining depth the table already holds the items' float form, so the value goes
    // straight into the caller's array, which must have room for four floats.
    return UVDBTable_v3::GetFieldValue(table, int(field), type, reinterpret_cast<char*>(out), 16) != 0;
}

// Writes one colour in the items' float form by the field's depth.
bool writeColour(const CLayoutFillFromVDB::TablePtr& table, uint32_t field, uint8_t type, const float* colour)
{
    // Mirror of readColour, with the same choice of sizes. The colour must already be in the
    // field's space, since only the depth is changed here. The value is set in the table's current
    // record, and the caller is responsible for UpdateRecord.
    const int16_t space = CLayoutFilterColorItem::PSColorSpaceByType(type);
    const int depth = CLayoutFilterColorItem::ColorDepthByType(type);
    if (depth == 8) {
        unsigned char bytes[4] = {};
        UColor32::Color32ToColor(colour, bytes, space);
        return UVDBTable_v3::SetFieldValue(table, int(field), fbl::forUpdate, type,
                                           reinterpret_cast<const char*>(bytes), 4) != 0;
    }
    if (depth == 16) {
        uint16_t words[4] = {};
        floatsToWords(colour, words, space);
        return UVDBTable_v3::SetFieldValue(table, int(field), fbl::forUpdate, type,
                                           reinterpret_cast<const char*>(words), 8) != 0;
    }
    return UVDBTable_v3::SetFieldValue(table, int(field), fbl::forUpdate, type,
                                       reinterpret_cast<const char*>(colour), 16) != 0;
}

// The gradient of a field as float entries; false when unreadable.
bool readGradient(const CLayoutFillFromVDB::TablePtr& table, uint32_t field, uint8_t type,
                  qelTypes::TGradientType32& out)
{
    const int16_t space = CLayoutFilterColorItem::PSColorSpaceByType(type);
    const int depth = CLayoutFilterColorItem::ColorDepthByType(type);
    // Cleared first, so a failed 8-bit or 16-bit read leaves zeros rather than the contents of an
    // earlier gradient.
    out = {};
    if (depth == 8) {
        // The gradient buffers are kept on the heap because a full table of steps is large for a
        // stack frame.
        auto bytes = std::make_unique<qelTypes::TGradientType8>();
        if (!UVDBTable_v3::GetFieldValue(table, int(field), type, reinterpret_cast<char*>(bytes.get()),
                                         int(sizeof *bytes)))
            return false;
        for (size_t i = 0; i < qelTypes::TGradientType8::kSteps; ++i)
            CLayoutFilterColorItem::BytesToFloats(bytes->colors[i], out.colors[i], space);
        // Stops have the same layout at all depths and are copied raw; only the colours need
        // converting.
        std::memcpy(out.stops, bytes->stops, sizeof out.stops);
        return true;
    }
    if (depth == 16) {
        auto words = std::make_unique<qelTypes::TGradientType16>();
        if (!UVDBTable_v3::GetFieldValue(table, int(field), type, reinterpret_cast<char*>(words.get()),
                                         int(sizeof *words)))
            return false;
        for (size_t i = 0; i < qelTypes::TGradientType16::kSteps; ++i)
            wordsToFloats(words->colors[i], out.colors[i], space);
        std::memcpy(out.stops, words->stops, sizeof out.stops);
        return true;
    }
    return UVDBTable_v3::GetFieldValue(table, int(field), type, reinterpret_cast<char*>(&out),
                                       int(sizeof out)) != 0;
}

// Converts one float colour in place. Equal spaces return at once, without looking at the
// profiles, so a colour moving within one space keeps its exact numbers.
bool convert(float* colour, int16_t from, int16_t to, const char* fromProfile, const char* toProfile)
{
    if (from == to)
        return true;
    return CStConvertColor::ConvertColor(colour, from, to, fromProfile, toProfile, -1, -1, nullptr, -1, -1,
                                         false, -1, nullptr);
}

// A colour model colour from the items' float form (CMYK as ink).
NColor modelColour(const float* colour, int16_t space)
{
    float values[4];
    std::memcpy(values, colour, sizeof values);
    // The colour model counts CMYK the other way round from the items: an item value of 0.25 goes
    // in as 0.75. The local copy is what gets inverted, because the caller's colour is still
    // needed unchanged.
    if (space == 2)
        for (float& v : values)
            v = 1.0f - v;
    const unsigned native = NColor::SpacePS2Native(space);
    return NColor(native, NColor::ComponentsBySpace(native), values);
}

// The 8-bit Lab form of a colour for the gap reference.
void gapColour(const float* colour, int16_t space, const char* profile, unsigned char* out)
{
    // Narrows to 8 bits first and then converts those bytes in place, so out must hold four bytes
    // even though Lab uses three.
    UColor32::Color32ToColor(colour, out, space);
    if (space != 3)
        CStConvertColor::ConvertColor(out, space, 3, profile, nullptr, -1, -1, nullptr, -1, -1, false, -1,
                                      nullptr);
}

// Dates and times are packed one way in the table (year << 9 | month << 5 |
// day; hour << 27 | minute << 21 | second << 15) and another in the items.
uint32_t itemDate(uint32_t packed)
{
    // Worked example: 15 March 2024 is stored as 2024 << 9 | 3 << 5 | 15 = 1036399. Shifting and
    // masking give back year 2024, month 3 and day 15 for PackDate.
    return ULayoutItemFillerSYS::PackDate(int32_t(packed >> 9), int32_t(packed >> 5 & 15),
                                          int32_t(packed & 31));
}
// Worked example: 13:45:30 is stored as 13 << 27 | 45 << 21 | 30 << 15 = 1840185344, which splits
// into 13, 45 and 30. The low 15 bits are ignored.
uint32_t itemTime(uint32_t packed)
{
    return ULayoutItemFillerSYS::PackTime(int32_t(packed >> 27), int32_t(packed >> 21 & 63),
                                          int32_t(packed >> 15 & 63));
}
// Reads the items' layout, with the day in the top 5 bits, the month in the next 4 and the year in
// the low 16. For 15 March 2024 that is 2038433768, which becomes 1036399 in the table. Zero stays
// zero, and FillElementVDK takes it as nothing to store.
uint32_t tableDate(uint32_t packed)
{
    if (!packed)
        return 0;
    return (packed & 0xFFFF) << 9 | (packed >> 23 & 15) << 5 | (packed >> 27);
}
// The items keep the hour in the low 5 bits, the minute from bit 20 and the second from bit 26.
// 13:45:30 is 2060451853 there and becomes 1840185344 in the table.
uint32_t tableTime(uint32_t packed)
{
    if (!packed)
        return 0;
    return (packed & 0x1F) << 27 | (packed >> 20 & 63) << 21 | (packed >> 26) << 15;
}

// Turns a field name into id and type. An id of 0 means the table has no such field, the same
// convention as in the cached _ids, which is why results of 0 and below are folded into it.
void lookup(const CLayoutFillFromVDB::TablePtr& table, const char* name, uint32_t& id, uint8_t& type)
{
    const int found = UVDBTable_v3::FindFieldByName(table, name, 0);
    id = found > 0 ? uint32_t(found) : 0;
    type = found > 0 ? UVDBTable_v3::GetFieldType(table, found) : 0;
}

} // namespace

CLayoutFillFromVDB::CLayoutFillFromVDB(CVDBMarked* records) : _records(records) {}

// Drops only the cached lookups. The record list is a borrowed pointer and is not deleted.
CLayoutFillFromVDB::~CLayoutFillFromVDB()
{
    FillDisposeData();
}

// The void pointer must come from a CVDBMarked*, as the cast cannot check it. Cached ids and types
// are left alone, so FillPrepareData has to run again when the new list stands on a table with
// other fields.
void CLayoutFillFromVDB::SetDataContainer(void* data)
{
    _records = static_cast<CVDBMarked*>(data);
}

// Resolves the items' field names once, so that filling many records needs no search by name. The
// results belong to this container and its current order of items: after items are moved or
// renamed the cache has to be rebuilt.
int16_t CLayoutFillFromVDB::FillPrepareData(CLayoutContainer* container)
{
    const TablePtr table = _records ? _records->GetBaseObject() : TablePtr();
    // No table is not an error here. It returns before the old cache is dropped, so earlier
    // lookups survive the call.
    if (!table)
        return 0;
    if (!container)
        return -108;
    FillDisposeData();
    const int count = container->CountItems();
    // One slot per container position, including elements that are not field items. Slots left at
    // 0 mean no field, which keeps the index equal to the position FillData passes on.
    _ids.assign(size_t(std::max(count, 0)), 0);
    _types.assign(_ids.size(), 0);
    for (int i = 0; i < count; ++i) {
        CLayoutFieldItem* field = FieldElement(container->GetItem(i));
        if (!field)
            continue;
        char name[256] = {};
        field->GetFieldName(name, sizeof name);
        // An item without a name is not searched for and keeps id 0. FillElementVDK may then still
        // serve it from the record's Color or Gradient field.
        const int id = name[0] ? UVDBTable_v3::FindFieldByName(table, name, 0) : 0;
        if (id > 0) {
            _ids[size_t(i)] = uint32_t(id);
            _types[size_t(i)] = UVDBTable_v3::GetFieldType(table, id);
        }
    }
    // Color and Gradient are cached whether or not an item names them, as they feed gradient items
    // and swatches that have no field of their own.
    if (const int id = UVDBTable_v3::FindFieldByName(table, "Color", 0); id > 0) {
        _colorId = uint32_t(id);
        _colorType = UVDBTable_v3::GetFieldType(table, id);
    }
    if (const int id = UVDBTable_v3::FindFieldByName(table, "Gradient", 0); id > 0) {
        _gradientId = uint32_t(id);
        _gradientType = UVDBTable_v3::GetFieldType(table, id);
    }
    return 0;
}

// With empty vectors any position lies beyond the cache, so FillElementVDK falls back to looking
// fields up by name. Filling therefore still works, only slower, after this call or without
// FillPrepareData.
int16_t CLayoutFillFromVDB::FillDisposeData()
{
    _ids.clear();
    _types.clear();
    _colorId = _gradientId = 0;
    _colorType = _gradientType = 0;
    return 0;
}

// Handles the items in container order and stops at the first failure. Items before it have
// already been filled or written, and nothing is rolled back.
bool CLayoutFillFromVDB::FillData(int32_t index, CLayoutContainer* container, int16_t direction)
{
    const TablePtr table = _records ? _records->GetBaseObject() : TablePtr();
    if (!container || !table)
        return false;
    const int count = container->CountItems();
    for (int i = 0; i < count; ++i)
        if (!_fillData(index, container->GetItem(i), direction, i, table))
            return false;
    return true;
}

// For a single element. position is its index in the prepared container; -1 makes the field be
// looked up by name instead.
bool CLayoutFillFromVDB::FillElement(int32_t index, CLayoutElement* element, int16_t direction,
                                     int32_t position)
{
    const TablePtr table = _records ? _records->GetBaseObject() : TablePtr();
    if (!element || !table)
        return false;
    return _fillData(index, element, direction, position, table);
}

// Selects the record before any value is touched. An index of 0 or more moves the table to that
// entry of the record list, while a negative index works on whatever record the table already
// stands on.
bool CLayoutFillFromVDB::_fillData(int32_t index, CLayoutElement* element, int16_t direction,
                                   int32_t position, TablePtr table)
{
    // Elements that are no field items count as success, otherwise one of them would end the loop
    // in FillData.
    CLayoutFieldItem* field = FieldElement(element);
    if (!field)
        return true;
    // Written back, the fields keep what the user edited.
    if (direction == 0)
        field->SetFieldBlank();
    fbl::REC_ID record = table->get_RecID();
    bool missing = false;
    if (index >= 0) {
        record = _records->GetRecID(index);
        // A record that cannot be reached is passed on as a flag instead of ending here. On a fill
        // the item then still gets its chance at FillLayoutItem, and on a write nothing is stored.
        missing = !record || !table->put_RecID(record);
    }
    return FillElementVDK(index, element, direction, position, table, record, missing);
}

bool CLayoutFillFromVDB::FillElementVDK(int32_t index, CLayoutElement* element, int16_t direction,
                                        int32_t position, TablePtr table, fbl::REC_ID record, bool missing)
{
    const TLibrary library = libraryOf(table);
    CLayoutFieldItem* field = FieldElement(element);
    if (!field)
        return true;
    const uint32_t kind = element->GetClassID();
    // A plain field item is never treated as a colour item, and the gradient interface is asked
    // for only when the class id says gradient. Later branches rely on these pointers being null
    // for other kinds of item.
    auto* colourItem = kind == kFieldItem ? nullptr : dynamic_cast<CLayoutFilterColorItem*>(element);
    auto* gradientItem = kind == kGradientItem ? dynamic_cast<CLayoutGradientItem*>(element) : nullptr;
    // Points into library.profile, so library has to stay alive and unchanged until the end of the
    // method.
    const char* profile = library.profile.c_str();
    // done means the item was served from the table. It decides on a fill whether FillLayoutItem
    // takes over, and on a write whether the record is updated.
    bool done = false;
    bool ok = true;
    // Which field, if any, the gap reference is read from afterwards.
    uint32_t gapField = 0;
    uint8_t gapType = 0;

    // Carries the ink data that goes with a colour. The call to FillInkSet stands to the left of
    // && ok so that it still runs after an earlier failure; the same order is used for the table
    // writes below.
    auto inkSet = [&](bool writeIfEnabled) {
        if (!colourItem)
            return;
        if (direction == 0) {
            if (library.inks)
                ok = FillInkSet(colourItem, table, library.inkSetting.c_str(), 0) && ok;
            else
                colourItem->SetInkSupported(false);
        } else if (writeIfEnabled && library.inks) {
            ok = FillInkSet(colourItem, table, library.inkSetting.c_str(), direction) && ok;
        }
    };

    if (!missing) {
        uint32_t id = 0;
        uint8_t type = 0;
        // The cast turns any negative position into a huge number, so it also ends in the lookup
        // by name. A cached id of 0 is taken as it is, without searching again.
        if (position != -1 && size_t(position) < _ids.size()) {
            id = _ids[size_t(position)];
            type = _types[size_t(position)];
        } else {
            char name[256] = {};
            field->GetFieldName(name, sizeof name);
            const int found = name[0] ? UVDBTable_v3::FindFieldByName(table, name, 0) : 0;
            if (found > 0) {
                id = uint32_t(found);
                type = UVDBTable_v3::GetFieldType(table, found);
            }
        }
        // An id of 0 never gets this far, so the type is only trusted together with a field that
        // exists.
        if (id && isScalar(type)) {
            done = true;
            // The 256-byte member comes first so that v{} clears the whole buffer, whichever
            // member is used later.
            union {
                char bytes[256];
                uint8_t byte;
                int16_t s;
                uint16_t us;
                int32_t l;
                uint32_t ul;
                float f;
                double d;
            } v{};
            if (direction == 0) {
                if (UVDBTable_v3::GetFieldValue(table, int(id), type, v.bytes, sizeof v.bytes)) {
                    switch (type) {
                    case 2:
                        field->SetFieldAsBoolean(v.byte != 0);
                        break;
                    case 3:
                        field->SetFieldAsByte(v.byte);
                        break;
                    case 4:
                        field->SetFieldAsShort(v.s);
                        break;
                    case 5:
                        field->SetFieldAsUShort(v.us);
                        break;
                    case 8:
                        field->SetFieldAsLong(v.l);
                        break;
                    case 9:
                        field->SetFieldAsULong(v.ul);
                        break;
                    case 12:
                        field->SetFieldAsFloat(v.f);
                        break;
                    case 13:
                        field->SetFieldAsDouble(v.d);
                        break;
                    case 16:
                        field->SetFieldAsDate(itemDate(v.ul));
                        break;
                    case 17:
                        field->SetFieldAsTime(itemTime(v.ul));
                        break;
                    default:
                        field->SetFieldAsString(NString(std::string(v.bytes)));
                        break;
                    }
                } else {
                    // An unreadable value is handed to FillLayoutItem below instead of leaving the
                    // item blank.
                    done = false;
                }
            } else {
                int size = 0;
                switch (type) {
                case 2:
                    v.byte = field->GetFieldAsBoolean() ? 1 : 0;
                    size = 1;
                    break;
                case 3:
                    v.byte = field->GetFieldAsByte();
                    size = 1;
                    break;
                case 4:
                    v.s = field->GetFieldAsShort();
                    size = 2;
                    break;
                case 5:
                    v.us = field->GetFieldAsUShort();
                    size = 2;
                    break;
                case 8:
                    v.l = field->GetFieldAsLong();
                    size = 8;
                    break;
                case 9:
                    v.ul = field->GetFieldAsULong();
                    size = 4;
                    break;
                case 12:
                    v.f = field->GetFieldAsFloat();
                    size = 4;
                    break;
                case 13:
                    v.d = field->GetFieldAsDouble();
                    size = 8;
                    break;
                case 16:
                    v.ul = tableDate(field->GetFieldAsDate());
                    size = 8;
                    break;
                case 17:
                    v.ul = tableTime(field->GetFieldAsTime());
                    size = 8;
                    break;
                default:
                    // The items' text is UTF-8 after the mark, which tells
                    // the table it is not Mac OS Roman.
                    field->GetFieldAsString(v.bytes, sizeof v.bytes);
                    size = int(std::strlen(v.bytes));
                    break;
                }
                // An item that holds no date or time has none to give: the
                // stored one stays rather than becoming a date of year 0.
                const bool none = (type == 16 || type == 17) && v.ul == 0;
                if (!none)
                    ok = UVDBTable_v3::SetFieldValue(table, int(id), fbl::forUpdate, type, v.bytes, size) !=
                             0 &&
                         ok;
            }
        } else if (id && type == UVDBTable_v3::kTypeInkLevels) {
            // Nothing is transferred for the field itself, since the levels travel with a colour
            // through FillInkSet. Marking it done keeps a fill from passing the item on to
            // FillLayoutItem.
            done = true;
        } else if (id && isColour(type) && colourItem) {
            const int16_t space = CLayoutFilterColorItem::PSColorSpaceByType(type);
            if (direction == 0) {
                const int depth = CLayoutFilterColorItem::ColorDepthByType(type);
                unsigned char bytes[4] = {};
                float colour[4] = {};
                // 8-bit colours go to the item as the stored bytes, without a detour through
                // floats. The other depths arrive as floats from readColour.
                const bool read = depth == 8 ? UVDBTable_v3::GetFieldValue(table, int(id), type,
                                                                           reinterpret_cast<char*>(bytes), 4)
                                             : readColour(table, id, type, colour);
                if (read) {
                    if (depth == 8)
                        colourItem->SetFieldAsFilterColor(bytes, space, profile, library.profileInfo,
                                                          library.proofingInfo);
                    else
                        colourItem->SetFieldAsFilterColor(colour, space, profile, library.profileInfo,
                                                          library.proofingInfo);
                    done = true;
                    inkSet(false);
                    // The gap reference needs the table on another record, so the field is only
                    // noted here and read once the item is finished.
                    if (colourItem->IsGapEnable()) {
                        gapField = id;
                        gapType = type;
                    }
                }
            } else {
                float colour[4] = {};
                uint8_t itemSpace = 0;
                char itemProfile[256] = {};
                colourItem->GetFieldAsFilterColor(colour, &itemSpace, itemProfile, sizeof itemProfile);
                // The item may hold its colour in another space than the field, so it is brought
                // into the field's space and the library's profile first. If that fails the write
                // is skipped and the stored colour stays.
                if (convert(colour, int16_t(itemSpace), space, itemProfile, profile))
                    ok = writeColour(table, id, type, colour) && ok;
                else
                    ok = false;
                done = true;
                inkSet(true);
            }
        } else if (id && isGradient(type) && gradientItem) {
            const int16_t space = CLayoutFilterColorItem::PSColorSpaceByType(type);
            const int depth = CLayoutFilterColorItem::ColorDepthByType(type);
            if (direction == 0) {
                // As with single colours, an 8-bit gradient is passed on unchanged, while the
                // 16-bit and 32-bit ones both come as floats.
                if (depth == 8) {
                    auto bytes = std::make_unique<qelTypes::TGradientType8>();
                    if (UVDBTable_v3::GetFieldValue(
                            table, int(id), type, reinterpret_cast<char*>(bytes.get()), int(sizeof *bytes))) {
                        gradientItem->SetFieldAsGradient(*bytes, space, profile, library.profileInfo,
                                                         library.proofingInfo);
                        done = true;
                    }
                } else {
                    auto floats = std::make_unique<qelTypes::TGradientType32>();
                    if (readGradient(table, id, type, *floats)) {
                        gradientItem->SetFieldAsGradient(*floats, space, profile, library.profileInfo,
                                                         library.proofingInfo);
                        done = true;
                    }
                }
                if (done) {
                    inkSet(false);
                    gapField = id;
                    gapType = type;
                }
            } else {
                auto floats = std::make_unique<qelTypes::TGradientType32>();
                uint8_t itemSpace = 0;
                char itemProfile[256] = {};
                gradientItem->GetFieldAsGradient(*floats, &itemSpace, itemProfile, sizeof itemProfile);
                // Colours are converted at float precision, and rounding to the field's depth
                // comes after it, so the precision of a 16-bit or 8-bit field limits only the
                // stored result.
                for (auto& entry : floats->colors)
                    if (!convert(entry, int16_t(itemSpace), space, itemProfile, profile))
                        ok = false;
                if (depth == 32) {
                    ok = UVDBTable_v3::SetFieldValue(table, int(id), fbl::forUpdate, type,
                                                     reinterpret_cast<const char*>(floats.get()),
                                                     int(sizeof *floats)) != 0 &&
                         ok;
                } else if (depth == 16) {
                    auto words = std::make_unique<qelTypes::TGradientType16>();
                    for (size_t i = 0; i < qelTypes::TGradientType16::kSteps; ++i)
                        floatsToWords(floats->colors[i], words->colors[i], space);
                    // The stops are positions and not colours, so neither the space nor the depth
                    // changes them.
                    std::memcpy(words->stops, floats->stops, sizeof words->stops);
                    ok = UVDBTable_v3::SetFieldValue(table, int(id), fbl::forUpdate, type,
                                                     reinterpret_cast<const char*>(words.get()),
                                                     int(sizeof *words)) != 0 &&
                         ok;
                } else {
                    auto bytes = std::make_unique<qelTypes::TGradientType8>();
                    for (size_t i = 0; i < qelTypes::TGradientType8::kSteps; ++i)
                        UColor32::Color32ToColor(floats->colors[i], bytes->colors[i], space);
                    std::memcpy(bytes->stops, floats->stops, sizeof bytes->stops);
                    ok = UVDBTable_v3::SetFieldValue(table, int(id), fbl::forUpdate, type,
                                                     reinterpret_cast<const char*>(bytes.get()),
                                                     int(sizeof *bytes)) != 0 &&
                         ok;
                }
                done = true;
                inkSet(true);
            }
        } else if (!id && gradientItem) {
            // A gradient item without a field of its own shows a ramp of the
            // record's colour.
            uint32_t colourId = _colorId;
            uint8_t colourType = _colorType;
            // Without a cached id the name is searched here, which covers a filler that was not
            // prepared as well as a table that has no such field.
            if (!colourId)
                lookup(table, "Color", colourId, colourType);
            if (colourId && isColour(colourType)) {
                const int16_t space = CLayoutFilterColorItem::PSColorSpaceByType(colourType);
                const int depth = CLayoutFilterColorItem::ColorDepthByType(colourType);
                if (direction == 0) {
                    float colour[4] = {};
                    if (readColour(table, colourId, colourType, colour)) {
                        NGradient ramp(256, modelColour(colour, space), false, nullptr);
                        // The switch has to be set before GetAsTGradient, which is where the ramp
                        // is turned into a table of steps.
                        ramp.SetHSB2LCH(sLayoutGradientHSL2LCH);
                        if (depth == 8) {
                            auto bytes = std::make_unique<qelTypes::TGradientType8>();
                            // 0 is the success code here. On any other result done stays false and
                            // FillLayoutItem fills the item.
                            if (ramp.GetAsTGradient(*bytes) == 0) {
                                gradientItem->SetFieldAsGradient(*bytes, space, profile, library.profileInfo,
                                                                 library.proofingInfo);
                                done = true;
                            }
                        } else {
                            auto floats = std::make_unique<qelTypes::TGradientType32>();
                            if (ramp.GetAsTGradient(*floats) == 0) {
                                gradientItem->SetFieldAsGradient(*floats, space, profile, library.profileInfo,
                                                                 library.proofingInfo);
                                done = true;
                            }
                        }
                        if (done) {
                            inkSet(false);
                            if (gradientItem->IsGapEnable()) {
                                gapField = colourId;
                                gapType = colourType;
                            }
                        }
                    }
                } else {
                    auto floats = std::make_unique<qelTypes::TGradientType32>();
                    uint8_t itemSpace = 0;
                    char itemProfile[256] = {};
                    gradientItem->GetFieldAsGradient(*floats, &itemSpace, itemProfile, sizeof itemProfile);
                    float colour[4];
                    // Only the first entry goes back: a whole gradient cannot be kept in a colour
                    // field, so other edits to the ramp are not stored.
                    std::memcpy(colour, floats->colors[0], sizeof colour);
                    ok = convert(colour, int16_t(itemSpace), space, itemProfile, profile) &&
                         writeColour(table, colourId, colourType, colour) && ok;
                    done = true;
                }
            }
        } else if (!id && colourItem) {
            // A swatch without a field of its own shows the first colour of
            // the record's gradient.
            uint32_t gradientId = _gradientId;
            uint8_t gradientType = _gradientType;
            // Same fallback as for the colour field above. This branch comes after the one for
            // gradient items, so an item that passes both casts is served as a gradient.
            if (!gradientId)
                lookup(table, "Gradient", gradientId, gradientType);
            if (gradientId && isGradient(gradientType)) {
                const int16_t space = CLayoutFilterColorItem::PSColorSpaceByType(gradientType);
                if (direction == 0) {
                    auto floats = std::make_unique<qelTypes::TGradientType32>();
                    if (readGradient(table, gradientId, gradientType, *floats)) {
                        // The first entry of the gradient table serves as the swatch's colour. It
                        // is already in float form, so no case for the depth is needed.
                        colourItem->SetFieldAsFilterColor(floats->colors[0], space, profile,
                                                          library.profileInfo, library.proofingInfo);
                        done = true;
                        inkSet(false);
                        gapField = gradientId;
                        gapType = gradientType;
                    }
                } else {
                    float colour[4] = {};
                    uint8_t itemSpace = 0;
                    char itemProfile[256] = {};
                    colourItem->GetFieldAsFilterColor(colour, &itemSpace, itemProfile, sizeof itemProfile);
                    if (convert(colour, int16_t(itemSpace), space, itemProfile, profile)) {
                        // Writing a swatch back replaces the record's whole gradient with a new
                        // 256-step ramp built from the one colour. The former steps and stops are
                        // not merged in.
                        NGradient ramp(256, modelColour(colour, space), false, nullptr);
                        ramp.SetHSB2LCH(sLayoutGradientHSL2LCH);
                        ok = UVDBTable_v3::SetFieldValue(table, int(gradientId), fbl::forUpdate, ramp) != 0 &&
                             ok;
                    } else {
                        ok = false;
                    }
                    done = true;
                }
            }
        }
    }

    if (direction == 0) {
        // Reached for a missing record, an unknown field, a failed read or a type that does not
        // fit the item. The properties and the user data are offered as sources in place of the
        // table.
        if (!done)
            ULayoutFillerIData::FillLayoutItem(element, CStProperties::GetProperties(), nullptr,
                                               CStProperties::GetIDataUserDoc(), nullptr,
                                               CStProperties::GetIDataUserSys());
        // Has to follow the reading above, because it moves the table to another record and back.
        if (gapField)
            _gapReference(index, table, record, gapField, gapType, profile);
        // A fill reports success even when a value could not be read, so one unreadable field does
        // not stop FillData from filling the remaining items.
        return true;
    }
    // The values set so far reach the record only through UpdateRecord. If no branch took the item
    // there is nothing to update, and the call still counts as success.
    if (done) {
        try {
            // A refusal by the database arrives as an exception. It is turned into a false result,
            // so callers need to check only the return value.
            table->UpdateRecord(table->get_RecID());
        } catch (const fbl::xException&) {
            ok = false;
        }
    }
    return ok;
}

// Gives the colour items the colour of the preceding record in Lab, to compare against. The
// reference is static in CLayoutFilterColorItem and thus shared by all items, so it is either set
// or reset on each call and never left over from an earlier record.
void CLayoutFillFromVDB::_gapReference(int32_t index, TablePtr table, fbl::REC_ID record, uint32_t field,
                                       uint8_t type, const char* profile)
{
    const int first = _records->BaseItem();
    bool set = false;
    // The first entry has no predecessor. With a base of 1, index 1 resets the reference and index
    // 2 reads entry 1. The order is that of the record list, not of the table.
    if (index > first && index <= _records->CountItems()) {
        const fbl::REC_ID before = _records->GetRecID(index - 1);
        if (before && table->put_RecID(before)) {
            float colour[4] = {};
            bool read = false;
            if (isColour(type)) {
                read = readColour(table, field, type, colour);
            } else {
                auto floats = std::make_unique<qelTypes::TGradientType32>();
                read = readGradient(table, field, type, *floats);
                // A gradient is represented by its first entry, the same one a swatch shows. After
                // a failed read the copied values are not used, because read stays false.
                std::memcpy(colour, floats->colors[0], sizeof colour);
            }
            if (read) {
                unsigned char lab[4] = {};
                gapColour(colour, CLayoutFilterColorItem::PSColorSpaceByType(type), profile, lab);
                CLayoutFilterColorItem::SetGapLastColor(lab);
                set = true;
            }
            // Puts the table back on the record being filled, even when the read failed. Without
            // this the next item would take its values from the preceding record.
            table->put_RecID(record);
        }
    }
    if (!set)
        CLayoutFilterColorItem::ResetGapLastColor();
}

// Reads or writes the ink levels of a colour item. The scheme's ink colours are fetched before the
// direction is looked at, since both parsing the levels text and composing it need them.
bool CLayoutFillFromVDB::FillInkSet(CLayoutFilterColorItem* item, TablePtr table, const char* inkSettingName,
                                    int16_t direction)
{
    if (!item || !table)
        return false;
    const int field = UVDBTable_v3::FindFieldByName(table, "InkLevels", 0);
    qelTypes::TRipInkColors colours{};
    int32_t version = 0;
    int16_t space = 0;
    std::string first, second;
    NInkSchemeFolder* folder = CStRipSettings::Settings();
    // Without a folder, a name or a matching scheme the colours, version, space and both texts
    // keep their empty defaults, and the levels are still processed.
    if (field > 0 && folder && inkSettingName) {
        if (NInkScheme* scheme = folder->GetAsName(inkSettingName)) {
            NChromundCfg* config = scheme->ChromundCfgAddr();
            version = config->Version();
            space = int16_t(NColor::SpaceNative2PS(config->Space()));
            NString a, b;
            // Version 1 schemes hold both settings in the attributes themselves, so the text is
            // used directly. Other versions hold file names, which have to be resolved against the
            // scheme's path.
            if (version == 1) {
                config->AttributeForKey("BaseConfig", a);
                config->AttributeForKey("ExtraParams", b);
                first = a.DataBOM();
                second = b.DataBOM();
            } else {
                // Only plain file names beside the scheme: a scheme never
                // points the engine at a file elsewhere.
                config->AttributeForKey("Configuration", a);
                config->AttributeForKey("Variables", b);
                NPath pa, pb;
                // If WorkflowFile turns the name down, the text stays empty; the raw attribute is
                // not passed on in its place.
                if (NChromundCfg::WorkflowFile(a.Data(NString::kEncodingUTF8), scheme->Path(), pa))
                    first = pa.DataBOM();
                if (NChromundCfg::WorkflowFile(b.Data(NString::kEncodingUTF8), scheme->Path(), pb))
                    second = pb.DataBOM();
            }
            scheme->InkColors(&colours);
        }
    }
    char text[256] = {};
    if (direction == 0) {
        // Set before the field is looked at, so a table without an InkLevels field still has ink
        // marked as supported. In that case the item's levels and colours are left as they are.
        item->SetInkSupported(true);
        if (field <= 0)
            return true;
        qelTypes::TRipInkLevels levels{};
        if (UVDBTable_v3::GetFieldValue(table, field, UVDBTable_v3::kTypeInkLevels, text, sizeof text) &&
            text[0] != 0) {
            // The first byte holds the length, and the text follows without relying on a
            // terminator. The cast matters where char is signed: a length of 200 would read as -56
            // and become an enormous size. The largest length, 255, just fits the 256-byte buffer.
            URipInk::String2Levels(&levels, &colours, std::string(text + 1, uint8_t(text[0])), '|');
            item->SetInkEnable(true);
        } else {
            item->SetInkEnable(false);
        }
        // Also done when no levels were found. The zeroed set then replaces what a previously
        // shown record left in the item.
        item->SetInkLevels(levels);
        item->SetInkColors(colours);
        item->SetChromundConfig(version, space, first.c_str(), second.c_str());
        return true;
    }
    // Without an InkLevels field there is no place to store the levels, which is not counted as a
    // failure.
    if (field <= 0)
        return true;
    // With ink switched off the buffer stays all zero. A length byte of 0 is what the fill above
    // reads as ink disabled, so the state survives a round trip.
    if (item->IsInkEnable()) {
        qelTypes::TRipInkLevels levels{};
        item->GetInkLevels(levels);
        char levelsText[256] = {};
        URipInk::Levels2String(levelsText, sizeof levelsText, levels, &colours, '|');
        // The length must fit the single byte in front. A text of 20 characters is stored as the
        // byte 20 followed by those characters, and the rest of the buffer stays zero.
        const size_t n = std::min(std::strlen(levelsText), size_t(255));
        text[0] = char(uint8_t(n));
        std::memcpy(text + 1, levelsText, n);
    }
    return UVDBTable_v3::SetFieldValue(table, field, fbl::forUpdate, UVDBTable_v3::kTypeInkLevels, text,
                                       sizeof text) != 0;
}
