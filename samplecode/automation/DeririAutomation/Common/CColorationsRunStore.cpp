// The run's last stage: what the user accepted in the main dialog goes back
// where it belongs. Colorations still in the older binary form (not
// converted by the user) leave the working collection but keep their
// document resources, so the next run reads them again; only converted
// ones lose their binary resources, which the resource writer removes.
// Remote colorations are dropped (they live on their server), local ones
// are written to the local folder (unchanged ones are left alone) and the
// files of local colorations the user deleted are removed, but only inside
// that folder. What remains is embedded in the document; the system's
// information data is saved and, when asked to, the document.
#include "CColorationsRun.h"

#include "CDataContainer.h"
#include "CStPrefFileXML.h"
#include "CStRipSettings.h"
#include "ColorationsGlobals.h"
#include "ColorationsLog.h"
#include "ColorationsPrefKeys.h"
#include "NColorationSaveToFolder.h"
#include "NException.h"
#include "NFile.h"
#include "PSDocumentCommands.h"
#include "PSStandardResources.h"
#include "UDataContainer.h"
#include "qelADMBasic.h"

#include <qelsdk/PIUSuites.h>

#include <filesystem>
#include <system_error>

namespace {

namespace fs = std::filesystem;

constexpr int32_t kUTF8 = 4;
constexpr int kLocal = 1;
constexpr int kRemote = 2;
constexpr int kBinary = 4;
constexpr int16_t kAlertLocalSaveFailed = 16935;
constexpr int16_t kAlertDocumentSaveFailed = 16949;

constexpr uint32_t K(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
           uint32_t(uint8_t(s[3]));
}

std::string plain(const std::string& text)
{
    return NString::RemoveBOMEncoding(text);
}

bool prefBool(const char* key)
{
    bool value = false;
    return CStPrefFileXML::GetBool(key, &value) && value;
}

bool logColorationFiles()
{
    NInkScheme* local = CStRipSettings::GetLocalSettings(std::string());
    bool log = false;
    return local && local->JobSettingsAddr()->ProcessingOptionsAddr()->ValueForKey("LogColoFiles", &log) &&
           log;
}

std::string name(const NColoration& coloration)
{
    NString text;
    coloration.AttributeForKey("Name", text);
    return text.Data(kUTF8);
}

// True when the path names a file directly or further down inside the
// folder (links resolved for the folders, never for the file itself).
bool insideFolder(const fs::path& file, const std::string& folder)
{
    if (folder.empty())
        return false;
    std::error_code error;
    const fs::path root = fs::canonical(fs::path(folder), error);
    if (error)
        return false;
    const fs::path parent = fs::canonical(file.parent_path(), error);
    if (error)
        return false;
    auto r = root.begin(), p = parent.begin();
    for (; r != root.end(); ++r, ++p)
        if (p == parent.end() || *r != *p)
            return false;
    return true;
}

} // namespace

void CColorationsRun::StoreResults()
{
    // Whether the user changed anything is judged on what the dialog left,
    // before storing takes colorations out of the working collection.
    const bool changed = mAutoUpdate || !(*mReference == *mWorking);
    _removeBinaryColorations();
    for (int i = mWorking->Size(-1) - 1; i >= 0; --i)
        if (NColoration::LocationFromString([&] {
                NString location;
                mWorking->GetAt(unsigned(i))->AttributeForKey("Location", location);
                return location.Data(kUTF8);
            }()) == kRemote)
            mWorking->Erase(unsigned(i));
    if (mFolderFlags & kFolderLocal)
        _storeLocalColorations();

    for (auto it = mWorking->Begin(); it != mWorking->End(); ++it)
        if (auto* coloration = dynamic_cast<NColoration*>(*it))
            coloration->SetAttributeForKey("Location", "Embeded");
    ExecuteWriteResources();

    if (mIDataSystem && !sIDataSysPath.empty())
        if (const int16_t code = UDataContainer::SaveToFile(*mIDataSystem, plain(sIDataSysPath).c_str(),
                                                            K("Tvex"), K("IDuS"))) {
            NException logged("System information data not saved", __LINE__, __FILE__, code);
            AddLogException(logged);
        }

    if (prefBool(kColorationsAutoSavePrefStr) && changed)
        if (SaveDocument() != 0)
            Alert(kAlertDocumentSaveFailed);
}

// Unconverted binary colorations are not written as XML: their resources
// stay in the document untouched and remain their only stored form.
void CColorationsRun::_removeBinaryColorations()
{
    int position = 0;
    while (NColoration* coloration = mWorking->Next(&position, kBinary)) {
        mWorking->Erase(coloration);
        position = 0;
    }
}

