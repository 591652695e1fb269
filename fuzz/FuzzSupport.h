#pragma once

#include "NErrorHandler.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace qelfuzz {

// Fuzzed documents name files and profiles that do not exist; the reports
// the readers send to the error handler are not the point, so a fuzz target
// installs a handler that drops them (once, on its first input).
inline void SilenceErrorHandler()
{
    class TSilent : public NErrorHandler {
    public:
        void exception(const NException&) override {}
        void exception(const std::exception&) override {}
        void exception() override {}
    };
    static TSilent silent;
    static NErrorHandler* const previous [[maybe_unused]] = NErrorHandler::set(&silent);
}

// A folder of the fuzz target's own below the temporary folder (TMPDIR,
// else /tmp; "qelfuzz-<name>-XXXXXX"), made on construction (the process
// ends when it cannot be) and removed with everything in it when the
// process ends. Held in a static of the target's.
struct TFolder {
    explicit TFolder(const std::string& name)
    {
        std::error_code error;
        std::string pattern = (std::filesystem::temp_directory_path(error) / ("qelfuzz-" + name + "-XXXXXX")).string();
        if (error || !mkdtemp(pattern.data()))
            std::abort();
        path = pattern;
    }
    TFolder(const TFolder&) = delete;
    TFolder& operator=(const TFolder&) = delete;
    ~TFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
    std::string path;
};

} // namespace qelfuzz
