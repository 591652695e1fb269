// Simulation models come from "xlm" files and image resources written by
// other programs: any bytes must load into the model, its panels and their
// texture, colour and grid elements (or leave them empty), keep at most 16
// colour values and bounded grids, and save and load again without harm.
#include "NLumetraData.h"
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

    NLumetraData model(text, length, 100, 100, 72, nullptr, nullptr);
    NXML savedModel = model.Data();
    NLumetraData modelAgain(savedModel, 100, 100, 72, nullptr, nullptr);
    if (modelAgain.Size() != model.Size())
        std::abort();
    for (unsigned i = 0; i < model.Size() && i < 8; ++i) {
        NLumetraPanel* panel = model.GetAt(i);
        qelTypes::VPoint out{};
        panel->CalculateTexturePt(qelTypes::VPoint{5, 5}, &out, 0);
        panel->PtInModelGrid(qelTypes::VPoint{5, 5});
        panel->GetMaxImageRealScale(72);
    }
    model.SetResolution(144, true);
    model.SetOriginalRate(2, true);
    return 0;
}
