#pragma once

#include <filesystem>
#include <string>

namespace qeltest {

// A fresh folder under the system temporary folder, removed with everything
// in it when the object goes away. Tests write only below one of these.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return _path; }
    // Path of a child of the folder, as a string.
    std::string operator/(const std::string& child) const { return (_path / child).string(); }

    // Writes bytes to a file below the folder (folders made as needed) and returns its path.
    std::string write(const std::string& child, const std::string& bytes) const;
    // Reads a whole file.
    static std::string read(const std::string& path);

private:
    std::filesystem::path _path;
};

// Sets an environment variable for the lifetime of the object and restores
// the previous value (or its absence) afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string _name;
    std::string _old;
    bool _had;
};

} // namespace qeltest
