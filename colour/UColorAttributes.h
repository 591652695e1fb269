#pragma once

#include "NChecksum.h"
#include "NColorBaseXML.h"
#include "NXML.h"

#include <initializer_list>
#include <string>
#include <utility>

// Helpers that the small XML-backed colour classes share.
class UColorAttributes {
public:
    using TDefault = std::pair<const char*, const char*>;

    // Makes `defaults` an element named `key` that carries the attributes in
    // the order given.
    static void SetDefaults(NXML& defaults, const std::string& key,
                            std::initializer_list<TDefault> attributes);

    // Feeds the UTF-8 text of each named attribute that the object has
    // (defaults included), in the order given; an absent attribute adds
    // nothing. A null checksum is left alone.
    static void UpdateChecksum(const NColorBaseXML& object, NChecksum* checksum,
                               std::initializer_list<const char*> names);
};
