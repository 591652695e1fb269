// Simulation models come from "xlm" files and image resources written by
// other programs: any bytes must load into the texture, colour and grid
// elements (or leave them empty), keep at most 16 colour values and a
// bounded grid, and save and load again without harm.
#include "NVirtualColor.h"
#include "NVirtualGrid.h"
#include "NVirtualTexture.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

template <typename Grid> void LoadGrid(const char* text, unsigned length)
{
    Grid grid(text, length, 254.0);
    int rows = 0, cols = 0;
    grid.Grid()->GetNumOfPoints(&rows, &cols);
    if (static_cast<long long>(rows) * cols > NVirtualGrid::kMaxPoints)
        std::abort();
    NXML saved = grid.Data();
    Grid again(saved, 72.0);
    int rows2 = 0, cols2 = 0;
    again.Grid()->GetNumOfPoints(&rows2, &cols2);
    if (rows2 != rows || cols2 != cols)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    const unsigned length = static_cast<unsigned>(size);

    NVirtualTexture texture(text, length);
    double angle = 0;
    texture.AttributeForKey("Angle", &angle);
    NXML savedTexture = texture.Data();
    NVirtualTexture textureAgain(savedTexture);

    NVirtualColor color(text, length);
    if (color.Components() > NVirtualColor::kMaxValues)
        std::abort();
    NXML savedColor = color.Data();
    NVirtualColor colorAgain(savedColor);
    if (colorAgain.Components() > NVirtualColor::kMaxValues)
        std::abort();

    LoadGrid<NVirtualModelGrid>(text, length);
    LoadGrid<NVirtualTextureGrid>(text, length);
    return 0;
}
