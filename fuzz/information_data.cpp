// Information data files (the field texts of a layout's body between
// markers) are outside input: they are read into a body of two texts, a
// field and a repeat with a text of its own, under one of three marker
// sets chosen by the first byte (the default quotes and line feeds,
// two-byte markers, empty begin markers); the texts are then written out
// and read back. Every step must stay inside the bytes it is given.
#include "CLayout.h"
#include "CLayoutBody.h"
#include "CNewDataController.h"
#include "ColorationIData.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static const char* const kMarkers[] = {"", R"(BEGINCHAR="60,60" ENDCHAR="62,62" SEPARATORCHAR="13,10")",
                                           R"(BEGINCHAR="" ENDCHAR="124" SEPARATORCHAR="10")"};
    const std::string text =
        std::string("<BODY WIDTH=\"200\" HEIGHT=\"60\" ") + kMarkers[data[0] % 3] +
        " <TEXT STRING=\"a\" WIDTH=\"50\" HEIGHT=\"10\"> <FIELD NAME=\"__USR_DOC_F\" "
        "TYPE=\"19\" WIDTH=\"50\" HEIGHT=\"10\"> <REPEAT WIDTH=\"50\" HEIGHT=\"10\" "
        "<TEXT STRING=\"r\" WIDTH=\"50\" HEIGHT=\"10\">> <TEXT STRING=\"b\" WIDTH=\"50\" "
        "HEIGHT=\"10\">>";
    CNewDataController heap;
    CLayout layout(&heap, nullptr);
    if (layout.LoadFromStream(text.data(), long(text.size()), "/nonexistent") != 0)
        return 0;
    CLayoutBody* body = layout.GetBody();
    // The reader is handed exactly the file's bytes, without a terminator.
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    colorationidata::Read(body, bytes.data(), long(bytes.size()));
    std::string written;
    if (colorationidata::ExportBytes(body, written) == 0)
        colorationidata::Read(body, written.data(), long(written.size()));
    return 0;
}
