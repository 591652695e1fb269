#pragma once

// A sequence of image resource blocks (see TPSRsrcBlock.h) kept in a host
// handle, through the handle procedures given (the host's record or one of
// the same layout). The handle may be larger than the used length; a used
// length beyond the handle's size is taken as the handle's size.
//
// A request names a block by type and identifier or number: '8BIM' and an
// identifier for a standard image resource; any other type and the 1-based
// number among the blocks of that type for the system's resources, whose
// data begins with the type.
//
// Results: 0 done; 1 not found, no handle, or a sequence malformed before
// the block; -108 a handle that cannot be made; the host's error when the
// handle cannot be enlarged; -50 a data length that the data handle does
// not hold.

#include "qelsdk/PICallbackRecords.h"

// Appends one block with an empty name (no pad byte). Nothing is appended on failure.
OSErr AddToRsrcHandle(HandleProcs* procs, Handle* rsrc, int32* length, ResType type, int16 identifier, Handle data,
                      int32 dataLength);
// Copies a resource's content (without the type) into a new handle of the caller's.
OSErr GetFromRsrcHandle(HandleProcs* procs, Handle rsrc, int32 length, ResType type, int32 identifierOrNumber,
                        Handle* data, int32* dataLength);
// Removes the first block the request means; the whole sequence gone leaves no handle.
OSErr DeleteFromRsrcHandle(HandleProcs* procs, Handle* rsrc, int32* length, ResType type, int32 identifierOrNumber);
// The resources of a type; for '8BIM' the blocks with identifiers of 4000 and above (the plug-ins' own).
int32 CountInRsrcHandle(HandleProcs* procs, Handle rsrc, int32 length, ResType type);
// Rewrites a sequence without pad bytes so that every block starts at an even offset.
OSErr ConvertRsrcV30ToV40(HandleProcs* procs, Handle* rsrc, int32* length);
