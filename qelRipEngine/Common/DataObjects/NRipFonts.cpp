/*
 * Keeps a private Fontconfig configuration and font map, and feeds them copies of font files.
 * AddFile reads the open file, takes the face names from the bytes, writes the copy, registers it
 * and only then records it in the cache. The configuration comes first, since the font map is
 * built over it and both ways of adding fonts need it. The destructor undoes this in reverse.
 */
#include "NRipFonts.h"

#include "NChecksum.h"
#include "NErrorHandler.h"
#include "NRipErrorBoundary.h"
#include "QelDescriptor.h"
#include "QelRipEngineExceptions.h"
// The image engine's own text header (another QelText.h, the platform
// text codecs, comes first on the include path).
#include "../../../image/QelText.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

NIMPLEMENT_DYNAMIC(NRipFonts, NBaseObject)

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;

uint32_t checksumOf(const std::string& text)
{
    NChecksum sum;
    sum.Update(text);
    return sum.Checksum();
}

// The family and style of the first face of the font in `bytes`.
bool faceNames(const std::string& bytes, NString& family, NString& style)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return false;
    FT_Face face = nullptr;
    // FreeType does not copy the memory it is given, so `bytes` must outlive the face; the face is
    // closed before this function returns.
    const bool opened = FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.data()),
                                           FT_Long(bytes.size()), 0, &face) == 0;
    if (opened) {
        // FreeType may give null for either name, which becomes an empty text.
        family.Assign(face->family_name ? face->family_name : "", kUTF8);
        style.Assign(face->style_name ? face->style_name : "", kUTF8);
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return opened;
}

bool writeAll(int fd, const std::string& bytes)
{
    // write() may take fewer bytes than asked or be interrupted by a signal, so the loop goes on
    // from `done` until all are written.
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += size_t(written);
    }
    return true;
}

} // namespace

NRipFonts::~NRipFonts()
{
    // The font map goes before the configuration it was made over. The copies are unlinked before
    // the folder because rmdir removes only an empty one.
    qel_text_deletefmap(&_fontMap);
    qel_text_deleteconfig(&_config);
    for (const TRipFontCache& record : _cache)
        if (!record.copy.empty())
            ::unlink(record.copy.c_str());
    if (!_folder.empty())
        ::rmdir(_folder.c_str());
}

void* NRipFonts::FontConfig()
{
    if (!_config)
        _config = qel_text_newconfig();
    return _config;
}

void* NRipFonts::FontMap()
{
    if (!_fontMap && FontConfig())
        _fontMap = qel_text_newfmapover(_config);
    return _fontMap;
}

std::string NRipFonts::_privateCopy(const std::string& bytes)
{
    if (_folder.empty()) {
        const NPath temp = NPath::Temp();
        if (temp.Empty())
            return {};
        // mkdtemp replaces the X's in place, so the pattern holds the real folder name afterwards.
        // `_folder` is set only on success, and a failed attempt is made again at the next font.
        std::string pattern = NPath(temp, "qelFonts-XXXXXX").Data(kUTF8);
        if (!::mkdtemp(pattern.data()))
            return {};
        _folder = pattern;
    }
    // The number is the count of registered fonts. A failed registration adds no record and
    // removes its copy, so its number is free for the next file; O_EXCL refuses a name that
    // already exists.
    const std::string copy = _folder + "/font-" + std::to_string(_cache.size()) + ".bin";
    qelfolders::TDescriptor out(::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (out.fd < 0)
        return {};
    if (!writeAll(out.fd, bytes)) {
        ::unlink(copy.c_str());
        return {};
    }
    return copy;
}

int32_t NRipFonts::AddFile(const qelfolders::TReadFile& file, NString& family, NString& style)
{
    return HandledOr<int32_t>(-1, [&]() -> int32_t {
        const std::string& name = file.path();
        const uint32_t checksum = checksumOf(name);
        // A path registered before is answered from the cache without reading the file, so later
        // changes to that file have no effect on this registry.
        for (const TRipFontCache& record : _cache)
            if (record.checksum == checksum) {
                family = record.family;
                style = record.style;
                return 0;
            }
        std::string bytes;
        TRipFontCache record;
        // The names go into the local record first, so the caller's `family` and `style` stay
        // untouched when a later step fails.
        if (!FontConfig() || file.ReadAll(bytes, kMaxFontBytes) != 0 ||
            !faceNames(bytes, record.family, record.style))
            throw QelFontException(name, QelFontException::eCode);
        record.copy = _privateCopy(bytes);
        if (record.copy.empty() || qel_text_addfontfile(_config, record.copy.c_str()) != 0) {
            if (!record.copy.empty())
                ::unlink(record.copy.c_str());
            // Caught by HandledOr, which reports it and makes AddFile return -1.
            throw QelFontException(name, QelFontException::eCode);
        }
        record.path = NPath(name, kUTF8);
        record.checksum = checksum;
        _cache.push_back(record);
        family = record.family;
        style = record.style;
        return 0;
    });
}

bool NRipFonts::LoadSystemFonts()
{
    auto* config = static_cast<FcConfig*>(FontConfig());
    if (!config)
        return false;
    const std::string system = NPath::SystemFonts().Data(kUTF8);
    const std::string user = NPath::UserFonts().Data(kUTF8);
    const bool systemAdded = FcConfigAppFontAddDir(config, reinterpret_cast<const FcChar8*>(system.c_str()));
    // Added in a statement of its own so that the user's folder is tried even when the system
    // folder failed; the configuration is built in either case.
    const bool userAdded = FcConfigAppFontAddDir(config, reinterpret_cast<const FcChar8*>(user.c_str()));
    FcConfigBuildFonts(config);
    return systemAdded && userAdded;
}
