#include "TempDir.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace qeltest {

TempDir::TempDir()
{
    std::string templ = (std::filesystem::temp_directory_path() / "qeltest-XXXXXX").string();
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data()))
        throw std::runtime_error("cannot make a temporary folder");
    _path = buf.data();
}

TempDir::~TempDir()
{
    std::error_code ec;
    // Tests may leave read-only folders behind; make them writable first.
    for (auto it = std::filesystem::recursive_directory_iterator(_path, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    }
    // A writer that another thread still runs (a log's, which makes its
    // file with its first record) may make a file while the folder is being
    // removed, which then stays behind with it: the folder is removed
    // again. Such a writer makes its file once.
    for (int attempt = 0; attempt < 3; ++attempt) {
        ec.clear();
        std::filesystem::remove_all(_path, ec);
        std::error_code missing;
        if (!ec || !std::filesystem::exists(_path, missing))
            break;
    }
}

std::string TempDir::write(const std::string& child, const std::string& bytes) const
{
    std::filesystem::path p = _path / child;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + p.string());
    return p.string();
}

std::string TempDir::read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

ScopedEnv::ScopedEnv(const char* name, const std::string& value) : _name(name)
{
    const char* old = std::getenv(name);
    _had = old != nullptr;
    if (_had)
        _old = old;
    setenv(name, value.c_str(), 1);
}

ScopedEnv::~ScopedEnv()
{
    if (_had)
        setenv(_name.c_str(), _old.c_str(), 1);
    else
        unsetenv(_name.c_str());
}

} // namespace qeltest
