// Colour libraries are database files users hand each other: opening any
// bytes must fail cleanly or give a library whose tables, fields, records
// and descriptor can be walked, sorted, searched and written to, with every
// value read into a buffer of exactly the size the schema gives.
#include "Fbl.h"
#include "FuzzInputFile.h"
#include "UVDBDataBase_v3.h"
#include "UVDBTable_v3.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

void walkTable(const UVDBTable_v3::TablePtr& table)
{
    const int fields = static_cast<int>(table->get_FieldCount());
    for (int i = 1; i <= fields; ++i) {
        unsigned char name[256];
        UVDBTable_v3::GetFieldName(table, i, name);
        UVDBTable_v3::IsPrivateField(table, i);
    }
    UVDBTable_v3::GetColorDepth(table);
    UVDBTable_v3::GetColorSpace(table);
    const fbl::BitSet all = table->SelectAllRecords();
    fbl::SetIterator records(all);
    for (fbl::REC_ID id = records.First(); id; id = records.Next()) {
        if (!table->put_RecID(id))
            continue;
        for (int i = 1; i <= fields; ++i) {
            // Exactly the size the schema gives, so that any overrun shows.
            const int size = std::clamp(UVDBTable_v3::GetFieldSize(table, i), 1, 8192);
            std::vector<char> buffer(static_cast<size_t>(size));
            UVDBTable_v3::GetFieldValue(table, i, buffer.data(), size);
            std::vector<char> tiny(1);
            UVDBTable_v3::GetFieldValue(table, i, tiny.data(), 1);
        }
    }
    for (int i = 1; i <= fields; ++i) {
        auto field = table->get_Field(static_cast<uint32_t>(i));
        table->Sort(all, field.get(), (i & 1) != 0);
        if (field->get_Type() == fbl::kTypeString) {
            auto pattern = field->get_Value()->Copy();
            pattern->put_String(fbl::String("%a\\%_"));
            field->FindLike(*pattern, u'\\');
            field->FindValue(*pattern);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool initialised = [] {
        fbl::ValentinaInit(1 << 20);
        // Opened into memory: the walk may write without touching the input.
        fbl::testing::SetWritableProbe([](const std::string&) { return false; });
        return true;
    }();
    (void)initialised;
    const std::string path = qelfuzz::WriteInputFile("color-library", "input.vdb", data, size);
    if (path.empty())
        return 0;
    UVDBDataBase_v3::GetVersion(path.c_str());
    auto db = UVDBDataBase_v3::Open(path.c_str());
    if (!db)
        return 0;
    try {
        const uint32_t tables = db->get_TableCount();
        for (uint32_t t = 1; t <= tables; ++t)
            walkTable(db->get_Table(t));
    } catch (const fbl::xException&) {
        // A damaged file may fail anywhere in the walk; it must only fail cleanly.
    }
    char text[256];
    int length = 0;
    std::string lock;
    UVDBDataBase_v3::HavePassword(db);
    UVDBDataBase_v3::GetPassword(db, lock);
    UVDBDataBase_v3::GetEmbededNameProfile(db, text, &length);
    UVDBDataBase_v3::GetWorkingNameProfile(db, 0, text, &length);
    UVDBDataBase_v3::IsRipSettingsEnable(db);
    UVDBDataBase_v3::SetRipSettingsName(db, "Press", 6);
    if (auto colours = UVDBDataBase_v3::GetColorTable(db)) {
        try {
            UVDBTable_v3::SetBlank(colours);
            colours->AddRecord();
        } catch (const fbl::xException&) {
            // As above: refused cleanly is all that is asked.
        }
    }
    UVDBDataBase_v3::Close(db);
    return 0;
}
