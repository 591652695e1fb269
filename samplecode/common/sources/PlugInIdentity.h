#pragma once

// The identity of a plug-in bundle. Each bundle supplies these five getters
// with its own values; each replaces the caller's text with EF BB BF and the
// UTF-8 value, so that an NString made from it is UTF-8.
//
// | getter                   | value                                            |
// |--------------------------|--------------------------------------------------|
// | VendorGetPlugInName      | display name; names the preference file          |
// |                          | ("<name>.xprf") and the alert titles             |
// | VendorGetPlugInNameOld   | the earlier display name, whose preference file  |
// |                          | is taken over when the new one is missing        |
// | VendorGetPlugInVendor    | the vendor; names the vendor's folder under the  |
// |                          | preferences and logs folders                     |
// | VendorGetPlugInFamily    | the product family                               |
// | VendorGetPlugInVendorURL | the vendor's web address (qelproduct::VendorURL) |

#include <string>

void VendorGetPlugInName(std::string& name);
void VendorGetPlugInNameOld(std::string& name);
void VendorGetPlugInVendor(std::string& vendor);
void VendorGetPlugInFamily(std::string& family);
void VendorGetPlugInVendorURL(std::string& url);

// The form in which the getters hand out a UTF-8 value.
inline void qelSetIdentityValue(std::string& out, const char* utf8)
{
    out = std::string("\xEF\xBB\xBF") + utf8;
}

// The text an identity getter hands out (with its mark).
inline std::string qelIdentityText(void (*getter)(std::string&))
{
    std::string value;
    getter(value);
    return value;
}
