// Repeat geometry streams arrive inside document data written by other
// programs. A stream must be refused or read within its bytes; one that was
// read must write back its fields byte for byte (the version is not kept), and the tile walk over a small area
// must either refuse the geometry or yield rectangles inside the area and
// the tile, however damaged the numbers.
#include "CRepeater.h"
#include "CRepeaterIterator.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    CRepeater repeater;
    if (repeater.LoadFromStream(bytes, static_cast<long>(size)) != 0)
        return 0;
    std::vector<char> out(repeater.GetStreamSize());
    if (repeater.SaveToStream(out.data()) != 0 || out.size() > size ||
        std::memcmp(out.data() + 4, bytes + 4, out.size() - 4) != 0)
        std::abort();

    const qelTypes::VRect area{-64, -64, 64, 64};
    CRepeaterIterator it(&repeater);
    qelTypes::VRect src{}, dst{};
    int tiles = 0;
    for (bool more = it.InitVRectRepeatIterator(area, &src, &dst, 1.0); more && tiles < 4096;
         more = it.NextVRectRepeatIterator(&src, &dst), ++tiles) {
        if (dst.top < area.top || dst.left < area.left || dst.bottom > area.bottom || dst.right > area.right ||
            dst.bottom <= dst.top || dst.right <= dst.left)
            std::abort();
        if (src.top < 0 || src.left < 0 || src.bottom - src.top != dst.bottom - dst.top ||
            src.right - src.left != dst.right - dst.left)
            std::abort();
    }
    int32_t h = 0, v = 0, column = 0, row = 0;
    it.CalculateRepeatPosition(&h, &v, -3, 5, 0.5);
    it.CalculateRepeatIndex(h, v, &column, &row, 0.5);
    return 0;
}
