/*
 * Keeps the shared ink schemes alive between the first constructor and the last destructor and
 * refills them on request. SetFolder rereads the settings folder and hands the output profiles it
 * finds to CStProfileList, so an instance must exist first. SetLocalFolder works on a separate
 * list, read from or written to an XML file through the two helpers at the end. Lookups return
 * plain pointers into that list, which stay valid until it is reloaded or released.
 */
#include "CStRipSettings.h"

#include "CStProfileList.h"
#include "CStRipSettingsList.h"
#include "NFile.h"
#include "NXML.h"
#include "URipSettingsTexts.h"
#include "URipSharedSchemes.h"
#include "UXmlRipSettings.h"
#include "qelCMM.h"

int CStRipSettings::mRefCount = 0;
NInkScheme* CStRipSettings::mGenericRGB = nullptr;
NInkScheme* CStRipSettings::mGenericCMYK = nullptr;
NInkSchemeFolder* CStRipSettings::mSettings = nullptr;
CStRipSettings::TSchemeList CStRipSettings::mLocalSettings;

namespace {

// N counts the literal's closing zero, so N - 1 is the text length: "abc" has N = 4 and passes 3.
template <size_t N> NInkScheme* builtIn(const char (&text)[N])
{
    return new NInkScheme(text, unsigned(N - 1));
}

} // namespace

CStRipSettings::CStRipSettings()
{
    if (mRefCount == 0) {
        mGenericRGB = builtIn(URipSettingsTexts::kGenericRGB);
        mGenericCMYK = builtIn(URipSettingsTexts::kGenericCMYK);
        mSettings = new NInkSchemeFolder("", 0);
        // The folder takes over what is pushed into it, so it gets copies; the originals stay
        // apart and can be copied again after SetFolder clears the folder.
        mSettings->PushBack(new NInkScheme(*mGenericRGB));
        mSettings->PushBack(new NInkScheme(*mGenericCMYK));
    }
    ++mRefCount;
}

CStRipSettings::~CStRipSettings()
{
    // With two instances the first destructor takes the count from 2 to 1 and returns; the second
    // reaches 0 and releases the shared objects.
    if (--mRefCount > 0)
        return;
    mRefCount = 0;
    URipSharedSchemes::Release(mGenericRGB, mGenericCMYK, mLocalSettings, mSettings);
}

void CStRipSettings::SetFolder(const std::string& folder)
{
    if (!mSettings)
        return;
    mSettings->Clear();
    mSettings->SetFolder(folder);
    for (auto it = mSettings->Begin(); it != mSettings->End(); ++it) {
        void* profile = (*it)->ProfileAddr(false);
        if (!profile)
            continue;
        char path[512] = {};
        // A profile whose path cannot be obtained is skipped, but its scheme stays in the folder.
        if (qelCMM_GetProfileInformation(static_cast<qelCMM_Profile>(profile), qelCMM_InfoPath, path,
                                         sizeof path) != 0)
            continue;
        TProfileDesc descriptor;
        // True files the descriptor among the print-scheme profiles, which searches reach through
        // mask bit 4.
        if (CStProfileList::GetProfileFromFile(path, descriptor))
            CStProfileList::AddProfileDescriptor(descriptor, true);
    }
    // Appended after the loop, so the generic schemes follow the folder's own and their profiles
    // are not registered here.
    mSettings->PushBack(new NInkScheme(*mGenericRGB));
    mSettings->PushBack(new NInkScheme(*mGenericCMYK));
}

std::string CStRipSettings::PathLocalSettings(const std::string& folder)
{
    return CStRipSettingsList::PathLocalSettings(folder.c_str());
}

void CStRipSettings::SetLocalFolder(const std::string& folder)
{
    // Destroys the old schemes, so pointers obtained earlier from GetLocalSettings must not be
    // used after this call.
    mLocalSettings.clear();
    NFile local(PathLocalSettings(folder));
    if (local.Exists()) {
        _loadLocalSettings(mLocalSettings, local);
    } else {
        mLocalSettings.emplace_back(builtIn(URipSettingsTexts::kLocalSettings));
        mLocalSettings.emplace_back(builtIn(URipSettingsTexts::kTarvenaSettings));
        _saveLocalSettings(mLocalSettings, local);
    }
    // Also covers a file that failed to load or held no scheme; this fallback lives in memory and
    // is not written back.
    if (mLocalSettings.empty())
        mLocalSettings.emplace_back(builtIn(URipSettingsTexts::kLocalSettings));
}

NInkScheme* CStRipSettings::GetLocalSettings(const std::string& name)
{
    if (name.empty())
        return mLocalSettings.empty() ? nullptr : mLocalSettings.front().get();
    const NString wanted(name);
    for (const auto& scheme : mLocalSettings) {
        NString text;
        // A scheme without a Name attribute is passed over; among equal names the first in list
        // order wins.
        if (scheme->AttributeForKey("Name", text) && text.CompareNoCase(wanted) == 0)
            return scheme.get();
    }
    return nullptr;
}

NInkScheme* CStRipSettings::GetLocalSettings(int index)
{
    if (index < 0 || index >= CountLocalSettings())
        return nullptr;
    return mLocalSettings[size_t(index)].get();
}

void CStRipSettings::AppendSettings(NInkScheme* scheme)
{
    if (mSettings)
        mSettings->PushBack(scheme);
    else
        delete scheme;
}

// Appends to the list without clearing it, so the caller empties it first. Schemes added before an
// exception remain in the list even though the result is a failure.
int16_t CStRipSettings::_loadLocalSettings(TSchemeList& list, NFile& file)
{
    try {
        NXML document;
        if (!document.LoadFromFile(static_cast<const NFile&>(file).Path().Data(NString::kEncodingUTF8), true))
            return UXmlRipSettings::kFileError;
        NPath path = static_cast<const NFile&>(file).Path();
        NDataContainerArray children;
        // Two layouts are accepted: a HostSettings document with children, of which the
        // PrintScheme ones are taken, or a document that is itself one scheme. Children of other
        // kinds are ignored and the result is still 0.
        if (document.GetObjectsForKey("HostSettings", children) && !children.empty()) {
            for (NDataContainer* entry : children) {
                NXML& child = *static_cast<NXML*>(entry);
                if (child.GetMainKey() == "PrintScheme")
                    list.push_back(std::make_unique<NInkScheme>(child, &path, 0));
            }
        } else {
            list.push_back(std::make_unique<NInkScheme>(document, &path, 0));
        }
        return 0;
    } catch (...) {
        return UXmlRipSettings::kFailure;
    }
}

int16_t CStRipSettings::_saveLocalSettings(const TSchemeList& list, NFile& file)
{
    try {
        NXML document;
        if (document.Create("HostSettings") != 0)
            return UXmlRipSettings::kFailure;
        NDataContainerArray schemes;
        for (const auto& scheme : list)
            schemes.push_back(new NXML(scheme->Data()));
        if (!schemes.empty() && !document.InsertObjectsIntoKey("HostSettings", schemes))
            return UXmlRipSettings::kFailure;
        return UXmlRipSettings::SaveUserDocument(document, static_cast<const NFile&>(file).Path().Data(NString::kEncodingUTF8));
    } catch (...) {
        return UXmlRipSettings::kFailure;
    }
}
