#include "NRipOutput.h"

#include "NRipErrorBoundary.h"
#include "NXML.h"

#include <strings.h>

NIMPLEMENT_DYNAMIC(NRipOutput, NRipPlainElement)

const char* const NRipOutput::kSettingElements[] = {
    "WorkingProfile", "OutputEncodingOptions", "OutputProfile",     "InkSet", "Chromund",
    "ChromundCMM",    "RipSettings",           "RenderPdfSettings", "RipCMM", "MapLut"};

namespace {

bool isSettingElement(const std::string& name)
{
    for (const char* element : NRipOutput::kSettingElements)
        if (strcasecmp(element, name.c_str()) == 0)
            return true;
    return false;
}

} // namespace

NRipOutput::NRipOutput() : NRipPlainElement("Output", nullptr) {}

NRipOutput::NRipOutput(const NPath& folder, NBaseObject* parent) : NRipPlainElement("Output", folder, parent)
{
}

NRipOutput::~NRipOutput() = default;

bool NRipOutput::_attributeOf(const std::string& element, const std::string& name, NString& value,
                              int32_t index)
{
    NXML child;
    if (!Child(element, index, child))
        return false;
    std::string text;
    if (!child.GetMainAttributeByName(name, text))
        return false;
    value.Assign(text, NString::kEncodingUTF8);
    return true;
}

bool NRipOutput::ValueForKey(const std::string& key, NString& value, int32_t index)
{
    if (key.empty() || key.find('.') != std::string::npos || isSettingElement(key))
        return false;
    if (strcasecmp(key.c_str(), "collate") == 0)
        return _attributeOf("Copies", "collate", value, index);
    NXML child;
    if (!Child(key, index, child))
        return false;
    value.Assign(child.GetMainValue(), NString::kEncodingUTF8);
    return true;
}

bool NRipOutput::ChildValueForKey(const std::string& key, NString& value, int32_t index)
{
    return ValueForKey(key, value, index);
}

bool NRipOutput::ChildAttributeForKey(const std::string& key, NString& value, int32_t index)
{
    std::string element, rest;
    int32_t n = -1;
    DecomposeKey(key, element, rest, n);
    if (key.find('.') == std::string::npos) {
        if (ValueForKey(key, value, index))
            return true;
        for (const char* setting : kSettingElements)
            if (_attributeOf(setting, key, value, index))
                return true;
        return false;
    }
    if (strcasecmp(element.c_str(), "Output") == 0)
        return ValueForKey(rest, value, index);
    return _attributeOf(element, rest, value, index);
}

void NRipOutput::Inks(int32_t index, NDataContainerArray& inks)
{
    NDataContainer* copy = _getById(index);
    if (!copy || copy->Empty())
        return;
    HandledOr<bool>(false, [&] { return copy->GetObjectsForKey(copy->GetMainKey() + ".InkSet", inks); });
}

bool NRipOutput::WorkingProfileFile(const std::string& space, int32_t index, NString& file)
{
    NDataContainer* copy = _getById(index);
    if (!copy || copy->Empty())
        return false;
    NDataContainerArray profiles;
    HandledOr<bool>(false,
                    [&] { return copy->GetObjectsForKey(copy->GetMainKey() + ".WorkingProfile", profiles); });
    for (NDataContainer* profile : profiles) {
        std::string found;
        if (profile->GetMainAttributeByName("Space", found) &&
            strcasecmp(found.c_str(), space.c_str()) == 0) {
            std::string name;
            if (!profile->GetMainAttributeByName("Filename", name))
                return false;
            file.Assign(name, NString::kEncodingUTF8);
            return true;
        }
    }
    return false;
}
