// The names a job's messages give the files it opened. A file a ticket
// names is opened once, links resolved, and readers that take only a name
// are handed its descriptor's path ("/proc/self/fd/<n>"); a container's
// files lie in the engine's private folder they were extracted to. What
// those readers say (libvips' loaders, libtiff, Ghostscript, FreeType...)
// names the file so, or by the system's own name of the open file: each
// such name is said as the ticket names the file.

#include "NRipJob.h"

#include "QelDescriptorName.h"

#include <algorithm>

namespace {

// Whether `c` may be a character of a path: a name found right after or
// before one is part of a longer path ("/work/proc/self/fd/3",
// "/a/b.png.bak"), not the file's.
bool inPath(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' ||
           c == '_' || c == '-' || c == '/' || c == '~';
}

} // namespace

void NRipJob::NoteFileName(const NRipTicketFile::TFile& file, const std::string& shown)
{
    if (!file || file->fd() < 0)
        return;
    std::lock_guard<std::mutex> hold(_fileNamesMutex);
    // One entry a file opened, found by its path at once: as many as the
    // distinct files the job read, whatever the number of its opens.
    _fileNames.insert_or_assign(file->path(), TFileName{file, file->fd(), shown});
}

std::string NRipJob::NamedAsItsTicket(const std::string& text) const
{
    if (text.find('/') == std::string::npos)
        return text;
    std::vector<std::pair<std::string, std::string>> names;
    {
        std::lock_guard<std::mutex> hold(_fileNamesMutex);
        for (const auto& [path, known] : _fileNames) {
            if (const auto file = known.file.lock(); file && file->fd() == known.fd)
                names.emplace_back(qelfolders::DescriptorPath(known.fd), known.shown);
            if (path != known.shown)
                names.emplace_back(path, known.shown);
        }
    }
    if (names.empty())
        return text;
    // The longest name first: one that begins another is not taken for it.
    std::sort(names.begin(), names.end(),
              [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    std::string named;
    named.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const auto found = std::find_if(names.begin(), names.end(), [&](const auto& name) {
            const std::string& other = name.first;
            const size_t end = at + other.size();
            return text.compare(at, other.size(), other) == 0 && (at == 0 || !inPath(text[at - 1])) &&
                   (end == text.size() || !inPath(text[end]) || (text[end] == '.' && !inPath(text[end + 1])));
        });
        if (found == names.end()) {
            named += text[at++];
            continue;
        }
        named += found->second;
        at += found->first.size();
    }
    return named;
}
