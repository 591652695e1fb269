// Ticket files arrive from outside: the check of the elements the engine does
// not read parses any bytes again on its own, must end without failing, and
// names only elements of the file, each at a line the file has.
#include "FuzzInputFile.h"
#include "NRipTicketElements.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = qelfuzz::WriteInputFile("qel-ticket-elements", "ticket.xml", data, size);
    if (path.empty())
        return 0;
    // The parser ends a line at a line feed, a carriage return or both.
    const long lines =
        1 + std::count(data, data + size, uint8_t('\n')) + std::count(data, data + size, uint8_t('\r'));
    for (const TUnreadElement& element : UnreadTicketElements(path)) {
        if (element.name.empty() || element.line < 1 || element.line > lines)
            std::abort();
        if (UnreadElementWarning(path, element).find(element.name) == std::string::npos)
            std::abort();
    }
    return 0;
}
