#pragma once

// The registry of the fonts a job's (or the engine's) text transforms use: a
// font configuration and a font map of the registry's own, made on first use
// and owned here, so that no job's fonts reach another's text nor the
// process's, and the font files registered with that configuration, by the
// CRC-32 of the path's UTF-8 text, with the family and style of each file's
// first face.
//
// A font file is read once, through the descriptor the job opened and
// judged it on (at most kMaxFontBytes): its face names come from those
// bytes, and the configuration is given a private copy of them, written into
// a folder of the registry's own (0700, below the user's private temporary
// folder, a fresh name), which the text layout reads at every render and
// nobody else can replace. The copies and their folder go with the registry.

#include "NBaseObject.h"
#include "NPath.h"
#include "NString.h"
#include "QelReadFile.h"

#include <cstdint>
#include <string>
#include <vector>

struct TRipFontCache {
    NPath path;
    uint32_t checksum = 0;
    NString family;
    NString style;
    std::string copy; // the private copy the configuration reads
};

class NRipFonts : public NBaseObject {
    NDECLARE_DYNAMIC(NRipFonts)
public:
    static constexpr uint64_t kMaxFontBytes = uint64_t(64) << 20;

    NRipFonts() = default;
    ~NRipFonts() override;
    NRipFonts(const NRipFonts&) = delete;
    NRipFonts& operator=(const NRipFonts&) = delete;

    // The private font map over the registry's configuration, made on the
    // first call; null when Fontconfig cannot make a configuration.
    void* FontMap();
    // The registry's own font configuration (made with the font map).
    void* FontConfig();
    // Registers the open file (named by its path) once and gives its first
    // face's family and style: 0, or -1 after QelFontException (text: the
    // path) went to the error handler; nothing is kept then.
    int32_t AddFile(const qelfolders::TReadFile& file, NString& family, NString& style);
    // Adds the system and the user fonts folders to the registry's
    // configuration and builds it; true when both folders were added.
    bool LoadSystemFonts();

    const std::vector<TRipFontCache>& Cache() const { return _cache; }

private:
    // The copy of `bytes` in the registry's own folder, made first; empty
    // when it cannot be written.
    std::string _privateCopy(const std::string& bytes);

    void* _config = nullptr;
    void* _fontMap = nullptr;
    std::string _folder;
    std::vector<TRipFontCache> _cache;
};
