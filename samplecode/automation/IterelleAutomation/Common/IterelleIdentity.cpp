/*
 * Supplies the name, vendor and family texts under which two plug-ins are known, and opens the
 * preference file of each. The getters write their text through qelSetIdentityValue, which puts a
 * byte-order mark in front. File and folder names must not carry that mark, so both openers fetch
 * their texts through a helper that strips it.
 */
#include "IterelleIdentity.h"

#include "CStPrefFileXML.h"
#include "FormerPreferences.h"
#include "NString.h"
#include "ProductSettings.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int32_t kUTF8 = 4;
constexpr const char* kMark = "\xEF\xBB\xBF";

// Takes the getter as a function pointer, so any of the getters that set a whole value can be
// turned into an unmarked text in one expression.
std::string identity(void (*getter)(std::string&))
{
    std::string value;
    getter(value);
    return IterelleUnmarked(value);
}

} // namespace

std::string IterelleUnmarked(const std::string& text)
{
    // rfind with start position 0 can match only at the very beginning, so a mark further inside
    // stays. The mark is three bytes long, hence substr(3); one mark is removed at most, and an
    // empty text comes back empty.
    return text.rfind(kMark, 0) == 0 ? text.substr(3) : text;
}

void VendorGetPlugInName(std::string& name)
{
    qelSetIdentityValue(name, "Qz Repeat");
}

void VendorGetPlugInNameOld(std::string& name)
{
    qelSetIdentityValue(name, "q\xC3\xA8l Iterandor");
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

void VendorIterelleDocPrefix(char* buffer, size_t size)
{
    static constexpr char kPrefix[] = "R-";
    // The size of kPrefix counts its NUL, so 3 bytes are needed; with a size of 2 the buffer stays
    // untouched rather than receiving a cut prefix.
    if (buffer && size >= sizeof kPrefix)
        std::memcpy(buffer, kPrefix, sizeof kPrefix);
}

void VendorGetTessoloName(std::string& name)
{
    qelSetIdentityValue(name, "Qz Rapport");
}

void VendorGetTessoloVendor(std::string& vendor)
{
    qelSetIdentityValue(vendor, "Quorvex Software");
}

void VendorGetTessoloUniqueString(std::string& text)
{
    // Appends where the other getters set, so what the caller already has in the text stays in
    // front: "X" becomes "XTvex Qz Rapport".
    text += "Tvex";
    text += " ";
    text += "Qz Rapport";
}

CStPrefFileXML* GetTessoloPreferences()
{
    return new CStPrefFileXML(NString(identity(&VendorGetTessoloName) + ".xprf", kUTF8),
                              NString(identity(&VendorGetTessoloVendor), kUTF8));
}

CStPrefFileXML* OpenIterellePreferences()
{
    const NString name(identity(&VendorGetPlugInName) + ".xprf", kUTF8);
    const NString former(identity(&VendorGetPlugInNameOld) + ".xprf", kUTF8);
    const NString vendor(identity(&VendorGetPlugInVendor), kUTF8);
    std::string why;
    if (!qelframe::TakeOverFormerPreferences(name, former, vendor, why))
        std::fprintf(stderr, "Repeat: the former preference file was not taken over%s%s\n",
                     why.empty() ? "" : ": ", why.c_str());
    return new CStPrefFileXML(name, vendor);
}
