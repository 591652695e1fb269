#pragma once

// Writes one coloration as a colorations file of its own into a folder,
// carrying the working profiles, folder and settings of the collection the
// saver was made from (a copy of which it holds).
//
// The file name is one path component made from the given name: the
// characters a file name cannot hold ("/" and NUL among them) become "_"
// and leading dots are dropped; a name that leaves nothing is refused
// (-50), so the file always lands inside the folder. Format 0 and 1 write "<name>.XCM" (XML); format 2 and
// above write nothing. The file is replaced whole through a temporary file
// beside it; it never carries execute bits and is never writable by other
// users. Only after the new file is in place is a former file of the
// coloration (another path) removed; a failed write leaves both as they
// were. Results: 0; 213 when the folder neither exists nor can be made;
// -50 for a name that makes no file name; -36 when the file cannot be
// written (logged).

#include "NColorations.h"

#include <cstdint>
#include <string>

class NColorationSaveToFolder {
public:
    static constexpr int16_t kErrNoFolder = 213;
    static constexpr int16_t kErrName = -50;
    static constexpr int16_t kErrWrite = -36;

    explicit NColorationSaveToFolder(const NColorations& collection);
    virtual ~NColorationSaveToFolder() = default;
    NColorationSaveToFolder(const NColorationSaveToFolder&) = delete;
    NColorationSaveToFolder& operator=(const NColorationSaveToFolder&) = delete;

    // The former file path may be empty. The path written is given back
    // when `written` is not null (UTF-8 without mark; empty when nothing
    // was written).
    virtual int16_t SaveFile(const std::string& folder, const std::string& fileName,
                             const NColoration& coloration, int32_t saveFormat, const std::string& formerFile,
                             unsigned long profileFlags, std::string* written = nullptr);

    // The file name a coloration name gives ("" when it gives none).
    static std::string FileNameFor(const std::string& name);

private:
    NColorations mCollection;
};
