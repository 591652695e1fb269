// A zipped job container as the engine opens it: any bytes must end with a
// job or without one, and whatever comes out stays inside the container's
// extraction folder, which is removed with its owner record after each
// input, as the engine's container cache removes it.
#include "FuzzInputFile.h"
#include "FuzzSupport.h"
#include "NRipJobXJB.h"
#include "TXJBCache.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qelfuzz::SilenceErrorHandler();
    const std::string path = qelfuzz::WriteInputFile("rip-xjb-fuzz", "job.xjb", data, size);
    if (path.empty())
        return 0;
    const std::filesystem::path input = std::filesystem::path(path).parent_path();
    std::string folder;
    {
        NRipJobXJB job(NPath(path, NString::kEncodingUTF8), nullptr, nullptr, nullptr);
        folder = job.GetFolder().Data(NString::kEncodingUTF8);
        job.PreviewFile(0);
        job.InfoFile();
        job.PageInfoFile(1);
        if (!job.Entries().empty())
            job.PrepareFile(
                NPath(folder + job.Entries().front().Data(NString::kEncodingUTF8), NString::kEncodingUTF8));
        job.ExtractXJBAllFiles();
    }
    // Nothing beside the input in its own folder.
    for (const auto& entry : std::filesystem::directory_iterator(input))
        if (entry.path().filename() != "job.xjb")
            std::abort();
    if (!folder.empty())
        TXJBCache::Remove(NPath(folder, NString::kEncodingUTF8));
    return 0;
}
