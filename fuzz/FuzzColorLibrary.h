#pragma once

// For the colour-list readers: a new, empty colour library for each input,
// in the target's own folder, with the database and the colour converter set
// up once.

#include "CStConvertColor.h"
#include "Fbl.h"
#include "FuzzInputFile.h"
#include "NException.h"
#include "NXML.h"
#include "UVDBDataBase_v3.h"

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>

namespace qelfuzz {

// Loads the input as XML; false for a text that is not well-formed or is
// nested too deeply, which must be refused.
inline bool LoadXML(const uint8_t* data, size_t size, NXML& xml)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    try {
        return xml.LoadFromStream(in);
    } catch (const NException&) {
        return false;
    }
}

class TFreshLibrary {
public:
    explicit TFreshLibrary(const char* prefix)
    {
        static const bool initialised = [] {
            fbl::ValentinaInit(1 << 20);
            static CStConvertColor converter;
            return true;
        }();
        (void)initialised;
        const std::string marker = WriteInputFile(prefix, "marker", nullptr, 0);
        if (marker.empty())
            return;
        _path = (std::filesystem::path(marker).parent_path() / "library.vdb").string();
        std::error_code ec;
        std::filesystem::remove(_path, ec);
        db = UVDBDataBase_v3::Create(_path.c_str());
        if (db)
            table = UVDBDataBase_v3::GetColorTable(db);
    }
    ~TFreshLibrary()
    {
        if (db)
            UVDBDataBase_v3::Close(db);
    }
    TFreshLibrary(const TFreshLibrary&) = delete;
    TFreshLibrary& operator=(const TFreshLibrary&) = delete;

    // A file beside the library.
    std::string sibling(const char* name) const
    {
        return (std::filesystem::path(_path).parent_path() / name).string();
    }

    UVDBDataBase_v3::DatabasePtr db;
    UVDBDataBase_v3::TablePtr table;

private:
    std::string _path;
};

} // namespace qelfuzz
