#pragma once

// Readers and writers of outside file formats that the host itself serves
// (PSD, PSB and TIFF through the image engine when that adapter is linked).
// A table keyed by the file class the 'save' command names ('Pht3', 'Pht8',
// 'TIFF') and by the lower-case extensions it reads.

#include "../Descriptor.h"
#include "../Document.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qelhost {

struct FileFormat {
    std::string name;                    // for the journal
    std::vector<uint32_t> classes;       // the 'As  ' classes it writes
    std::vector<std::string> extensions; // ".psd", ".tif", ...
    // Reads a whole document; throws HostError (-43 unreadable, -50 not this format).
    std::function<std::unique_ptr<Document>(const std::string& path)> read;
    // Writes the document with the class's options; throws HostError.
    std::function<void(const Document& doc, const std::string& path, uint32_t cls, const Descriptor& options)> write;
};

// The process's table; adapters add themselves with addFileFormat.
std::vector<FileFormat>& fileFormats();
void addFileFormat(FileFormat format);
const FileFormat* fileFormatForClass(uint32_t cls);
const FileFormat* fileFormatForExtension(const std::string& extension);

} // namespace qelhost
