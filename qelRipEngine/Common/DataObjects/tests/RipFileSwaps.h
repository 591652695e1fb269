// What a dropper does to a file a running job has already opened: puts a
// link to another file, or a FIFO no one writes to, in its place.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/stat.h>

namespace riptest {

inline void SwapForLink(const std::string& path, const std::string& target)
{
    std::filesystem::remove(path);
    std::filesystem::create_symlink(target, path);
}

inline void SwapForFifo(const std::string& path)
{
    std::filesystem::remove(path);
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
}

} // namespace riptest
