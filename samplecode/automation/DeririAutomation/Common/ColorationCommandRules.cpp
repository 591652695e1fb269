/*
 * Works out coloration names, export names, import kinds and menu flags from plain values, keeping
 * nothing between calls. The naming functions build candidates in a fixed order and put them to
 * the caller's taken test; their loops end only when that test answers false, so it must do so
 * eventually.
 */
#include "ColorationCommandRules.h"

#include <cctype>

namespace colorationcommands {

std::string NewColorationName(const std::string& newName, int count, const TNameTaken& taken)
{
    if (count <= 0)
        return newName;
    std::string candidate;
    // Numbering starts at the collection's size, so three colorations give "New-3" first, then
    // "New-4" if that is taken.
    for (int n = count;; ++n) {
        candidate = newName + "-" + std::to_string(n);
        if (!taken(candidate))
            return candidate;
    }
}

std::string DropLastCharacter(const std::string& text)
{
    if (text.empty())
        return text;
    size_t cut = text.size() - 1; // the start of the last character
    // UTF-8 continuation bytes have the form 10xxxxxx, so stepping back over them keeps a
    // character whole: for "Caf" plus C3 A9, cut goes from 4 to 3 and "Caf" remains.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return text.substr(0, cut);
}

std::string DuplicateColorationName(const std::string& name, bool wasBinary, const std::string& suffix,
                                    const TNameTaken& taken)
{
    std::string base = wasBinary ? DropLastCharacter(name) : name;
    // Without this test an empty suffix would search for a lone space and cut "Deep Red" to
    // "Deep".
    if (!suffix.empty()) {
        const size_t at = base.find(" " + suffix);
        if (at != std::string::npos)
            base.erase(at);
    }
    // With the suffix "copy", "Sky copy 2" is cut to "Sky", then "Sky copy", "Sky copy 1" and so
    // on are tried, so suffixes don't pile up.
    std::string candidate = base + " " + suffix;
    for (int k = 1; taken(candidate); ++k)
        candidate = base + " " + suffix + " " + std::to_string(k);
    return candidate;
}

std::string UniqueIndexedName(const std::string& name, const TNameTaken& taken)
{
    std::string candidate = name;
    for (int k = 1; taken(candidate); ++k)
        candidate = name + "-" + std::to_string(k);
    return candidate;
}

std::string ExportBaseName(const std::string& collectionName, int selected, int total,
                           const std::string& oneName, const std::string& severalText)
{
    if (selected == 1)
        return collectionName + "_" + oneName;
    if (selected > 1 && selected < total)
        return collectionName + "_" + severalText;
    return collectionName;
}

std::string ExportExtension(int32_t format)
{
    switch (format) {
    case 0:
        return "xcl";
    case 1:
        return "xcm";
    default:
        return {};
    }
}

TImportKind ImportKindOf(const std::string& extension)
{
    std::string lower = extension;
    // The cast matters because std::tolower is undefined for negative values other than EOF, which
    // a signed char can hold.
    for (char& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "xcm")
        return TImportKind::kXCM;
    if (lower == "xcl")
        return TImportKind::kXCL;
    return TImportKind::kNone;
}

std::array<bool, 24> ContextMenuEnabling(const TContextMenuState& s)
{
    std::array<bool, 24> on;
    // Entries not assigned below, such as 2, 3 and 6, stay enabled in every state.
    on.fill(true);
    if (s.menuColoration) {
        on[0] = s.selected <= 1 && s.undo;
        on[1] = s.selected <= 1 && s.redo;
        on[4] = on[14] = on[15] = true;
        if (s.selected == 1) {
            const bool isLocked = s.selectedLocked == 1;
            on[5] = on[11] = on[19] = !isLocked;
            on[20] = isLocked && s.location != "Remote";
            if (isLocked) {
                on[22] = on[23] = false;
            } else if (s.location == "Embeded") {
                on[22] = false;
                on[23] = s.localFolder;
            } else if (s.location == "Local") {
                on[22] = true;
                on[23] = false;
            } else if (s.location == "Remote" || s.location == "Binary") {
                on[22] = on[23] = false;
            }
        } else {
            // None or several selected: the counts decide, so one locked and two unlocked
            // colorations enable both 5 and 20.
            on[11] = false;
            on[5] = on[19] = s.selectedUnlocked > 0;
            on[20] = s.selectedLocked > 0;
            on[22] = s.selectedUnlocked > 0;
            on[23] = s.selectedUnlocked > 0 && s.localFolder;
        }
    } else {
        for (int entry : {0, 1, 4, 5, 11, 14, 15, 19, 20, 22, 23})
            on[size_t(entry)] = false;
    }
    on[9] = s.selected < 2;
    on[7] = on[16] = on[17] = s.count > 0;
    return on;
}

} // namespace colorationcommands
