// Record streams arrive from drag and drop and the clipboard: any bytes are
// loaded into a fixture library with fields of every kind a stream carries,
// and the record that results is streamed out again into a buffer of
// exactly its size, so that any read or write past a field shows.
#include "Fbl.h"
#include "FuzzInputFile.h"
#include "UVDBDataBase_v3.h"
#include "UVDBTable_v3.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace {

struct Fixture {
    UVDBDataBase_v3::DatabasePtr db;
    UVDBDataBase_v3::TablePtr table;
    TVDBTableDescriptor descriptor;
};

Fixture& fixture()
{
    static Fixture f = [] {
        Fixture made;
        fbl::ValentinaInit(1 << 20);
        const std::string marker = qelfuzz::WriteInputFile("record-stream", "marker", nullptr, 0);
        if (marker.empty())
            return made;
        const std::string path = (std::filesystem::path(marker).parent_path() / "fixture.vdb").string();
        made.db = UVDBDataBase_v3::Create(path.c_str());
        if (!made.db)
            return made;
        made.table = UVDBDataBase_v3::GetColorTable(made.db);
        UVDBTable_v3::AddPrivateFields(made.table);
        UVDBTable_v3::AddField(made.table, "Name", 19, 0, 63);
        UVDBTable_v3::AddField(made.table, "Count", 9, 0, 0);
        UVDBTable_v3::AddField(made.table, "Weight", 13, 0, 0);
        UVDBTable_v3::AddField(made.table, "Made", 16, 0, 0);
        UVDBTable_v3::AddField(made.table, "InkLevels", 92, 0, 0);
        UVDBTable_v3::AddField(made.table, "Data", 23, 0, 0);
        UVDBTable_v3::AddField(made.table, "PrinterColor", 100, 0, 0);
        UVDBTable_v3::AddField(made.table, "Color", 114, 0, 0);
        UVDBTable_v3::AddField(made.table, "Gradient", 107, 0, 0);
        UVDBTable_v3::CreateDescriptor(made.table, &made.descriptor);
        return made;
    }();
    return f;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fixture& f = fixture();
    if (!f.table)
        return 0;
    // The reader is given the bytes and their size exactly, in a buffer of
    // its own so that the sanitizers see any step past it.
    std::vector<char> stream(data, data + size);
    UVDBTable_v3::SetBlank(f.table);
    UVDBTable_v3::LoadFromStreamSize(f.table, stream.data(), static_cast<int>(stream.size()), fbl::forAdd,
                                     (size & 1) ? &f.descriptor : nullptr);
    const int out = UVDBTable_v3::GetStreamSize(f.table, nullptr);
    if (out > 0 && out < (1 << 24)) {
        std::vector<char> buffer(static_cast<size_t>(out));
        UVDBTable_v3::SaveToStreamSize(f.table, buffer.data(), out, nullptr);
    }
    return 0;
}
