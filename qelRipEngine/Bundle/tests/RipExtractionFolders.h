#pragma once

// The folders the engine has extracted containers into for this process:
// those in the engine's temporary folder whose owner record ("xjb…" with
// ".owner") names this process. Another test program's folders beside them
// are not counted, so the answer holds while test programs run at once.

#include "NPath.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace riptest {

inline std::set<std::string> OwnExtractionFolders()
{
    namespace fs = std::filesystem;
    const std::string suffix = ".owner";
    const std::string mine = std::to_string(::getpid()) + "\n";
    std::set<std::string> folders;
    std::error_code error;
    const fs::path temp(NPath::Temp().Data(NString::kEncodingUTF8));
    for (fs::directory_iterator at(temp, error); !error && at != fs::directory_iterator(); at.increment(error)) {
        const std::string name = at->path().filename().string();
        if (name.rfind("xjb", 0) != 0 || name.size() <= suffix.size() ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        std::ifstream record(at->path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(record)), std::istreambuf_iterator<char>());
        if (text == mine)
            folders.insert((temp / name.substr(0, name.size() - suffix.size())).string());
    }
    return folders;
}

} // namespace riptest
