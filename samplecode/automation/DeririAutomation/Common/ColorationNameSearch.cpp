/*
 * Finds another coloration with a given name and decides whether a name may be used. Both search
 * methods go through one loop that skips the coloration being named and compares without regard to
 * case; one of them also filters by location. The name check builds on the unfiltered search and
 * shows an alert when it refuses.
 */
#include "ColorationOptionsDialog.h"

#include "NColoration.h"
#include "NColorations.h"
#include "qelADMBasic.h"

#include <cstring>

namespace {

// A coloration without a "Name" matches nothing, not even an empty name.
bool nameEquals(const NColoration* coloration, const NString& name)
{
    NString own;
    return coloration->AttributeForKey("Name", own) && own.CompareNoCase(name) == 0;
}

uint32_t locationClass(const NColoration* coloration)
{
    NString location;
    // A missing or unlisted location gives 0, which shares no bit with a mask, so a masked search
    // never returns such a coloration.
    if (!coloration->AttributeForKey("Location", location))
        return 0;
    if (location.CompareNoCase(std::string("Local")) == 0)
        return ColorationOptionsDialog::kLocationLocal;
    if (location.CompareNoCase(std::string("Remote")) == 0)
        return ColorationOptionsDialog::kLocationRemote;
    if (location.CompareNoCase(std::string("Binary")) == 0)
        return ColorationOptionsDialog::kLocationBinary;
    return 0;
}

template <class Accept>
NColoration* search(NColorations* colorations, const NColoration* coloration, const NString& name,
                    Accept accept)
{
    if (!colorations)
        return nullptr;
    for (auto it = colorations->Begin(); it != colorations->End(); ++it) {
        auto* other = dynamic_cast<NColoration*>(*it);
        // The coloration itself is left out by its address, so keeping its own name is no
        // duplicate. The first match in list order is returned.
        if (other && other != coloration && accept(other) && nameEquals(other, name))
            return other;
    }
    return nullptr;
}

} // namespace

bool ColorationOptionsDialog::ValidateColorationName(SPPluginRef plugin, NColorations* colorations,
                                                     NColoration* coloration, const NString& name)
{
    // An empty name is refused without a search. With no list the search finds nothing, so a name
    // that is not empty passes.
    if (!name.Empty() && !SearchColorationName(plugin, colorations, coloration, name))
        return true;
    char text[1024] = {0};
    qelADMBasicSuite4::GetIndexString(plugin, kNameAlert, 1, text, sizeof text);
    qelADMBasicSuite4().ErrorAlert(text);
    return false;
}

NColoration* ColorationOptionsDialog::SearchColorationName(SPPluginRef, NColorations* colorations,
                                                           const NColoration* coloration, const NString& name)
{
    return search(colorations, coloration, name, [](const NColoration*) { return true; });
}

NColoration* ColorationOptionsDialog::SearchColorationName(SPPluginRef, NColorations* colorations,
                                                           const NColoration* coloration, const NString& name,
                                                           uint32_t locationMask)
{
    return search(colorations, coloration, name, [locationMask](const NColoration* other) {
        return (locationClass(other) & locationMask) != 0;
    });
}
