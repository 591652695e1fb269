/*
 * Builds the generic schemes in code when the first instance appears and keeps them, the folder
 * and the local list until the last one goes. SetFolder settles the local schemes first, because
 * the first of them is the base handed to the folder load. PathLocalSettings also serves
 * CStRipSettings, so both registries use the same local file.
 */
#include "CStRipSettingsList.h"

#include "NFile.h"
#include "NPath.h"
#include "URipSharedSchemes.h"

#include <cstring>

int CStRipSettingsList::mRefCount = 0;
CRipSettingsFolder* CStRipSettingsList::mSettings = nullptr;
CRipSettings* CStRipSettingsList::mGenericRGB = nullptr;
CRipSettings* CStRipSettingsList::mGenericCMYK = nullptr;
TRipSettingsList CStRipSettingsList::mLocalSettings;

namespace {

struct TGenericInk {
    const char* shortName;
    const char* longName;
    uint8_t rgb[3];
    uint8_t cmyk[4];
};

constexpr TGenericInk kGenericInks[4] = {
    {"C", "Cyan", {0, 181, 255}, {255, 0, 0, 0}},
    {"M", "Magenta", {255, 0, 255}, {0, 255, 0, 0}},
    {"Y", "Yellow", {255, 255, 0}, {0, 0, 255, 0}},
    {"K", "Black", {0, 0, 0}, {0, 0, 0, 255}},
};

// Returns a new scheme the caller owns. The ink table starts from EmptyInkColors, and each row's
// index becomes both its id and its position: Yellow gets 2 for both.
CRipSettings* genericScheme(bool cmyk)
{
    auto* settings = new CRipSettings(cmyk ? "Generic CMYK Inkset" : "Generic RGB Inkset", nullptr);
    qelTypes::TRipInkColors table;
    CRipSettings::EmptyInkColors(table);
    table.count = 4;
    table.colorSpace = cmyk ? qelTypes::TRipInkColors::kSpaceCMYK : qelTypes::TRipInkColors::kSpaceRGB;
    for (int i = 0; i < 4; ++i) {
        const TGenericInk& ink = kGenericInks[i];
        table.ids[i] = uint8_t(i);
        table.positions[i] = uint8_t(i);
        std::strcpy(table.shortNames[i], ink.shortName);
        std::strcpy(table.longNames[i], ink.longName);
        // The table's colour space decides how many components are written: Cyan stores 255, 0, 0,
        // 0 for CMYK but 0, 181, 255 for RGB.
        if (cmyk)
            std::memcpy(table.colors[i], ink.cmyk, 4);
        else
            std::memcpy(table.colors[i], ink.rgb, 3);
    }
    settings->SetInkColors(table);
    settings->SetProfileName(cmyk ? "@EuroscaleCoated" : "@sRGB");
    settings->SetChromundBaseConfig("CHM_PARAM_CMYK");
    return settings;
}

} // namespace

CStRipSettingsList::CStRipSettingsList()
{
    if (mRefCount == 0) {
        // Each pointer is checked separately, so an object that already exists is kept rather than
        // replaced.
        if (!mSettings)
            mSettings = new CRipSettingsFolder("");
        if (!mGenericRGB)
            mGenericRGB = genericScheme(false);
        if (!mGenericCMYK)
            mGenericCMYK = genericScheme(true);
    }
    ++mRefCount;
}

CStRipSettingsList::~CStRipSettingsList()
{
    if (--mRefCount > 0)
        return;
    mRefCount = 0;
    URipSharedSchemes::Release(mGenericRGB, mGenericCMYK, mLocalSettings, mSettings);
}

// The file sits next to the folder, not inside it: "/a/rips" gives
// "/a/TvexLocalHostRipSetting.xml".
std::string CStRipSettingsList::PathLocalSettings(const char* folder)
{
    NPath path{NString(folder)};
    path.Convert(NString::kEncodingUTF8);
    NPath parent = path.Parent();
    parent.Convert(NString::kEncodingUTF8);
    return NPath(parent, "TvexLocalHostRipSetting.xml").DataBOM(NString::kEncodingUTF8);
}

void CStRipSettingsList::SetFolder(const char* folder, bool reloadLocal)
{
    if (!mSettings)
        return;
    // Without reloadLocal the local schemes and pointers to them survive; with it they are
    // destroyed and read again.
    if (reloadLocal) {
        mLocalSettings.clear();
        NFile local(PathLocalSettings(folder));
        if (local.Exists()) {
            UXmlRipSettings::LoadSettings(mLocalSettings, local);
        } else {
            mLocalSettings.push_back(std::make_unique<CRipSettings>(CRipSettings::kLocalSettings, nullptr));
            mLocalSettings.push_back(std::make_unique<CRipSettings>(CRipSettings::kTarvenaSettings, nullptr));
            UXmlRipSettings::SaveSettings(mLocalSettings, local);
        }
    }
    // Must come before the folder load, since front() on an empty vector is undefined. It covers a
    // first call without reloadLocal as well as a load that yields nothing.
    if (mLocalSettings.empty())
        mLocalSettings.push_back(std::make_unique<CRipSettings>(CRipSettings::kLocalSettings, nullptr));
    mSettings->SetFolder(folder, mLocalSettings.front().get());
}

CRipSettings* CStRipSettingsList::GetLocalSettings(const char* name)
{
    const NString wanted(name);
    // Unlike CStRipSettings, where an empty name selects the first local scheme, here it finds
    // nothing.
    if (wanted.Empty())
        return nullptr;
    for (const auto& settings : mLocalSettings) {
        std::string text;
        settings->GetName(text);
        if (NString(text).CompareNoCase(wanted) == 0)
            return settings.get();
    }
    return nullptr;
}

CRipSettings* CStRipSettingsList::GetLocalSettings(int index)
{
    // The negative check must precede the cast to size_t, which would turn -1 into a huge index.
    if (index < 0 || index >= CountLocalSettings())
        return nullptr;
    return mLocalSettings[size_t(index)].get();
}
