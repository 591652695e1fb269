#pragma once

// Settings of the product that every plug-in bundle of it shares, fixed by
// the build: the product's bundle identifier (which names the shared
// preference file "<identifier>.xml" and the assertion log
// "<identifier>_wxassert.log") and the vendor's web address.

#include <string>

namespace qelproduct {

std::string BundleIdentifier();
std::string VendorURL();

} // namespace qelproduct
