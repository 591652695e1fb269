#pragma once

// The information data files of the coloration information dialog: the
// field texts of a layout's body as the body writes them (for each field
// or text element, nested repeats in their place: begin marker, the text
// in UTF-8, end marker, separator; a double quote, a double quote and a
// line feed unless the layout's options set them), with no header, length
// or terminating byte. Exported as "dat", imported from "txt" and "dat";
// the last confirmed texts are kept in "TvexIDataDefault.prf" beside the
// plug-in's preference file.
//
// Results are the dialog's codes: 0, the body's or the file's own code,
// the low 16 bits of a thrown code, -108 for any other exception; -43
// when there is no preference file to put the default file beside.

#include <cstdint>
#include <string>

class CLayoutContainer;

namespace colorationidata {

constexpr const char* kDefaultFileName = "TvexIDataDefault.prf";
constexpr int32_t kUnexpected = -108;
constexpr int32_t kNoPreferences = -43;

// The body's texts as a file holds them; empty when there is nothing to write.
int32_t ExportBytes(CLayoutContainer* body, std::string& bytes);
// Writes the texts to the file, replacing it whole; nothing is written
// without a body or without texts.
int32_t Export(CLayoutContainer* body, const std::string& path);
// Blanks the body's fields and reads the texts back into its elements. No
// bytes read nothing: the body keeps its texts.
int32_t Read(CLayoutContainer* body, const char* bytes, long length);
// Read of the whole file.
int32_t Import(CLayoutContainer* body, const std::string& path);
// The name proposed for an export: the document title without its
// extension and "_", then the coloration's name, with the extension "dat"
// (in place of whatever follows the name's last dot); path separators
// become "-".
std::string ExportName(const std::string& documentTitle, const std::string& colorationName);
// The default file's path (UTF-8) beside the open preference file.
int32_t DefaultFilePath(std::string& path);

} // namespace colorationidata
