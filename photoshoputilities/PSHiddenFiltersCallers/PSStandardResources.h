#pragma once

// Plain document resources: byte blocks by four-character type and 1-based
// index, read and written through the resources service with its alert on.
//
// A write makes and fills its handle before anything is removed: a handle
// the host refuses answers -108 and the old resources stay. Results: 0;
// -109 no such resource (size and reads); -108 no handle; the service's
// codes otherwise.

#include "ResourcesHelperCaller.h"

#include <string>
#include <vector>

class CMemoryController;

int16 SizeStandardResource(ResourcesHelperCaller* caller, int32* size, uint32 type, int32 index);
// Copies at most *length bytes; *length becomes the number copied.
int16 ReadStandardResource(ResourcesHelperCaller* caller, void* buffer, int32* length, uint32 type, int32 index);
// With the clean flag every resource of the type goes first; the block is added after those left.
int16 WriteStandardResource(ResourcesHelperCaller* caller, const void* data, int32 length, uint32 type, bool clean);
// Index 0 removes every resource of the type.
int16 CleanStandardResource(ResourcesHelperCaller* caller, uint32 type, int32 index);

namespace psresources {

// The bytes of a resource; 0 with `found` false when there is none.
int16 ReadResourceBytes(uint32 type, int32 index, std::string& bytes, bool& found, bool showError = true);
// Writes one block after removing the resources of the type at `cleanIndex`
// (0 all), the handle made first.
int16 ReplaceResource(uint32 type, int32 cleanIndex, const void* data, size_t length, bool showError = true);
// The bytes of every resource of a type, in order, read as one list (made on the controller).
int16 ReadResourceList(CMemoryController* controller, uint32 type, std::vector<std::string>& items);
// A collection's resources: every handle made first (-108 when one is
// refused, nothing removed); then the header type cleaned and the header
// written (a failure of either thrown as its int16 code) when a header is
// given; the item type cleaned and the items added as one list. The result
// of that list write.
int16 WriteResourceList(CMemoryController* controller, uint32 headerType, const std::string* header, uint32 itemType,
                        const std::vector<std::string>& items);

} // namespace psresources
