// Zipped job containers come from outside: listing and extracting any bytes
// must end, write nothing outside the extraction folder and leave no file
// behind when an entry is refused or broken.
#include "FuzzInputFile.h"
#include "NErrorHandler.h"
#include "NUnzipFile.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Refusals are expected here; keep them off the output.
class Quiet : public NErrorHandler {
public:
    void exception(const NException&) override {}
    void exception(const std::exception&) override {}
    void exception() override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Quiet quiet;
    NErrorHandler::set(&quiet);
    const std::string path = qelfuzz::WriteInputFile("unzip-fuzz", "input.zip", data, size);
    if (path.empty())
        return 0;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    const std::filesystem::path out = folder / "out";
    {
        NUnzipFile unzip(NString(path), NString(""));
        // Keep each input small: the caps stop a bomb long before the disk fills.
        NUnzipFile::Limits limits;
        limits.maxTotalBytes = uint64_t(64) << 20;
        limits.maxEntries = 1000;
        unzip.SetLimits(limits);
        std::vector<NString> names;
        unzip.Content(names);
        for (size_t i = 0; i < names.size() && i < 4; ++i)
            unzip.ExistFile(names[i]);
        if (!names.empty())
            unzip.ExtractOne(names.front(), NString(out.string()), true, false);
        unzip.Extract(NString(out.string()), false);
    }
    {
        // Enciphered entries are deciphered and inflated by the reader itself:
        // the password of the enciphered archives the tests offer the corpus.
        NUnzipFile unzip(NString(path), NString("secret words"));
        NUnzipFile::Limits limits;
        limits.maxTotalBytes = uint64_t(64) << 20;
        limits.maxEntries = 1000;
        unzip.SetLimits(limits);
        unzip.Extract(NString(out.string()), true);
    }
    // Only the input and the extraction folder may be there.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name != "input.zip" && name != "out")
            std::abort();
    }
    std::error_code error;
    std::filesystem::remove_all(out, error);
    std::filesystem::remove(path, error);
    return 0;
}
