// Colour lists come from anywhere: any text must be read into a new
// library, or into one with fields of its own and ink colours, or refused
// with a code, and what was read must export again.
#include "FuzzColorLibrary.h"
#include "UCVSvsViewDB.h"
#include "UVDBTable_v3.h"

#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    {
        qelfuzz::TFreshLibrary library("color-list");
        if (!library.table)
            return 0;
        UCVSvsViewDB::ImportFromBytes(library.table, text, 0, nullptr, 0, nullptr, nullptr);
        UCVSvsViewDB::ExportToColorLib(library.table, library.sibling("out.csv"), 0, nullptr, 0, nullptr);
    }
    qelfuzz::TFreshLibrary library("color-list");
    if (!library.table || !UVDBTable_v3::AddPrivateFields(library.table))
        return 0;
    UVDBTable_v3::AddField(library.table, "Gradient", 109, 0, 0);
    UVDBTable_v3::AddField(library.table, "Name", 19, 0, 20);
    UVDBTable_v3::AddField(library.table, "Code", 19, 0, 8);
    qelTypes::TRipInkColors inks{};
    inks.count = 2;
    inks.ids[0] = 1;
    inks.ids[1] = 2;
    std::strcpy(inks.shortNames[0], "CYA");
    std::strcpy(inks.shortNames[1], "MAG");
    int map[3];
    UCVSvsViewDB::SearchFieldsFromColorLib(library.table, map);
    UCVSvsViewDB::ImportFromBytes(library.table, text, 1, map, 3, nullptr, &inks);
    UCVSvsViewDB::ExportToColorLib(library.table, library.sibling("out.csv"), 0, nullptr, 0, nullptr);
    return 0;
}
