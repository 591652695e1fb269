#include "NChromundCfg.h"

#include "NColor.h"
#include "NString.h"
#include "UColorAttributes.h"

NIMPLEMENT_DYNAMIC(NChromundCfg, NColorBaseXML)

NChromundCfg::NChromundCfg()
{
    _init();
}

NChromundCfg::NChromundCfg(NXML& element) : NColorBaseXML(element)
{
    _init();
}

NChromundCfg::NChromundCfg(const char* text, unsigned length) : NColorBaseXML(text, length)
{
    _init();
}

NChromundCfg::NChromundCfg(const NChromundCfg& other) : NColorBaseXML()
{
    _init();
    _copy(other);
}

NChromundCfg::~NChromundCfg()
{
    _dispose();
}

NChromundCfg& NChromundCfg::operator=(const NChromundCfg& other)
{
    if (this != &other)
        _copy(other);
    return *this;
}

bool NChromundCfg::operator==(const NChromundCfg& other) const
{
    return _comp(other);
}

bool NChromundCfg::operator!=(const NChromundCfg& other) const
{
    return !_comp(other);
}

std::string NChromundCfg::MainKey() const
{
    return "Chromund";
}

void NChromundCfg::UpdateChecksum(NChecksum* checksum)
{
    if (!checksum)
        return;
    NString version("1");
    AttributeForKey("Version", version);
    checksum->Update(version.Data());
    const int number = Version();
    UColorAttributes::UpdateChecksum(*this, checksum, {_firstAttribute(number), _secondAttribute(number)});
}

int NChromundCfg::Version() const
{
    int version = 1;
    AttributeForKey("Version", &version);
    return version;
}

unsigned NChromundCfg::Space() const
{
    NString name;
    if (!AttributeForKey("InputColorspace", name))
        return NColor::kSpaceRGB;
    return NColor::SpaceFromString(name.Data());
}

const char* NChromundCfg::_firstAttribute(int version)
{
    return version == 1 ? "BaseConfig" : "Configuration";
}

const char* NChromundCfg::_secondAttribute(int version)
{
    return version == 1 ? "ExtraParams" : "Variables";
}

void NChromundCfg::_init()
{
    _defaults.Create(MainKey());
}

void NChromundCfg::_dispose() {}

void NChromundCfg::_copy(const NChromundCfg& other)
{
    NColorBaseXML::_copy(other);
}

bool NChromundCfg::_comp(const NChromundCfg& other) const
{
    const int version = Version();
    if (version != other.Version())
        return false;
    return CompareAttributeForKey(_firstAttribute(version), other) &&
           CompareAttributeForKey(_secondAttribute(version), other);
}
