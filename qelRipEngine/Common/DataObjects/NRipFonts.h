#pragma once

// The registry of the fonts a job's (or the engine's) text transforms use: a
// private font map for the image engine's text operation, made on first use
// and owned here, and the font files registered with the image engine's font
// configuration, by the CRC-32 of the path's UTF-8 text, with the family and
// style of each file's first face.
//
// The engine's font configuration is shared by every registry of the process
// and by text rendering on the image engine's worker threads. Registrations
// are therefore counted per file in one table of the process under a mutex: a
// registry that is disposed of gives back its own files, and the
// configuration's application fonts are cleared only when no registry holds
// any file any more, so another registry's fonts stay usable.

#include "NBaseObject.h"
#include "NPath.h"
#include "NString.h"

#include <cstdint>
#include <vector>

struct TRipFontCache {
    NPath path;
    uint32_t checksum = 0;
    NString family;
    NString style;
};

class NRipFonts : public NBaseObject {
    NDECLARE_DYNAMIC(NRipFonts)
public:
    NRipFonts() = default;
    ~NRipFonts() override;
    NRipFonts(const NRipFonts&) = delete;
    NRipFonts& operator=(const NRipFonts&) = delete;

    // The private font map, made on the first call.
    void* FontMap();
    // Registers the file once and gives its first face's family and style:
    // 0, or -1 after QelFontException (text: the path) went to the error
    // handler; nothing is kept then.
    int32_t AddFile(NPath& path, NString& family, NString& style);
    // Adds one file to the engine's font configuration.
    bool LoadFontFile(NPath path);
    // Adds the system and the user fonts folders to the engine's font
    // configuration and builds it; true when both folders were added (false
    // while the engine is stopped).
    bool LoadSystemFonts();

    const std::vector<TRipFontCache>& Cache() const { return _cache; }

private:
    void* _fontMap = nullptr;
    std::vector<TRipFontCache> _cache;
};
