/*
 * Builds and cuts the names of exported documents, cards, sheets and job tickets as plain string
 * work without shared state. Most builders strip a title's extension, append a suffix and pass the
 * result through CutName, whose limits count bytes, not characters. Where a number tells pages
 * apart, room for it is taken off the limit before the cut. PathComponent is the step that makes a
 * name usable in a path, and ReplaceJobName goes through it.
 */
#include "PagSetupExportNames.h"

namespace UPagSetupExportNames {

std::string CutName(const std::string& text, size_t limit)
{
    if (text.size() <= limit)
        return text;
    // text[end] is the first byte left out and exists because the text is longer than the limit.
    // "aé" is the bytes 61 C3 A9: with limit 2 the loop starts at A9, steps back to C3 and returns
    // "a".
    size_t end = limit;
    // Step back over continuation bytes to the lead byte of the character
    // that would be cut, and leave that character out.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

bool PathComponent(const std::string& name, std::string& component)
{
    std::string out;
    out.reserve(name.size());
    for (char c : name)
        out.push_back(c == '/' || c == '\0' ? '_' : c);
    // Dots go after the replacement, so "../a" first becomes ".._a" and then "_a". `component` is
    // written on success alone.
    const size_t first = out.find_first_not_of('.');
    out = first == std::string::npos ? std::string() : out.substr(first);
    if (out.empty())
        return false;
    component = out;
    return true;
}

std::string Extension(const std::string& fileName)
{
    const size_t dot = fileName.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return {};
    return fileName.substr(dot);
}

std::string StripExtension(const std::string& fileName)
{
    // The extension is always a tail of the name, so the subtraction cannot go below zero.
    return fileName.substr(0, fileName.size() - Extension(fileName).size());
}

std::string NumberedName(const std::string& base, int32_t counter, const std::string& extension)
{
    return base + "-" + std::to_string(counter) + extension;
}

std::string LibraryPageName(const std::string& libraryName, int32_t page)
{
    const size_t slash = libraryName.rfind('/');
    const std::string file = slash == std::string::npos ? libraryName : libraryName.substr(slash + 1);
    const std::string suffix = "_" + std::to_string(page);
    // The page number must survive the cut, or pages would share a name.
    const size_t room = kDocumentNameLimit > suffix.size() ? kDocumentNameLimit - suffix.size() : 0;
    return CutName(StripExtension(file), room) + suffix;
}

std::string ExportDocName(const std::string& documentTitle, const std::string& colorationName,
                          const std::string& fallback)
{
    // The cut falls on the joined text, so a long title costs the coloration's name its end first.
    return CutName(StripExtension(documentTitle) + "_" + (colorationName.empty() ? fallback : colorationName),
                   kExportNameLimit);
}

bool ReplaceJobName(std::string& jobPath, const std::string& name)
{
    std::string component;
    if (!PathComponent(name, component))
        return false;
    const size_t slash = jobPath.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : jobPath.substr(0, slash + 1);
    const std::string file = slash == std::string::npos ? jobPath : jobPath.substr(slash + 1);
    // The extension is added after the cut, so a long name cannot push it out.
    jobPath = folder + CutName(component, kExportNameLimit) + Extension(file);
    return true;
}

std::vector<int32_t> CardStarts(bool multiple, int32_t selectedCount, int32_t slotsPerCard)
{
    std::vector<int32_t> starts{0};
    if (!multiple || slotsPerCard <= 0)
        return starts;
    // The 64-bit counter cannot overflow when a step passes the largest int32_t. Ten selected
    // colorations at four slots a card give starts 0, 4 and 8; the last card holds two.
    for (int64_t next = slotsPerCard; next < selectedCount; next += slotsPerCard)
        starts.push_back(static_cast<int32_t>(next));
    return starts;
}

std::string CardName(const std::string& exportName, bool autoName, const std::string& automaticName, int32_t card)
{
    if (autoName)
        return automaticName;
    if (card == 0)
        return exportName;
    // The number must survive the cut, or the cards would share a name.
    const std::string suffix = NumberedName("", card + 1, "");
    // For the second card the suffix is "-2", which leaves 253 bytes for the typed name.
    return CutName(exportName, kExportNameLimit - suffix.size()) + suffix;
}

std::string SheetDocName(const std::string& documentTitle, bool multicoloration,
                         const std::string& firstColorationName, int32_t counter)
{
    const std::string suffix = multicoloration ? "M" : firstColorationName.empty() ? "C" : firstColorationName;
    std::string name = StripExtension(documentTitle) + "_" + suffix;
    // A sheet named after its coloration gets no number, whatever the counter: "design_Red" stays
    // as it is where "design_M" would become "design_M_2".
    if ((multicoloration || firstColorationName.empty()) && counter != 0)
        name += "_" + std::to_string(counter);
    return CutName(name, kExportNameLimit);
}

} // namespace UPagSetupExportNames
