/*
 * Supplies the plug-in's fixed identity texts and opens the preference file named after them. The
 * file names are built from the unmarked texts, since the getters' values may begin with a
 * byte-order mark.
 */
#include "TilerunIdentity.h"

#include "CStPrefFileXML.h"
#include "FormerPreferences.h"
#include "NString.h"
#include "ProductSettings.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int32_t kUTF8 = 4;
constexpr const char* kMark = "\xEF\xBB\xBF";

// Copies the whole text or nothing: "qelRep " has seven characters and needs 8 bytes with its
// zero, and a smaller or null buffer is left untouched.
void copyInto(char* buffer, size_t size, const char* text)
{
    const size_t length = std::strlen(text) + 1;
    if (buffer && size >= length)
        std::memcpy(buffer, text, length);
}

} // namespace

std::string TilerunUnmarked(const std::string& text)
{
    // A search from position 0 backwards can match at the start alone, so a mark further in stays.
    return text.rfind(kMark, 0) == 0 ? text.substr(3) : text;
}

void VendorGetPlugInName(std::string& name)
{
    qelSetIdentityValue(name, "Qz Repeat View");
}

void VendorGetPlugInNameOld(std::string& name)
{
    qelSetIdentityValue(name, "q\xC3\xA8l Orvanti");
}

void VendorGetPlugInVendor(std::string& vendor)
{
    qelSetIdentityValue(vendor, "Quorvex Software");
}

void VendorGetPlugInFamily(std::string& family)
{
    qelSetIdentityValue(family, "Pavona");
}

void VendorGetPlugInVendorURL(std::string& url)
{
    qelSetIdentityValue(url, qelproduct::VendorURL().c_str());
}

void TilerunModuleNameVendor(char* buffer, size_t size)
{
    copyInto(buffer, size, "Qz Repeat View");
}

void TilerunDocPrefixVendor(char* buffer, size_t size)
{
    copyInto(buffer, size, "qelRep ");
}

CStPrefFileXML* OpenTilerunPreferences()
{
    const NString name(TilerunUnmarked(qelIdentityText(&VendorGetPlugInName)) + ".xprf", kUTF8);
    const NString former(TilerunUnmarked(qelIdentityText(&VendorGetPlugInNameOld)) + ".xprf", kUTF8);
    const NString vendor(TilerunUnmarked(qelIdentityText(&VendorGetPlugInVendor)), kUTF8);
    std::string why;
    // A failed take-over is reported and does not stop the run; the preferences are opened either
    // way.
    if (!qelframe::TakeOverFormerPreferences(name, former, vendor, why))
        std::fprintf(stderr, "Repeat View: the former preference file was not taken over%s%s\n",
                     why.empty() ? "" : ": ", why.c_str());
    return new CStPrefFileXML(name, vendor);
}
