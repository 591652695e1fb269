#pragma once

// A caller's way of finding a profile file that is not where a document says
// it is: called with the path that was not found (twice: as the path and as
// the second name), a place for the path found and the caller's data. A
// positive answer comes with a NUL-terminated path that the callback made with
// malloc and that the callee releases with free; 0 or less means not found.
using TProfileResolverProc = int (*)(const char* path, const char* second, char** resolved, void* user);
