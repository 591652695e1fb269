// Containers of colour library records come from documents, drags and the
// clipboard: any bytes loaded as a container must set a coloration item (or
// leave it) without reading past an element, and the colour and gradient
// lookups of every field type must answer without leaving the container
// locked.
#include "CDataContainer.h"
#include "CNewDataController.h"
#include "FuzzSupport.h"
#include "NColoration.h"
#include "NColorationItem.h"
#include "USyncNColoration.h"
#include "qelTypes.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qelfuzz::SilenceErrorHandler();
    CNewDataController memory;
    CDataContainer container(&memory);
    container.LoadFromStream(reinterpret_cast<const char*>(data), long(size));

    NColoration coloration;
    coloration.PushBack(new NColorationItem(), false);
    if (USyncNColoration::DataContainerToColorationItem(&container, coloration.GetAt(0)) != 0)
        std::abort();
    if (container.IsLocked())
        std::abort();

    const unsigned char types[] = {0, 19, 92, 100, 102, 103, 107, 109, 114, 121, 128, 135, 141};
    auto gradient = std::make_unique<qelTypes::TGradientType32>();
    for (unsigned char type : types) {
        float colour[4];
        USyncNColoration::GetColorByField(type, &container, 1, colour, nullptr);
        USyncNColoration::GetGradientByField(type, &container, 1, gradient.get(), nullptr);
        if (container.IsLocked())
            std::abort();
    }
    return 0;
}
