// Fabric simulation panels come from document resources and undo snapshots
// in every stream version, and models from data streams: the first byte
// picks a single panel (even) or a data stream (odd), the rest is the
// stream. A stream must be read within its bytes or refused with the
// object unchanged; what was read saves, loads again and saves the same
// bytes, and answers the panels' geometry.
#include "CLumetraData.h"
#include "CLumetraPanel.h"
#include "CNewDataController.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

template <class T> std::vector<char> Saved(T& object)
{
    std::vector<char> bytes(object.GetStreamSize());
    if (object.SaveToStream(bytes.data()) != 0)
        std::abort();
    return bytes;
}

template <class T> void Check(T& object, T& again, const char* bytes, size_t length)
{
    const std::vector<char> before = Saved(object);
    if (object.LoadFromStream(bytes, static_cast<long>(length)) != 0) {
        if (Saved(object) != before)
            std::abort();
        return;
    }
    const std::vector<char> first = Saved(object);
    if (again.LoadFromStream(first.data(), static_cast<long>(first.size())) != 0 || Saved(again) != first)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    CNewDataController memory;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    if (data[0] % 2 == 0) {
        CLumetraPanel panel(&memory, 72.0), again(&memory, 72.0);
        Check(panel, again, bytes, size - 1);
        panel.GetRect();
        panel.GetLevel();
    } else {
        CLumetraData model(&memory, 100, 100, 72.0), again(&memory, 100, 100, 72.0);
        Check(model, again, bytes, size - 1);
    }
    return 0;
}
