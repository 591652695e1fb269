#pragma once

// The take-over of a renamed plug-in's preference file: when the file of
// its present name does not exist and the file of its former name does,
// the former file's bytes are saved (through a temporary file beside it)
// under the present name; the former file stays as it is. `name` and
// `former` are file names with their ".xprf", `vendor` the vendor's folder.

#include <string>

class NString;

namespace qelframe {

// False when there was a file to take over and it was not: `why` then says
// what failed when something threw, else it is empty.
bool TakeOverFormerPreferences(const NString& name, const NString& former, const NString& vendor,
                               std::string& why);

} // namespace qelframe
