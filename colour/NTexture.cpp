#include "NTexture.h"

#include "NString.h"
#include "UColorAttributes.h"

NIMPLEMENT_DYNAMIC(NTexture, NColorBaseXML)

namespace {

const char* const kRepeatNames[] = {"Infinite", "Repeatsize", "Fullrapport"};

} // namespace

NTexture::NTexture()
{
    _init();
}

NTexture::NTexture(NXML& element) : NColorBaseXML(element)
{
    _init();
}

NTexture::NTexture(const char* text, unsigned length) : NColorBaseXML(text, length)
{
    _init();
}

NTexture::NTexture(const NTexture& other) : NColorBaseXML()
{
    _init();
    _copy(other);
}

NTexture::~NTexture()
{
    _dispose();
}

NTexture& NTexture::operator=(const NTexture& other)
{
    if (this != &other)
        _copy(other);
    return *this;
}

bool NTexture::operator==(const NTexture& other) const
{
    return _comp(other);
}

bool NTexture::operator!=(const NTexture& other) const
{
    return !_comp(other);
}

std::string NTexture::MainKey() const
{
    return "Texture";
}

void NTexture::UpdateChecksum(NChecksum* checksum)
{
    UColorAttributes::UpdateChecksum(*this, checksum, {"Path", "RepeatMode", "OriginH", "OriginV", "Scale"});
}

int NTexture::RepeatFromString(const std::string& text)
{
    const NString mode(text);
    for (int i = kRepeatsize; i <= kFullrapport; ++i)
        if (mode.CompareNoCase(kRepeatNames[i]) == 0)
            return i;
    return kInfinite;
}

std::string NTexture::RepeatToString(int mode)
{
    return kRepeatNames[mode == kRepeatsize || mode == kFullrapport ? mode : kInfinite];
}

void NTexture::_init()
{
    UColorAttributes::SetDefaults(_defaults, MainKey(),
                                  {{"Path", ""},
                                   {"RepeatMode", "Infinite"},
                                   {"OriginH", "0.0 millimeter"},
                                   {"OriginV", "0.0 millimeter"},
                                   {"Scale", "100.0"}});
}

void NTexture::_dispose() {}

void NTexture::_copy(const NTexture& other)
{
    NColorBaseXML::_copy(other);
}

bool NTexture::_comp(const NTexture& other) const
{
    return CompareNoCaseAttributeForKey("Path", other) && CompareAttributeForKey("RepeatMode", other) &&
           CompareNoCaseAttributeForKey("OriginH", other) && CompareNoCaseAttributeForKey("OriginV", other) &&
           CompareFloatAttributeForKey("Scale", other);
}
