#pragma once

// The element "OutputEncodingOptions": the output file writer's options
// ("CompressionType", "CompressionValue", "TileWidth", "TileHeight",
// "ByteOrder", "ExtraParams", "TifPhotometric", and any other child), one
// entry a child, read by the output queries as "OutputEncodingOptions." and
// the option name. The element interprets none of them; a value holding
// "${...}" is kept as written through refactor and save.

#include "NRipDictionaryElement.h"

class NRipEncodingOptions : public NRipDictionaryElement {
    NDECLARE_DYNAMIC(NRipEncodingOptions)
public:
    NRipEncodingOptions();
    explicit NRipEncodingOptions(NBaseObject* parent);
    NRipEncodingOptions(NDataContainer* container, NBaseObject* parent);
    NRipEncodingOptions(const NRipEncodingOptions& other, NBaseObject* parent);
    ~NRipEncodingOptions() override;
    using NRipDictionaryElement::operator=;
    virtual NRipEncodingOptions& operator=(const NRipEncodingOptions& other);

    // Every option of `other` set here in its order (existing keys take the
    // other's value, new ones are appended); nothing is removed.
    void Merge(NRipEncodingOptions& other) { MergeEntries(other); }
};
