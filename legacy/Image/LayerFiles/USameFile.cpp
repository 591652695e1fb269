/*
 * Makes both paths absolute, then lets the file system decide, so hard and symbolic links to one
 * file count as the same.
 */
#include "USameFile.h"

#include "NPath.h"

#include <sys/stat.h>

namespace {

std::string absoluteUTF8(const NString& path)
{
    NPath p(path);
    NPath absolute = p.Absolute();
    return absolute.Data(NString::kEncodingUTF8);
}

} // namespace

bool USameFile::Same(const NString& a, const NString& b)
{
    const std::string pa = absoluteUTF8(a), pb = absoluteUTF8(b);
    struct stat sa{}, sb{};
    // If either stat fails, the text decides.
    if (::stat(pa.c_str(), &sa) == 0 && ::stat(pb.c_str(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    return pa == pb;
}
