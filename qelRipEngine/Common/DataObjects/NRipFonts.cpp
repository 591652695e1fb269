#include "NRipFonts.h"

#include "NChecksum.h"
#include "NErrorHandler.h"
#include "NRipErrorBoundary.h"
#include "QelRipEngineExceptions.h"
// The image engine's own text header (another QelText.h, the platform
// text codecs, comes first on the include path).
#include "../../../image/QelText.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <mutex>
#include <string>

NIMPLEMENT_DYNAMIC(NRipFonts, NBaseObject)

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;

// The files that registries of this process hold in the font configuration,
// with the number of registries holding each.
struct TRegisteredFonts {
    std::mutex lock;
    std::map<std::string, int> counts;
};

TRegisteredFonts& registered()
{
    static TRegisteredFonts table;
    return table;
}

// Registers `file` in the configuration unless another registry holds it.
bool acquire(const std::string& file)
{
    TRegisteredFonts& table = registered();
    std::lock_guard<std::mutex> hold(table.lock);
    int& count = table.counts[file];
    if (count == 0 && qel_text_addfontfile(qel_text_fcConfigGetCurrent(), file.c_str()) != 0) {
        table.counts.erase(file);
        return false;
    }
    ++count;
    return true;
}

// Gives back one registration of `file`; the application fonts are cleared
// once no registry holds any.
void release(const std::string& file)
{
    TRegisteredFonts& table = registered();
    std::lock_guard<std::mutex> hold(table.lock);
    auto found = table.counts.find(file);
    if (found == table.counts.end())
        return;
    if (--found->second <= 0)
        table.counts.erase(found);
    if (table.counts.empty())
        qel_text_fcConfigFontClear(qel_text_fcConfigGetCurrent());
}

uint32_t checksumOf(const std::string& text)
{
    NChecksum sum;
    sum.Update(text);
    return sum.Checksum();
}

// The family and style of the file's first face.
bool faceNames(const std::string& file, NString& family, NString& style)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return false;
    FT_Face face = nullptr;
    const bool opened = FT_New_Face(library, file.c_str(), 0, &face) == 0;
    if (opened) {
        family.Assign(face->family_name ? face->family_name : "", kUTF8);
        style.Assign(face->style_name ? face->style_name : "", kUTF8);
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return opened;
}

} // namespace

NRipFonts::~NRipFonts()
{
    for (const TRipFontCache& record : _cache)
        release(record.path.Data(kUTF8));
    qel_text_deletefmap(&_fontMap);
}

void* NRipFonts::FontMap()
{
    if (!_fontMap)
        _fontMap = qel_text_newfmap();
    return _fontMap;
}

int32_t NRipFonts::AddFile(NPath& path, NString& family, NString& style)
{
    return HandledOr<int32_t>(-1, [&]() -> int32_t {
        const std::string file = path.Data(kUTF8);
        const uint32_t checksum = checksumOf(file);
        for (const TRipFontCache& record : _cache)
            if (record.checksum == checksum) {
                family = record.family;
                style = record.style;
                return 0;
            }
        if (!acquire(file))
            throw QelFontException(file, QelFontException::eCode);
        TRipFontCache record;
        if (!faceNames(file, record.family, record.style)) {
            release(file);
            throw QelFontException(file, QelFontException::eCode);
        }
        record.path = path;
        record.checksum = checksum;
        _cache.push_back(record);
        family = record.family;
        style = record.style;
        return 0;
    });
}

bool NRipFonts::LoadFontFile(NPath path)
{
    return qel_text_addfontfile(qel_text_fcConfigGetCurrent(), path.Data(kUTF8).c_str()) == 0;
}

bool NRipFonts::LoadSystemFonts()
{
    // Fontconfig would take a null configuration (the engine stopped) for
    // the process's current one, the toolkits'.
    auto* config = static_cast<FcConfig*>(qel_text_fcConfigGetCurrent());
    if (!config)
        return false;
    const std::string system = NPath::SystemFonts().Data(kUTF8);
    const std::string user = NPath::UserFonts().Data(kUTF8);
    const bool systemAdded = FcConfigAppFontAddDir(config, reinterpret_cast<const FcChar8*>(system.c_str()));
    const bool userAdded = FcConfigAppFontAddDir(config, reinterpret_cast<const FcChar8*>(user.c_str()));
    FcConfigBuildFonts(config);
    return systemAdded && userAdded;
}
