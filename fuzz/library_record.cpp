// Colour library records arrive as containers built from library files and
// drags: the colour and gradient readers must read each text only within
// its element, refuse object elements that hold no live token, and leave
// the container unlocked whatever they meet (text that is not XML throws
// the parser's exception).
#include "CDataContainer.h"
#include "CNewDataController.h"
#include "FuzzSupport.h"
#include "NColor.h"
#include "NException.h"
#include "NGradient.h"
#include "USyncNColoration.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qelfuzz::SilenceErrorHandler();
    CNewDataController memory;
    CDataContainer container(&memory);
    container.LoadFromStream(reinterpret_cast<const char*>(data), long(size));
    for (int index = 0; index < 3; ++index) {
        NColor colour;
        NGradient gradient;
        // Text that is not XML throws the parser's exception: the readers'
        // documented answer, which the loop goes on after.
        try {
            USyncNColoration::GetColorByField(0, &container, index, &colour);
        } catch (const NException&) {
            colour = NColor();
        }
        if (container.IsLocked())
            std::abort();
        try {
            USyncNColoration::GetGradientByField(0, &container, index, &gradient);
        } catch (const NException&) {
            gradient = NGradient();
        }
        if (container.IsLocked())
            std::abort();
    }
    return 0;
}
