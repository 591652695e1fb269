// Mask separations arrive as the XML of a document's 'VLS ' resource, ".vls"
// files and autorestore files: whatever the bytes, the reader keeps at most
// the operation's number of items, and a separation it read saves, loads and
// saves again to the same text, and what it wrote reads back to an equal
// separation.
#include "FuzzSupport.h"
#include "NMSeparation.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string textOf(NMSeparation& separation)
{
    NXML document = separation.Data();
    std::ostringstream out;
    if (!document.SaveToStream(out, 0))
        std::abort();
    return out.str();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qelfuzz::SilenceErrorHandler();
    // Exact-size copy, so that a read past the end is caught.
    const std::vector<char> bytes(data, data + size);
    NXML document;
    if (!NMBaseXML::ParseText(bytes.data(), unsigned(bytes.size()), document))
        return 0;
    NMSeparation separation;
    const int result = separation.SetData(document);
    if (separation.Size() > NMSeparation::kMaxItems)
        std::abort();
    if (result != 0)
        return 0;
    // A fourth colour component that an outside text gave is not written, so
    // equality holds from the first written document on.
    const std::string first = textOf(separation);
    NMSeparation again(first.data(), unsigned(first.size()), nullptr);
    const std::string second = textOf(again);
    NMSeparation third(second.data(), unsigned(second.size()), nullptr);
    if (second != first || textOf(third) != first || !(third == again) ||
        again.Checksum() != separation.Checksum())
        std::abort();
    return 0;
}
