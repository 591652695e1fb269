#pragma once

#include "NColorBaseXML.h"

#include <string>

// The texture of a coloration item, stored as a "Texture" element: an image
// file laid over the item, how it repeats, its origin (lengths with their unit
// names) and its scale in percent.
class NTexture : public NColorBaseXML {
    NDECLARE_DYNAMIC(NTexture)

public:
    // Repeat modes as numbers.
    enum : int { kInfinite = 0, kRepeatsize = 1, kFullrapport = 2 };

    NTexture();
    explicit NTexture(NXML& element);
    NTexture(const char* text, unsigned length);
    NTexture(const NTexture& other);
    ~NTexture() override;

    NTexture& operator=(const NTexture& other);
    // "Path" without regard to case, "RepeatMode" exactly, "OriginH" and
    // "OriginV" without regard to case, "Scale" as single-precision numbers.
    bool operator==(const NTexture& other) const;
    bool operator!=(const NTexture& other) const;

    std::string MainKey() const override;
    // The texts of "Path", "RepeatMode", "OriginH", "OriginV" and "Scale".
    void UpdateChecksum(NChecksum* checksum) override;

    // "Infinite" 0, "Repeatsize" 1, "Fullrapport" 2, compared without regard
    // to case; any other text is 0.
    static int RepeatFromString(const std::string& text);
    // The name of 1 or 2; "Infinite" for every other number.
    static std::string RepeatToString(int mode);

protected:
    void _init();
    void _dispose();
    void _copy(const NTexture& other);
    bool _comp(const NTexture& other) const;
};
