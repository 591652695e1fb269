/*
 * Locates the binary holding this code by the address of one of its functions, then registers the
 * enclosing bundle; a failed lookup or another folder layout ends it quietly.
 */
#include "RipOwnBundle.h"

#include "QelBundle.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

void qelre::RegisterOwnBundle()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&qelre::RegisterOwnBundle), &info) || !info.dli_fname)
        return;
    std::error_code ec;
    const std::filesystem::path binary = std::filesystem::weakly_canonical(info.dli_fname, ec);
    if (ec)
        return;
    const std::filesystem::path macos = binary.parent_path();
    const std::filesystem::path contents = macos.parent_path();
    if (macos.filename() != "MacOS" || contents.filename() != "Contents")
        return;
    // For /x/A.bundle/Contents/MacOS/A this registers /x/A.bundle.
    qelbundle::registerLoadedBundle(contents.parent_path());
}
