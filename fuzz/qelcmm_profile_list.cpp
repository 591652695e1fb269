// The installed-profile list file, which the plug-ins read back at start-up.
#include "qelCMM.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

char folder[4096];

void removeFolder()
{
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The list is read from a file: the input goes into a folder of our own.
    if (!folder[0]) {
        std::string templ = (std::filesystem::temp_directory_path() / "qelcmm-fuzz-XXXXXX").string();
        if (!mkdtemp(templ.data()) || templ.size() >= sizeof folder)
            return 0;
        std::strcpy(folder, templ.c_str());
        std::atexit(removeFolder);
    }
    const std::string path = std::string(folder) + "/list.xml";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    qelCMM_LoadProfileListFromFile(path.c_str());
    std::remove(path.c_str());
    return 0;
}
