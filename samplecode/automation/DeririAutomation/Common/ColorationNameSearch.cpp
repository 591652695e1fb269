// Searching and validating coloration names among a collection.
#include "ColorationOptionsDialog.h"

#include "qelADMBasic.h"

#include <cctype>
#include <string>

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;
constexpr int16_t kAlertNameTaken = 16016;

bool equalNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string plainName(const NString& name)
{
    return NString::RemoveBOMEncoding(name.Data(kUTF8));
}

uint32_t locationClass(const NColoration& coloration)
{
    NString location;
    if (!coloration.AttributeForKey("Location", location))
        return 0;
    const std::string text = plainName(location);
    if (equalNoCase(text, "Local"))
        return 1;
    if (equalNoCase(text, "Remote"))
        return 2;
    if (equalNoCase(text, "Binary"))
        return 4;
    return 0;
}

template <class Accept>
NColoration* search(NColorations* colorations, const NColoration* skip, const NString& name, Accept accept)
{
    if (!colorations)
        return nullptr;
    const std::string wanted = plainName(name);
    for (auto it = colorations->Begin(); it != colorations->End(); ++it) {
        auto* coloration = dynamic_cast<NColoration*>(*it);
        if (!coloration || coloration == skip || !accept(*coloration))
            continue;
        NString own;
        if (coloration->AttributeForKey("Name", own) && equalNoCase(plainName(own), wanted))
            return coloration;
    }
    return nullptr;
}

} // namespace

NColoration* ColorationOptionsDialog::SearchColorationName(SPPluginRef, NColorations* colorations,
                                                           const NColoration* coloration, const NString& name)
{
    return search(colorations, coloration, name, [](const NColoration&) { return true; });
}

NColoration* ColorationOptionsDialog::SearchColorationName(SPPluginRef, NColorations* colorations,
                                                           const NColoration* coloration, const NString& name,
                                                           uint32_t locationMask)
{
    return search(colorations, coloration, name,
                  [locationMask](const NColoration& c) { return (locationClass(c) & locationMask) != 0; });
}

bool ColorationOptionsDialog::ValidateColorationName(SPPluginRef plugin, NColorations* colorations,
                                                     NColoration* coloration, const NString& name)
{
    if (!plainName(name).empty() && !SearchColorationName(plugin, colorations, coloration, name))
        return true;
    char text[1024] = {};
    if (plugin)
        qelADMBasicSuite4::GetIndexString(plugin, kAlertNameTaken, 1, text, sizeof text);
    qelADMBasicSuite4().ErrorAlert(text);
    return false;
}
