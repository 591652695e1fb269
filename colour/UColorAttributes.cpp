#include "UColorAttributes.h"

#include "NString.h"

void UColorAttributes::SetDefaults(NXML& defaults, const std::string& key,
                                   std::initializer_list<TDefault> attributes)
{
    defaults.Create(key);
    for (const TDefault& attribute : attributes)
        defaults.SetAttributeForKey(key, attribute.first, attribute.second);
}

void UColorAttributes::UpdateChecksum(const NColorBaseXML& object, NChecksum* checksum,
                                      std::initializer_list<const char*> names)
{
    if (!checksum)
        return;
    for (const char* name : names) {
        NString text;
        if (object.AttributeForKey(name, text))
            checksum->Update(text.Data());
    }
}
