#pragma once

// The names the page-setup exports give what they make: documents, files
// and job tickets named after colorations, documents and libraries. Such
// names come from the user's data, so a name that becomes a file name is
// made one path component first. Names are UTF-8 and cut at a character
// boundary.
//
// An export of several cards or sheets goes on when one fails; the first
// failure is the one reported (TFirstResult).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace UPagSetupExportNames {

inline constexpr size_t kExportNameLimit = 255;
inline constexpr size_t kDocumentNameLimit = 63;

// The longest start of `text` of at most `limit` bytes that ends on a
// character boundary.
std::string CutName(const std::string& text, size_t limit);
// `name` as one path component: "/" and NUL become "_", leading dots go;
// false for a name left empty (also "", "." and "..").
bool PathComponent(const std::string& name, std::string& component);
// The extension of a file name with its dot ("Card.xjb" gives ".xjb"), ""
// for none; a leading dot starts no extension.
std::string Extension(const std::string& fileName);
// The file name without its extension.
std::string StripExtension(const std::string& fileName);
// The n-th name of a numbered series: `base`, "-", n and the extension
// ("Card", 2, ".xjb" give "Card-2.xjb").
std::string NumberedName(const std::string& base, int32_t counter, const std::string& extension);
// The name of page `page` of a library sheet: the library file's name
// without folder and its one extension, "_" and the page, cut to a
// document name's 63 bytes. No second extension is dropped, so "a.b.vdb"
// gives "a.b_3", apart from "a.b_4".
std::string LibraryPageName(const std::string& libraryName, int32_t page);

// The name a card or sheet export proposes: the document title without its
// extension, "_" and the coloration's name (`fallback` when it has none),
// cut to 255 bytes.
std::string ExportDocName(const std::string& documentTitle, const std::string& colorationName,
                          const std::string& fallback);
// The ticket path of a later card or sheet: `jobPath` with its file name
// replaced by `name` as one path component and the first ticket's
// extension, by which the RIP engine tells the ticket's kind. False, path
// untouched, for a name that is no path component.
bool ReplaceJobName(std::string& jobPath, const std::string& name);

// The name of a multicoloration sheet: the document title without its
// extension, "_" and "M" for a sheet of several colorations, else the
// first sample's coloration name ("C" when it has none); "M" and "C" are
// numbered from the second sheet on ("design_M", "design_M_1"). Cut to 255
// bytes.
std::string SheetDocName(const std::string& documentTitle, bool multicoloration,
                         const std::string& firstColorationName, int32_t counter);

// Where each card of an export starts in the list of selected
// colorations: one card (at 0) unless in multiple mode; in multiple mode a
// card every `slotsPerCard` entries while entries remain. A card that takes
// no slot cannot advance through the list, so the export ends after it.
std::vector<int32_t> CardStarts(bool multiple, int32_t selectedCount, int32_t slotsPerCard);
// The name of card `card` (0 the first): the automatic name of that card
// when the user left the name alone, else the typed name and, from the
// second card on, "-" and its number ("Card", "Card-2", "Card-3").
std::string CardName(const std::string& exportName, bool autoName, const std::string& automaticName, int32_t card);

// Keeps the first non-zero result of a run that goes on after failures.
class TFirstResult {
public:
    void Keep(int32_t result)
    {
        if (_result == 0)
            _result = result;
    }
    int32_t Result() const { return _result; }

private:
    int32_t _result = 0;
};

} // namespace UPagSetupExportNames
