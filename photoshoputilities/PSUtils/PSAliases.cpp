/*
 * Resolves an alias handle to a file reference by way of its full path text, and makes an alias
 * from a path by way of a file reference.
 */
#include "PSAliases.h"

#include "qelsdk/PIUSuites.h"

#include <vector>

SPErr AliasToFSRef(Handle alias, FSRef* file)
{
    if (!alias || !file)
        return kSPBadParameterError;
    // The handle holds the path and a few bytes more: its size bounds it.
    std::vector<char> path(size_t(sPSHandle->GetSize(alias)) + 1);
    if (const SPErr err = AliasToFullPath(alias, path.data(), int32(path.size())))
        return err;
    return SPFileSpecFromPath(path.data(), file);
}

void MacAliasToFullPath(Handle alias, char* text, int32 capacity)
{
    if (!text || capacity <= 0)
        return;
    // A failed call may leave part of a path behind, so the text is emptied.
    if (AliasToFullPath(alias, text, capacity) != 0)
        text[0] = 0;
}

SPErr MacFullPathToAlias(const char* path, Handle* alias)
{
    if (!path || !alias)
        return kSPBadParameterError;
    FSRef file;
    if (const SPErr err = SPFileSpecFromPath(path, &file))
        return err;
    return FSRefToAlias(&file, alias);
}
