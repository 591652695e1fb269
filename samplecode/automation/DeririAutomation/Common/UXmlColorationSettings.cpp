/*
 * Converts a coloration settings record to a small XML document and back. Saving gathers the
 * values in a table of code, name and text, turns each row into one element under "Data" and
 * writes the file last. Loading resets the record, parses the file and lets apply hand each
 * element's value to the setter chosen by its code. The table and the branches of apply must
 * therefore agree on the codes. Both directions turn standard exceptions into result codes, so
 * callers have only the returned number to check.
 */
#include "UXmlColorationSettings.h"

#include "CColorationSettings.h"
#include "CProfileInfo.h"
#include "CProofingInfo.h"
#include "NException.h"
#include "NString.h"
#include "NXML.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The test is the conversion itself: text counts as UTF-8 when it can be turned into UTF-16. A
// copy is converted, so the caller's text stays as it was.
bool validUTF8(const std::string& text)
{
    NString copy(text, NString::kEncodingUTF8);
    return copy.Convert(NString::kEncodingUTF16);
}

// A path's text is UTF-8, the byte-order mark in front or not: the bytes
// the file system gave, never read as Mac Roman.
std::string filePath(const std::string& path)
{
    return NString::RemoveBOMEncoding(path);
}

// Texts go into the file as UTF-8; bytes that are not UTF-8 are older Mac
// Roman text.
std::string asUTF8(const std::string& text)
{
    if (validUTF8(text))
        return text;
    return NString(text, NString::kEncodingMacRoman).Data(NString::kEncodingUTF8);
}

// Counts code points, not bytes. Continuation bytes look like 10xxxxxx, so masking them with 0xC0
// gives 0x80 and they are left out: "é" is the two bytes C3 A9 and counts as 1.
size_t characters(const std::string& utf8)
{
    size_t count = 0;
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80)
            ++count;
    return count;
}

bool addItem(NXML& document, const char* code, const char* name, const std::string& value)
{
    NXML item;
    if (item.Create(code) != 0)
        return false;
    // Keys inside the item begin with its own code, as in "bkPr.Content.Value", the same path
    // apply reads.
    const std::string content = std::string(code) + ".Content";
    // Content is made before its children, and the chain stops at the first failure, so an item
    // joins the document only when it is complete.
    return item.SetValueForKey(content, std::string()) &&
           item.SetValueForKey(content + ".Name", std::string(name)) &&
           item.SetValueForKey(content + ".ID", std::string("0")) &&
           item.SetValueForKey(content + ".Size", std::to_string(characters(value))) &&
           item.SetValueForKey(content + ".Value", value) &&
           document.SetObjectForKey(std::string("Data.") + code, item);
}

// The getter comes in as a member pointer, so both text fields share one buffer path. The size
// must be the one that belongs to the getter, since the text is read up to its first zero.
std::string field(bool (CColorationSettings::*get)(char*, size_t) const, const CColorationSettings& settings,
                  size_t size)
{
    std::vector<char> buffer(size, '\0');
    (settings.*get)(buffer.data(), size);
    return asUTF8(buffer.data());
}

int32_t number(const std::string& text)
{
    return NString(text, NString::kEncodingUTF8).IntValue();
}

