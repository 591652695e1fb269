// Swatch files come from anywhere: any bytes must be refused with a code or
// read into a library, new or with fields of its own, whose records export
// again.
#include "FuzzColorLibrary.h"
#include "U8BCOvsViewDB.h"
#include "UVDBTable_v3.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        qelfuzz::TFreshLibrary library("swatch-file");
        if (!library.table)
            return 0;
        U8BCOvsViewDB::ImportFromBytes(library.table, data, size, 0, nullptr, nullptr);
        U8BCOvsViewDB::ExportToColorLib(library.table, library.sibling("out.aco"), 0, nullptr, nullptr);
    }
    qelfuzz::TFreshLibrary library("swatch-file");
    if (!library.table || !UVDBTable_v3::AddPrivateFields(library.table))
        return 0;
    int pair[2] = {-UVDBTable_v3::AddField(library.table, "Gradient", 107, 0, 0),
                   UVDBTable_v3::AddField(library.table, "Name", 19, 0, 20)};
    U8BCOvsViewDB::ImportFromBytes(library.table, data, size, 1, pair, nullptr);
    U8BCOvsViewDB::ExportToColorLib(library.table, library.sibling("out.aco"), 0, pair, nullptr);
    return 0;
}
