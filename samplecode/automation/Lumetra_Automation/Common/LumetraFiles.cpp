#include "LumetraFiles.h"

#include "NFile.h"

namespace lumetrafiles {

bool IsRegularFile(const NString& path)
{
    try {
        NFile file(path);
        return file.Exists() && file.IsFile();
    } catch (...) {
        // A path the file system cannot answer for is treated as missing:
        // the panel is then shown without its texture.
        return false;
    }
}

} // namespace lumetrafiles