int16_t apply(NXML& document, CColorationSettings& settings)
{
    NDataContainerArray children;
    // A document with nothing under "Data" is an error here, not an empty set of settings.
    if (!document.GetObjectsForKey("Data", children) || children.empty())
        return UXmlColorationSettings::kErrFailed;
    CProfileInfo& profile = *settings.GetProfileInfo();
    CProofingInfo& proofing = *settings.GetProofingInfo();
    // Elements are taken in file order, so when a code occurs twice its setter is called twice,
    // the later value last.
    for (NDataContainer* entry : children) {
        NXML& child = *static_cast<NXML*>(entry);
        const std::string code = child.GetMainKey();
        NXML valueElement;
        std::string value;
        // An element without a Value leaves the text empty and still goes on to its setter.
        if (child.GetObjectForKey(code + ".Content.Value", valueElement, -1))
            value = valueElement.GetMainValue();
        // Converted once for all the numeric branches; the text branches use value and ignore n.
        const int32_t n = number(value);
        // The branches may come in any order, as the codes differ. In "dkPr" the number is not
        // passed on as it stands: kUnsetDark is replaced by kDefaultDark, so the record never
        // receives the unset mark from a file.
        if (code == "name")
            settings.SetName(value.c_str());
        else if (code == "bkPr")
            settings.SetBackPredominance(n);
        else if (code == "frPr")
            settings.SetForePredominance(n);
        else if (code == "dkPr")
            settings.SetDarkPredominance(
                n == CColorationSettings::kUnsetDark ? CColorationSettings::kDefaultDark : n);
        else if (code == "dkMd")
            settings.SetDarkMode(n);
        else if (code == "spDn")
            settings.SetSupportDensity(n);
        else if (code == "mxIk")
            settings.SetMaxInk(n);
        else if (code == "smMd")
            settings.SetSimulationType(n);
        else if (code == "pNme")
            profile.SetProfileName(NString(value, NString::kEncodingUTF8));
        else if (code == "pRdI")
            profile.SetRenderingIntent(n);
        else if (code == "pCSp")
            profile.SetColorSpace(int16_t(n));
        else if (code == "pBPt")
            profile.SetBlackPointCompensation(int8_t(n));
        else if (code == "pPre")
            profile.SetPreserveColors(uint8_t(n));
        else if (code == "sNme")
            proofing.SetProfileName(NString(value, NString::kEncodingUTF8));
        else if (code == "sCSp")
            proofing.SetColorSpace(int16_t(n));
        else if (code == "sPre")
            proofing.SetPreserveColors(uint8_t(n));
        else if (code == "sRdI")
            proofing.SetRenderingIntent(n);
        else if (code == "sBPt")
            proofing.SetBlackPointCompensation(int8_t(n));
        else if (code == "sWhP")
            proofing.SetWhitePaper(int8_t(n));
        else if (code == "sBkI")
            proofing.SetBlackInk(int8_t(n));
        else if (code == "sGSw")
            proofing.SetShowGammut(uint8_t(n));
        else if (code == "sGCl") {
            // Positions 0, 1 and 2 are red, green and blue, the order SaveSetting writes; the
            // closing 00 is not read.
            const uint8_t colour[3] = {uint8_t(NString::HexValueByPosition(value, 0)),
                                       uint8_t(NString::HexValueByPosition(value, 1)),
                                       uint8_t(NString::HexValueByPosition(value, 2))};
            proofing.SetColorGammut(colour);
        } else if (code == "sGSp")
            proofing.SetColorGammutSpace(int16_t(n));
        else if (code == "sGAc")
            proofing.Show(uint8_t(n));
        else if (code == "cloc")
            settings.SetColorationLocation(n);
        else if (code == "inkE")
            settings.SetInkEnable(uint8_t(n));
        else if (code == "inkN")
            settings.SetInkSettingName(value.c_str());
    }
    return 0;
}

} // namespace

