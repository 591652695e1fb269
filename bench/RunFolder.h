#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include <stdlib.h>

namespace qelbench {

// The folder of a benchmark's run below the temporary folder (TMPDIR, else
// /tmp), named from `name` as mkdtemp takes it ("...-XXXXXX"), so no other
// run holds or guesses it, with "root" for the program's preferences and
// logs; removed with everything in it when it goes.
class TRunFolder {
public:
    explicit TRunFolder(const std::string& name)
    {
        std::error_code error;
        std::string path = (std::filesystem::temp_directory_path(error) / name).string();
        if (error || !::mkdtemp(path.data()))
            return;
        _path = path;
        std::filesystem::create_directories(_path / "root", error);
        _ok = !error;
    }
    ~TRunFolder()
    {
        std::error_code error;
        if (!_path.empty())
            std::filesystem::remove_all(_path, error);
    }
    TRunFolder(const TRunFolder&) = delete;
    TRunFolder& operator=(const TRunFolder&) = delete;
    bool ok() const { return _ok; }
    const std::filesystem::path& path() const { return _path; }

private:
    std::filesystem::path _path;
    bool _ok = false;
};

} // namespace qelbench
