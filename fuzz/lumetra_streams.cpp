// Fabric simulation panels come from document resources and undo snapshots
// in every stream version, and models from data streams: the first byte
// picks a single panel (even) or a data stream (odd), the rest is the
// stream. A stream must be read within its bytes or refused with the
// object unchanged; what was read saves, loads again and saves the same
// bytes, and answers the panels' geometry.
#include "CLumetraData.h"
#include "CLumetraPanel.h"
#include "CNewDataController.h"
#include "FuzzStreamRoundTrip.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    CNewDataController memory;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    if (data[0] % 2 == 0) {
        CLumetraPanel panel(&memory, 72.0), again(&memory, 72.0);
        if (qelfuzz::CheckStream(panel, again, bytes, size - 1)) {
            panel.GetRect();
            panel.GetMaxImageScale();
        }
    } else {
        CLumetraData model(&memory, 100, 100, 72.0), again(&memory, 100, 100, 72.0);
        if (qelfuzz::CheckStream(model, again, bytes, size - 1))
            model.GetMaxOriginalRate();
    }
    return 0;
}
