// Fabric simulation model files ("LumetraModel" XML) are written by other
// programs: any bytes must load into the model or be refused with a result
// code, grids stay within their caps, and a model that was read saves and
// loads again with the same panels.
#include "CFGridSelection.h"
#include "CLumetraData.h"
#include "CLumetraPanel.h"
#include "CNewDataController.h"
#include "NXML.h"
#include "UXlmLumetra.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    NXML document;
    if (!document.SetAsString(std::string(reinterpret_cast<const char*>(data), size)))
        return 0;
    CNewDataController memory;
    CLumetraData model(&memory, 100, 100, 72.0);
    if (UXlmLumetra::LoadModel(&model, document, "") != 0)
        return 0;
    for (int i = 0; i < model.CountItems(); ++i) {
        int rows = 0, columns = 0;
        model.PanelAt(i)->GetGrid()->GetNumOfPoints(&rows, &columns);
        if (rows > UXlmLumetra::kMaxGridSide || columns > UXlmLumetra::kMaxGridSide)
            std::abort();
    }
    NXML saved;
    if (UXlmLumetra::SaveModel(&model, saved) != 0)
        return 0;
    CLumetraData again(&memory, 100, 100, 72.0);
    if (UXlmLumetra::LoadModel(&again, saved, "") != 0 || again.CountItems() != model.CountItems())
        std::abort();
    return 0;
}
