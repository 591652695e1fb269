// 'XLD ' model files and buffers are written by other programs: the bytes
// are read as a file and as a buffer. Only the stored length of the data
// stream may be parsed, and a model that was read saves and loads again.
#include "CDummyBuffer.h"
#include "CLumetraData.h"
#include "CNewDataController.h"
#include "FuzzInputFile.h"
#include "UXldLumetra.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CNewDataController memory;
    CLumetraData model(&memory, 100, 100, 72.0);
    const std::string path = qelfuzz::WriteInputFile("xld_file", "model.xld", data, size);
    if (!path.empty())
        UXldLumetra::LoadLumetraData(&model, path.c_str());

    CDummyBuffer buffer;
    if (size == 0 || buffer.SetSize(static_cast<uint32_t>(size)) != 0)
        return 0;
    std::memcpy(buffer.GetPtr(), data, size);
    CLumetraData fromBuffer(&memory, 100, 100, 72.0);
    if (UXldLumetra::LoadLumetraDataFromBuffer(&fromBuffer, &buffer)) {
        CDummyBuffer saved;
        CLumetraData again(&memory, 100, 100, 72.0);
        if (UXldLumetra::SaveLumetraDataToBuffer(&fromBuffer, &saved) != 0 ||
            !UXldLumetra::LoadLumetraDataFromBuffer(&again, &saved) || again.CountItems() != fromBuffer.CountItems())
            std::abort();
    }
    return 0;
}
