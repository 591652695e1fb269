/*
 * Helper steps that a plug-in's run puts together around the host's documents: reading the
 * profile, finding a folder for the autorestore file, working inside one history step and cleaning
 * up afterwards. The functions keep no state of their own, but two of them reset the shared
 * sPSCurrDocIndex before they select a document. Failures leave in different ways: a thrown
 * int32_t from the profile read, a returned code from the history step, an empty string or -1 from
 * the look-ups.
 */
#include "PluginRunParts.h"

#include "CStLogMessages.h"
#include "CStPrefColorSettings.h"
#include "CStProfileList.h"
#include "NFile.h"
#include "NPath.h"
#include "NString.h"
#include "PSActionsBase.h"
#include "PSDocumentCommands.h"
#include "PSDocumentInfo.h"
#include "PSFolders.h"
#include "QelVips.h"

#include <qelsdk/PIUSuites.h>

#include <exception>

namespace qelrun {

namespace {

// Packs four characters with the first in the highest byte, so K("RdIC") is 0x52644943. The array
// bound of 5 counts the closing null, so a literal of another length does not compile.
constexpr uint32_t K(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
           uint32_t(uint8_t(s[3]));
}

constexpr int32_t kUTF8 = 4;
constexpr int32_t kParm = 0x5061726D; // 'Parm'

} // namespace

int64_t TransparencyIndex(const qelTypes::TChannelMap& map)
{
    const uint64_t sets[7] = {map.composite, map.transparency, map.groups[0], map.groups[1],
                              map.groups[2], map.extra,        map.further};
    int64_t count = 0;
    for (int s = 0; s < 7; ++s)
        for (int bit = 0; bit < 32; ++bit) {
            if (!(sets[s] >> bit & 1))
                continue;
            // The count so far is the answer, since it covers only the channels listed before this
            // one: composite 0xF with transparency 0x1 gives 4. Other transparency bits are
            // counted like ordinary channels.
            if (s == 1 && bit == 0)
                return count;
            ++count;
        }
    return -1;
}

void InstallWorkingProfiles(const std::string& rgb, const std::string& cmyk)
{
    CStPrefColorSettings::SetRGBWorkingProfile(NString(rgb, kUTF8));
    CStPrefColorSettings::SetCMYKWorkingProfile(NString(cmyk, kUTF8));
    CStPrefColorSettings::SetLabWorkingProfile(NString("Generic Lab Profile", kUTF8));
    QelVips::InitWorkingProfiles(rgb.c_str(), nullptr, cmyk.c_str(), nullptr, nullptr, 0);
}

bool ReadDocumentProfile(ResourcesHelperCaller& caller, TProfileDesc& profile)
{
    profile = TProfileDesc();
    Handle icc = nullptr;
    const int16_t code = caller.CallRdWrICC(K("RdIC"), &icc, true);
    const PSHandleSuite2* handles = sPSHandle.get();
    if (!icc || !handles) {
        if (code != 0)
            throw int32_t(code);
        return false;
    }
    // The handle is released whatever comes of it.
    struct TDispose {
        const PSHandleSuite2* suite;
        Handle handle;
        ~TDispose() { suite->Dispose(handle); }
    } dispose{handles, icc};
    // Thrown only now, with the guard in place, so a handle that came with a failure code is
    // released during unwinding.
    if (code != 0)
        throw int32_t(code);
    const uint32_t size = uint32_t(handles->GetSize(icc));
    const Ptr bytes = handles->Lock(icc, false);
    TProfileDesc described;
    bool found = false;
    if (bytes && CStProfileList::OpenProfileFromMem(bytes, size, &described)) {
        // The bytes belong to the handle, which is released on return, so the descriptor needs its
        // own copy before it goes to the caller and the profile list.
        described.TakeCopyOf(bytes, size);
        profile = described;
        CStProfileList::AddProfileDescriptor(profile, false);
        found = true;
    }
    handles->Unlock(icc);
    return found;
}

std::string AutorestoreFolderPath(const std::string& folderName, const std::string& subFolder, bool create)
{
    try {
        const std::string parent = GetUserDocumentsFolderPath(folderName, create);
        if (parent.empty() || subFolder.empty())
            return {};
        NPath path{NString(parent)};
        path.Append(NString(subFolder));
        path.MakeDirectory();
        NFile folder(path);
        // Without create, the path of a folder that does not exist is still returned, so an answer
        // is no proof that the folder is there.
        if (create && !folder.Exists())
            folder.CreateFolders();
        return path.DataBOM(kUTF8);
    } catch (const std::exception&) {
        return {};
    }
}

std::string PrivateAutorestoreFolder()
{
    try {
        NPath folder = NPath::Temp();
        folder.Append(NString("Autosave"));
        folder.MakeDirectory();
        NFile made(folder);
        if (!made.Exists())
            made.CreateFolders();
        return folder.DataBOM(kUTF8);
    } catch (const std::exception& e) {
        CStLogMessages::AddMessage((std::string("No autorestore folder: ") + e.what()).c_str(), true);
        return {};
    }
}

int32_t TargetDocumentIndex()
{
    int32_t id = 0;
    if (PSGetDocumentID(&id) != 0)
        return -1;
    return PSGetDocumentIndexByID(id);
}

int32_t SuspendTargetHistory(const std::string& name, SPErr (*step)(void*), void* data, int32_t& stepError)
{
    PIActionReference reference = nullptr;
    ASZString text = nullptr;
    const PSActionReferenceProcs* references = sPSActionReference.get();
    if (!references || !sPSActionControl.get())
        return kParm;
    int32_t result = references->Make(&reference);
    if (result == 0)
        result = references->PutEnumerated(reference, K("Dcmn"), K("Ordn"), K("Trgt"));
    if (result == 0 && !CString2ASZString(name.c_str(), &text))
        result = kParm;
    // Cleared before the step can run, so when Make or the text conversion fails the caller finds
    // 0 here, not a stale code.
    stepError = 0;
    if (result == 0)
        result = sPSActionControl->SuspendHistory(reference, step, data, text);
    if (result == 0)
        result = stepError;
    if (text && sASZString.get())
        sASZString->Release(text);
    if (reference)
        references->Free(reference);
    return result;
}

void SelectDocument(int32_t index)
{
    sPSCurrDocIndex = 0;
    PSSelectDocumentByIndex(index);
}

void CloseResultDocument(int32_t& index)
{
    if (index <= 0)
        return;
    sPSCurrDocIndex = 0;
    // The close call takes no index, so it is made only when the selection succeeded. The index is
    // zeroed either way, and a second call then does nothing.
    if (PSSelectDocumentByIndex(index) == 0)
        PSDocumentClose(sPSActionControl.get(), sPSActionDescriptor.get());
    index = 0;
}

void DeleteAutorestoreFile(const std::string& path)
{
    if (path.empty())
        return;
    try {
        NFile file(path);
        if (file.Exists())
            file.Remove(false);
    } catch (const std::exception& e) {
        CStLogMessages::AddMessage((std::string("Autorestore file not deleted: ") + e.what()).c_str(), true);
    }
}

} // namespace qelrun
