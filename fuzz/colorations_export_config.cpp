// The colorations plug-in's export configuration arrives with the document
// ('cocf'): the reader takes exactly its record or refuses it, and what it
// took saves back to the same fields.
#include "TExportColorationConfig.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<char> bytes(data, data + size);
    TExportColorationConfig config;
    config.x = 5;
    const TExportColorationConfig before = config;
    if (UExportColorationConfig::LoadFromStream(config, bytes.data(), bytes.size()) != 0) {
        if (!(config == before))
            std::abort();
        return 0;
    }
    std::vector<char> again(TExportColorationConfig::kStreamSize);
    UExportColorationConfig::SaveToStream(config, again.data());
    TExportColorationConfig back;
    if (UExportColorationConfig::LoadFromStream(back, again.data(), again.size()) != 0)
        std::abort();
    // NaN fields compare unequal; compare the saved bytes instead.
    std::vector<char> twice(TExportColorationConfig::kStreamSize);
    UExportColorationConfig::SaveToStream(back, twice.data());
    if (again != twice)
        std::abort();
    return 0;
}