// The whole document is built in memory before the path is used, so a failure while collecting
// values leaves an existing file as it was.
int16_t UXmlColorationSettings::SaveSetting(const std::string& path, CColorationSettings& settings)
{
    try {
        NXML document;
        if (document.Create("Data") != 0)
            return kErrFailed;
        const CProfileInfo& profile = *settings.GetProfileInfo();
        const CProofingInfo& proofing = *settings.GetProofingInfo();
        NString profileName, proofingName;
        profile.GetProfileName(profileName);
        proofing.GetProfileName(proofingName);
        uint8_t gamut[3] = {};
        proofing.GetColorGammut(gamut);
        // Eight digits and the terminating zero: a gamut of 255, 128, 0 becomes "FF800000".
        char hex[9];
        std::snprintf(hex, sizeof hex, "%02X%02X%02X00", gamut[0], gamut[1], gamut[2]);
        auto decimal = [](int64_t value) { return std::to_string(value); };
        // One row for each stored field. The code is what apply matches on; the name is written
        // for people and not looked at when loading. A new field needs a row here and a branch in
        // apply.
        const struct {
            const char* code;
            const char* name;
            std::string value;
        } items[] = {
            {"name", "Name", field(&CColorationSettings::GetName, settings, CColorationSettings::kNameSize)},
            {"bkPr", "BackPredominance", decimal(settings.GetBackPredominance())},
            {"frPr", "ForePredominance", decimal(settings.GetForePredominance())},
            {"dkPr", "DarkPredominance", decimal(settings.GetDarkPredominance())},
            {"dkMd", "DarkMode", decimal(settings.GetDarkMode())},
            {"spDn", "SupportDensity", decimal(settings.GetSupportDensity())},
            {"mxIk", "MaxInk", decimal(settings.GetMaxInk())},
            {"smMd", "SimulationType", decimal(settings.GetSimulationType())},
            {"pNme", "ProfileName", profileName.Data(NString::kEncodingUTF8)},
            {"pRdI", "RenderingIntent", decimal(profile.GetRenderingIntent())},
            {"pCSp", "ColorSpace", decimal(profile.GetColorSpace())},
            {"pBPt", "BlackPointCompensation", decimal(profile.GetBlackPointCompensation())},
            {"pPre", "PreserveColors", decimal(profile.GetPreserveColors())},
            {"sNme", "SimulationProfileName", proofingName.Data(NString::kEncodingUTF8)},
            {"sCSp", "SimulationColorSpace", decimal(proofing.GetColorSpace())},
            {"sPre", "SimulationPreserveColors", decimal(proofing.GetPreserveColors())},
            {"sRdI", "SimulationRenderingIntent", decimal(proofing.GetRenderingIntent())},
            {"sBPt", "SimulationBlackPointCompensation", decimal(proofing.GetBlackPointCompensation())},
            {"sWhP", "SimulationWhitePaper", decimal(proofing.GetWhitePaper())},
            {"sBkI", "SimulationBlackInk", decimal(proofing.GetBlackInk())},
            {"sGSw", "SimulationShowGammut", decimal(proofing.GetShowGammut())},
            {"sGCl", "SimulationGammutColor", hex},
            {"sGSp", "SimulationSpaceGammutColor", decimal(proofing.GetColorGammutSpace())},
            {"sGAc", "SimulationActive", decimal(proofing.GetShow())},
            {"cloc", "ColorationLocation", decimal(settings.GetColorationLocation())},
            {"inkE", "InkEnable", decimal(settings.IsInkEnable())},
            {"inkN", "InkSettingName",
             field(&CColorationSettings::GetInkSettingName, settings, CColorationSettings::kInkNameSize)},
        };
        for (const auto& item : items)
            if (!addItem(document, item.code, item.name, item.value))
                return kErrFailed;
        // The inner handler tells a file that cannot be written from other failures: an NException
        // thrown by the save becomes kErrNotXML, while other standard exceptions go on to the
        // outer handler and become kErrFailed.
        try {
            if (!document.SaveToFile(filePath(path)))
                return kErrNotXML;
        } catch (const NException&) {
            return kErrNotXML;
        }
        return 0;
    } catch (const std::exception&) {
        return kErrFailed;
    }
}

int16_t UXmlColorationSettings::LoadSetting(const std::string& path, CColorationSettings& settings)
{
    try {
        // Because the reset comes before the file is read, a failed load leaves the reset values
        // and not the caller's old ones. Fields the file does not mention keep their reset values
        // too.
        settings.Reset();
        NXML document;
        if (!document.LoadFromFile(filePath(path), true))
            return kErrNotXML;
        return apply(document, settings);
    } catch (const std::exception&) {
        // apply sets field after field, so after an exception the fields handled before it already
        // hold the file's values.
        return kErrFailed;
    }
}