void CColorationsRun::_storeLocalColorations()
{
    NColorationSaveToFolder saver(*mWorking);
    // The folder as the file system names it: UTF-8 without the mark.
    std::string target = plain(sLocalFolderFullPath);
    const auto folderAt = [](const std::string& utf8) { return NFile(utf8, kUTF8); };
    const bool embedded = prefBool(kColorationsEmbeddedProfilesPrefStr);
    const bool install = prefBool(kColorationsInfoInstallProfilesStr);

    int position = 0;
    if (mWorking->Next(&position, kLocal)) {
        if (!target.empty() && !folderAt(target).Exists()) {
            try {
                folderAt(target).CreateFolders();
            } catch (const NException& e) {
                NException logged(e);
                AddLogException(logged);
            }
        }
        if (target.empty() || !folderAt(target).Exists()) {
            std::string chosen;
            if (AskLocalFolderMissing() == 2 && ChooseLocalFolder(chosen))
                target = plain(chosen);
        }
    }

    if (!target.empty() && folderAt(target).Exists()) {
        int32_t format = 1;
        CStPrefFileXML::GetInt32(kColorationsSaveFormatPrefStr, &format);
        const unsigned long flags = embedded ? 8 : !install ? 16 : 0;
        const bool log = logColorationFiles();
        bool failed = false;
        for (int i = 0; i < mWorking->Size(-1);) {
            NColoration* coloration = mWorking->GetAt(unsigned(i));
            NString location;
            coloration->AttributeForKey("Location", location);
            if (NColoration::LocationFromString(location.Data(kUTF8)) != kLocal) {
                ++i;
                continue;
            }
            int at = 0;
            NColoration* found = mLocal ? mLocal->Search(&at, NString(name(*coloration), kUTF8)) : nullptr;
            int16_t code = 0;
            if (!(found && *found == *coloration)) {
                const std::string folder =
                    coloration->LoadPath().Empty() ? target : coloration->LoadPath().Parent().Data(kUTF8);
                const std::string former = found ? found->LoadPath().Data(kUTF8) : std::string();
                std::string written;
                code =
                    saver.SaveFile(folder, name(*coloration), *coloration, format, former, flags, &written);
                if (log)
                    AddLogSaveColoFile(NString(written.empty()
                                                   ? NPath(NPath(folder), name(*coloration)).Data(kUTF8)
                                                   : written,
                                               kUTF8),
                                       code);
            }
            if (found)
                mLocal->Erase(found);
            if (code == 0) {
                mWorking->Erase(unsigned(i));
            } else {
                failed = true;
                ++i;
            }
        }
        if (failed)
            Alert(kAlertLocalSaveFailed);
    }

    // What was loaded from the folder and is no longer worked on was deleted
    // by the user: its file goes, when it lies in the local folder.
    if (!mLocal)
        return;
    for (int i = mLocal->Size(-1) - 1; i >= 0; --i) {
        NColoration* coloration = mLocal->GetAt(unsigned(i));
        NString location;
        coloration->AttributeForKey("Location", location);
        if (NColoration::LocationFromString(location.Data(kUTF8)) != kLocal)
            continue;
        const fs::path file(coloration->LoadPath().Data(kUTF8));
        std::error_code error;
        if (!coloration->LoadPath().Empty() && fs::is_regular_file(fs::symlink_status(file, error))) {
            if (insideFolder(file, plain(sLocalFolderFullPath))) {
                if (!fs::remove(file, error) || error)
                    AddLogMessage(NString("Coloration file not removed: " + file.string(), kUTF8));
            } else {
                AddLogMessage(
                    NString("Coloration file outside the local folder kept: " + file.string(), kUTF8));
            }
        }
        mLocal->Erase(unsigned(i));
    }
}

int CColorationsRun::AskLocalFolderMissing()
{
    qelADMBasicSuite4 basic;
    basic.SetAlertButtonText(String(17048).c_str(), String(16027).c_str(), String(16230).c_str());
    const int32 answer = basic.QuestionAlert(String(kAlertNoLocalFolder).c_str());
    basic.SetAlertButtonText(nullptr, nullptr, nullptr);
    return int(answer);
}

bool CColorationsRun::ChooseLocalFolder(std::string&)
{
    // Without a display there is nobody to choose.
    return false;
}

int32_t CColorationsRun::SaveDocument()
{
    return PSDocumentSave(sPSActionControl.get(), sPSActionDescriptor.get());
}
