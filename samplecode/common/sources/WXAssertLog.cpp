/*
 * Finds the assertion log's path, formats a record and writes it to the file. Failures are not
 * reported: a path that cannot be built comes back empty, and an empty path makes the write return
 * at once.
 */
#include "WXAssertLog.h"

#include "NFile.h"
#include "NPath.h"
#include "ProductSettings.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace qelassertlog {

std::string LogPath()
{
    try {
        NPath path = NPath::Logs();
        if (path.Empty())
            return {};
        NFile folder(path);
        if (!folder.Exists())
            folder.CreateFolders();
        path.Append(qelproduct::BundleIdentifier() + "_wxassert.log");
        return path.Data(4);
    } catch (...) {
        // An exception from the path or folder calls ends here, so the caller sees only an empty
        // path.
        return {};
    }
}

std::string Record(std::time_t when, const std::string& file, int line, const std::string& function,
                   const std::string& condition, const std::string& message)
{
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32] = {0};
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &local);
    return std::string(stamp) + "\n" + "File: " + file + "\nLine: " + std::to_string(line) +
           "\nFunc: " + function + "\nCond: " + condition + "\nMsg: " + message + "\n---------------\n";
}

void Append(const std::string& path, const std::string& record, uint64_t limit)
{
    if (path.empty())
        return;
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // A missing file sets the error code, so it does not count as too large and "ab" creates it.
    // With the default limit, 1,048,576 bytes are still appended to, while 1,048,577 are emptied.
    const bool empty = !ec && size > limit;
    if (FILE* f = std::fopen(path.c_str(), empty ? "wb" : "ab")) {
        std::fwrite(record.data(), 1, record.size(), f);
        std::fclose(f);
    }
}

} // namespace qelassertlog
