#include "NInkColor.h"

#include "UColorAttributes.h"

NIMPLEMENT_DYNAMIC(NInkColor, NColorBaseXML)

NInkColor::NInkColor()
{
    _init();
}

NInkColor::NInkColor(NXML& element) : NColorBaseXML(element)
{
    _init();
}

NInkColor::NInkColor(const char* text, unsigned length) : NColorBaseXML(text, length)
{
    _init();
}

NInkColor::NInkColor(const NInkColor& other) : NColorBaseXML()
{
    _init();
    _copy(other);
}

NInkColor::~NInkColor()
{
    _dispose();
}

NInkColor& NInkColor::operator=(const NInkColor& other)
{
    if (this != &other)
        _copy(other);
    return *this;
}

bool NInkColor::operator==(const NInkColor& other) const
{
    return _comp(other);
}

bool NInkColor::operator!=(const NInkColor& other) const
{
    return !_comp(other);
}

std::string NInkColor::MainKey() const
{
    return "Ink";
}

void NInkColor::UpdateChecksum(NChecksum* checksum)
{
    UColorAttributes::UpdateChecksum(*this, checksum, {"ID", "ShortName", "LongName", "RGB"});
}

void NInkColor::_init()
{
    UColorAttributes::SetDefaults(_defaults, MainKey(),
                                  {{"ID", "0"}, {"ShortName", "K"}, {"LongName", "Black"}, {"RGB", "0,0,0"}});
}

void NInkColor::_dispose() {}

void NInkColor::_copy(const NInkColor& other)
{
    NColorBaseXML::_copy(other);
}

bool NInkColor::_comp(const NInkColor& other) const
{
    return CompareAttributeForKey("ID", other) && CompareAttributeForKey("ShortName", other) &&
           CompareAttributeForKey("LongName", other) && CompareAttributeForKey("RGB", other);
}
