/*
 * Keeps an ink setting's element in the base class and judges it by its "Name" attribute alone,
 * which decides both whether the setting is enabled and whether two settings are equal. Each
 * constructor runs _init to create the defaults element, and copying and assignment share _copy.
 */
#include "NInkSetting.h"

#include "NString.h"

NIMPLEMENT_DYNAMIC(NInkSetting, NColorBaseXML)

NInkSetting::NInkSetting()
{
    _init();
}

NInkSetting::NInkSetting(NXML& element) : NColorBaseXML(element)
{
    _init();
}

NInkSetting::NInkSetting(const char* text, unsigned length) : NColorBaseXML(text, length)
{
    _init();
}

NInkSetting::NInkSetting(const NInkSetting& other) : NColorBaseXML()
{
    _init();
    _copy(other);
}

NInkSetting::~NInkSetting()
{
    _dispose();
}

NInkSetting& NInkSetting::operator=(const NInkSetting& other)
{
    if (this != &other)
        _copy(other);
    return *this;
}

bool NInkSetting::operator==(const NInkSetting& other) const
{
    return _comp(other);
}

bool NInkSetting::operator!=(const NInkSetting& other) const
{
    return !_comp(other);
}

std::string NInkSetting::MainKey() const
{
    return "InkSettings";
}

bool NInkSetting::IsEnable() const
{
    NString name;
    return AttributeForKey("Name", name) && !name.Empty();
}

void NInkSetting::_init()
{
    _defaults.Create(MainKey());
}

void NInkSetting::_dispose() {}

void NInkSetting::_copy(const NInkSetting& other)
{
    NColorBaseXML::_copy(other);
}

bool NInkSetting::_comp(const NInkSetting& other) const
{
    // The results of both lookups are ignored, so a missing "Name" compares as an empty one.
    // "Press" equals "PRESS", and settings that differ in other attributes alone are equal.
    NString mine(NString::kEncodingUTF8);
    NString theirs(NString::kEncodingUTF8);
    AttributeForKey("Name", mine);
    other.AttributeForKey("Name", theirs);
    return mine.CompareNoCase(theirs) == 0;
}
