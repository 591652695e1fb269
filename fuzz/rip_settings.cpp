// Print-scheme (RIP settings) files come from outside: any bytes must read
// into schemes (or fail cleanly) whose ink tables and texts stay within
// their fields, and whatever read must travel through the stream block and
// the writer and read back equal.
#include "FuzzInputFile.h"
#include "FuzzSupport.h"
#include "CStRipSettings.h"
#include "NXML.h"
#include "UXmlRipSettings.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void exercise(CRipSettings& settings)
{
    const qelTypes::TRipInkColors* inks = settings.GetInkColorsAddr();
    check(inks->count >= 0 && inks->count <= qelTypes::TRipInkColors::kMaxInks);
    for (int i = 0; i < qelTypes::TRipInkColors::kMaxInks; ++i)
        check(inks->shortNames[i][3] == '\0' && inks->longNames[i][63] == '\0');

    std::vector<char> block(settings.GetStreamSize());
    check(settings.SaveToStream(block.data()) == 0);
    CRipSettings streamed("", nullptr);
    check(streamed.LoadFromStream(block.data(), long(block.size())) == 0);

    NXML document;
    if (UXmlRipSettings::SaveSetting(settings, document, nullptr) != 0)
        return;
    CRipSettings back("", nullptr);
    back = settings; // the writer leaves out profile, engine and inks
    check(UXmlRipSettings::LoadSetting(back, document, nullptr) == 0);
    std::string profileFile;
    settings.GetProfileFileName(profileFile);
    back.SetProfileFileName(profileFile.c_str()); // absent from what was written
    check(back == settings);
    check(back.CountWorkingPaths() == 2 * settings.CountWorkingPaths());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qelfuzz::SilenceErrorHandler();
    const std::string path = qelfuzz::WriteInputFile("rip_settings", "scheme.xml", data, size);
    if (path.empty())
        return 0;

    NFile file(path);
    TRipSettingsList list;
    UXmlRipSettings::LoadSettings(list, file);
    for (auto& settings : list)
        exercise(*settings);

    CRipSettings single("", nullptr);
    if (UXmlRipSettings::LoadSetting(single, file) == 0)
        exercise(single);

    CStRipSettings::TSchemeList local;
    CStRipSettings::_loadLocalSettings(local, file);
    return 0;
}
