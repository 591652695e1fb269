#pragma once

// The two coloration attributes the colorations list reads everywhere: a
// text attribute (empty when missing) and the lock ("LockEdit" as a
// boolean, unlocked when missing).

#include "ColorationCommandRules.h"
#include "NColoration.h"
#include "NColorationSettings.h"
#include "NString.h"

namespace colorationslist {

inline NString attribute(const NColoration* coloration, const char* key)
{
    NString value;
    coloration->AttributeForKey(key, value);
    return value;
}

inline bool locked(const NColoration* coloration)
{
    bool on = false;
    coloration->AttributeForKey("LockEdit", &on);
    return on;
}

// Where a converted "Binary" coloration goes: the default settings'
// "Location", or "Embeded" (the settings' own default) without settings or
// with an empty one.
inline NString defaultLocation(const NColorationSettings* settings)
{
    NString location("Embeded");
    if (settings) {
        NString own;
        if (settings->AttributeForKey("Location", own) && !own.Data().empty())
            location = own;
    }
    return location;
}

// The conversion of an older "Binary" coloration in place: its name loses
// the last character (the older files' mark), it is unlocked, moves to the
// location and is marked converted ("v80tov81").
inline void convertBinary(NColoration* coloration, const NString& location)
{
    const std::string name =
        colorationcommands::DropLastCharacter(attribute(coloration, "Name").Data(NString::kEncodingUTF8));
    coloration->SetAttributeForKey("Name", NString(name, NString::kEncodingUTF8));
    coloration->SetAttributeForKey("LockEdit", "N");
    coloration->SetAttributeForKey("Password", "");
    coloration->SetAttributeForKey("Location", location);
    coloration->SetAttributeForKey("v80tov81", "Y");
}

} // namespace colorationslist
