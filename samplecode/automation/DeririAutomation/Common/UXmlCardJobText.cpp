/*
 * Free functions that turn job values into UTF-8 text and read options and working paths from an
 * ink scheme. The look-ups go through SchemeOr, so a null scheme falls back to the local RIP
 * settings. When there are none either, they answer with the fallback, an empty text or false.
 */
#include "UXmlCardJobText.h"

#include "CStRipSettings.h"
#include "ColorationsLog.h"
#include "NException.h"
#include "NJobSettings.h"
#include "NProcessingOptions.h"
#include "NWorkingPaths.h"

#include <filesystem>

namespace xmlcardjob {

std::string Plain(const std::string& text)
{
    return NString::RemoveBOMEncoding(text);
}

std::string Number(double value)
{
    NString text;
    text.InitWithDoubleFP(value);
    return text.Data(NString::kEncodingUTF8);
}

std::string Number2(double value)
{
    NString text;
    text.InitWithDouble(value, 2);
    return text.Data(NString::kEncodingUTF8);
}

std::string Points(double value)
{
    return Number(value) + " point";
}

std::string Points2(double value)
{
    return Number2(value) + " point";
}

NInkScheme* SchemeOr(NInkScheme* scheme)
{
    return scheme ? scheme : CStRipSettings::GetLocalSettings(std::string());
}

bool Option(NInkScheme* scheme, const char* name, bool fallback)
{
    bool value = fallback;
    // With no scheme at all, value stays at the fallback it was set to above.
    if (NInkScheme* s = SchemeOr(scheme))
        s->JobSettingsAddr()->ProcessingOptionsAddr()->ValueForKey(name, &value);
    return value;
}

std::string OptionText(NInkScheme* scheme, const char* name)
{
    NString value;
    if (NInkScheme* s = SchemeOr(scheme))
        s->JobSettingsAddr()->ProcessingOptionsAddr()->ValueForKey(name, value);
    return Plain(value.Data(NString::kEncodingUTF8));
}

bool WorkingPath(NInkScheme* scheme, const char* name, std::string& url)
{
    NInkScheme* s = SchemeOr(scheme);
    const NWPath* path = s ? s->JobSettingsAddr()->WorkingPathsAddr()->GetVar(name) : nullptr;
    // On this return url keeps what the caller had in it.
    if (!path)
        return false;
    NString text;
    path->AttributeForKey("URL", text);
    url = Plain(text.Data(NString::kEncodingUTF8));
    return true;
}

int16_t Fail(const std::string& message, int code)
{
    NException exception(message, code);
    AddLogException(exception);
    // The cast keeps 16 bits, so only codes from -32768 to 32767 come back unchanged.
    return int16_t(code);
}

std::string DataForm(const std::string& dataFolder, const std::string& fileName)
{
    // The folder is passed without a trailing separator: "/jobs/Data" and "a.xml" give
    // "Data/a.xml".
    return std::filesystem::path(dataFolder).filename().string() + "/" + fileName;
}

} // namespace xmlcardjob
