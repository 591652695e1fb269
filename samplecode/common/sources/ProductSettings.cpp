/*
 * Hands out two build-time macros as strings; a build that leaves either one undefined stops at
 * the #error lines.
 */
#include "ProductSettings.h"

#ifndef QEL_PRODUCT_BUNDLE_ID
#error "QEL_PRODUCT_BUNDLE_ID is a setting of the build"
#endif
#ifndef QEL_PRODUCT_VENDOR_URL
#error "QEL_PRODUCT_VENDOR_URL is a setting of the build"
#endif

namespace qelproduct {

std::string BundleIdentifier()
{
    return QEL_PRODUCT_BUNDLE_ID;
}

std::string VendorURL()
{
    return QEL_PRODUCT_VENDOR_URL;
}

} // namespace qelproduct
