/*
 * Keeps one process-wide list of file formats and finds entries by class or extension; when
 * several match, the one nearest the front wins.
 */
#include "FileFormats.h"

#include <algorithm>
#include <cctype>

namespace qelhost {

std::vector<FileFormat>& fileFormats()
{
    static std::vector<FileFormat> formats;
    return formats;
}

void addFileFormat(FileFormat format)
{
    auto& all = fileFormats();
    // A format whose name is already present replaces the old entry and goes to the end. Lookups
    // return pointers into this vector, so none may be kept across this call.
    all.erase(std::remove_if(all.begin(), all.end(), [&](const FileFormat& f) { return f.name == format.name; }),
              all.end());
    all.push_back(std::move(format));
}

const FileFormat* fileFormatForClass(uint32_t cls)
{
    for (const FileFormat& f : fileFormats())
        if (std::find(f.classes.begin(), f.classes.end(), cls) != f.classes.end())
            return &f;
    return nullptr;
}

const FileFormat* fileFormatForExtension(const std::string& extension)
{
    std::string e = extension;
    std::transform(e.begin(), e.end(), e.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (const FileFormat& f : fileFormats())
        if (std::find(f.extensions.begin(), f.extensions.end(), e) != f.extensions.end())
            return &f;
    return nullptr;
}

} // namespace qelhost
