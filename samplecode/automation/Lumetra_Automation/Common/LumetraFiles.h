#pragma once

// Whether a texture path names an existing regular file; a check that
// fails is no file.

#include "NString.h"

namespace lumetrafiles {

bool IsRegularFile(const NString& path);

} // namespace lumetrafiles
