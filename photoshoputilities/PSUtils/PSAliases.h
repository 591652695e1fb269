#pragma once

// Host alias handles to file references and full paths, and back. An alias
// is made through the host's alias suite (FSRefToAlias of the plug-in
// support routines, which acquires the suite on first use); the handle
// belongs to the caller, who disposes of it with the host's handle suite.
// Paths are UTF-8 (a leading byte-order mark is accepted).

#include "qelsdk/PIUSupport.h"

// Resolves the alias into a file reference: 0, or a non-zero code when the
// handle holds no alias.
SPErr AliasToFSRef(Handle alias, FSRef* file);
// Writes the alias's full path, terminated, into at most `capacity` bytes;
// the empty text when it cannot be resolved or does not fit (a cut path
// would name another file). Nothing happens when `text` is null.
void MacAliasToFullPath(Handle alias, char* text, int32 capacity);
// A new alias handle for the path: 0, or the code of the file reference or
// the alias suite.
SPErr MacFullPathToAlias(const char* path, Handle* alias);
