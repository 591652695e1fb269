#pragma once

// What the smaller automation bundles hold from reload to unload: the
// dialog manager's global suites, the bundle's own suite table (walked as
// every custom table is), a memory controller and the preference file
// "<display name>.xprf" of the vendor's folder. Reload acquires them in
// that order, unload gives them back in the reverse order.

#include "STKCustomSuites.h"

#include <cstdint>
#include <string>

class CNewDataController;
class CStPrefFileXML;

namespace automationbundle {

// `name` and `vendor` are the identity getters' texts (with their mark);
// `tag` names the bundle in the standard error's messages.
void Reload(TCustomSuiteRow* suites, const std::string& name, const std::string& vendor, const char* tag);
void Unload(TCustomSuiteRow* suites);

// The text an identity getter hands out.
inline std::string Identity(void (*getter)(std::string&))
{
    std::string value;
    getter(value);
    return value;
}

} // namespace automationbundle
