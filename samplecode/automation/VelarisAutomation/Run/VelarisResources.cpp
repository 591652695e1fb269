// The mask separation kept with the document ('VLS ', XML), the repeat
// records beside it, the autorestore file and the change test.
#include "CVelarisRun.h"

#include "CStLogMessages.h"
#include "NFile.h"
#include "NMSeparation.h"
#include "NPath.h"
#include "NString.h"
#include "NXML.h"
#include "PSRapportResources.h"
#include "PSXMLResources.h"
#include "PluginRunParts.h"

#include <filesystem>

namespace {

constexpr int32_t kUTF8 = 4;
// The longest base name an autorestore file gets, in bytes.
constexpr size_t kMaxNameBytes = 200;

void failOn(int32_t code)
{
    if (code != 0)
        throw code;
}

void logMessage(const std::string& text)
{
    CStLogMessages::AddMessage(text.c_str(), true);
}

} // namespace

std::string CVelarisRun::GetVelarisrestoreFolderPath(const std::string& family, const std::string& subFolder,
                                                     bool create)
{
    return qelrun::AutorestoreFolderPath(family, subFolder, create);
}

void CVelarisRun::ExecuteReadResources()
{
    bool found = false;
    failOn(ReadRapportResource(this, &mRapport, uint32_t(mDocumentInfo.width), uint32_t(mDocumentInfo.height),
                               kImageMaxSize, true, &found));
    failOn(ReadRepeatResource(this, &mRepeat, mDocumentInfo.resolution, mDocumentInfo.mode, true));
    NXML document;
    failOn(ReadXMLResource(this, document, kSeparationResource));
    if (document.Empty())
        return;
    const int loaded = mSeparation->SetData(document);
    if (loaded == NMSeparation::kTooManyItems) {
        // The items past the mask operation's most were left out of the
        // model; the user learns it before working on the rest.
        Alert(kAlertTooManyItems);
        return;
    }
    failOn(loaded);
}

void CVelarisRun::ExecuteWriteResources()
{
    NXML document = mSeparation->Data();
    failOn(WriteXMLResource(this, document, kSeparationResource));
}

// One safe file name component made from a document title: NUL and "/"
// replaced (only the last component of a title that looks like a path is
// kept), "", ".", ".." and names beginning with a dot refused, the base
// name cut to kMaxNameBytes on a character boundary, the extension "vls".
std::string CVelarisRun::AutorestoreFileName(const std::string& title)
{
    std::string name = NString::RemoveBOMEncoding(title);
    for (char& c : name)
        if (c == '\0')
            c = '_';
    const size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos)
        name = name.substr(slash + 1);
    if (name.empty() || name.front() == '.')
        return {};
    NPath path{NString(name)};
    path.SetExtension("vls");
    std::string file = NString::RemoveBOMEncoding(path.GetFileName().Data(kUTF8));
    for (char& c : file)
        if (c == '/' || c == '\\' || c == '\0')
            c = '_';
    const std::string extension = ".vls";
    if (file.size() < extension.size() ||
        file.compare(file.size() - extension.size(), extension.size(), extension))
        return {};
    std::string base = file.substr(0, file.size() - extension.size());
    if (base.size() > kMaxNameBytes) {
        size_t cut = kMaxNameBytes;
        while (cut > 0 && (uint8_t(base[cut]) & 0xC0) == 0x80)
            --cut;
        base.resize(cut);
    }
    if (base.empty() || base.front() == '.')
        return {};
    return base + extension;
}

void CVelarisRun::InitFileAutorestore(const std::string& folder, const char* documentTitle)
{
    mAutorestoreBusy = false;
    mAutorestorePath.clear();
    const std::string name = AutorestoreFileName(documentTitle ? documentTitle : "");
    if (folder.empty() || name.empty())
        return;
    NPath path{NString(folder)};
    path.Append(NString(name));
    // The file stays inside the folder, whatever the name made of it.
    namespace fs = std::filesystem;
    const fs::path inside = fs::path(NString::RemoveBOMEncoding(path.DataBOM(kUTF8))).lexically_normal();
    const fs::path parent = fs::path(NString::RemoveBOMEncoding(folder)).lexically_normal();
    if (inside.parent_path() != parent && inside.parent_path() / "" != parent)
        return;
    mAutorestorePath = path.DataBOM(kUTF8);
}

void CVelarisRun::TestAutorestore(void* parentWindow)
{
    if (mAutorestorePath.empty())
        return;
    NFile file(mAutorestorePath);
    if (!file.Exists())
        return;
    if (Ask(kQuestionAutorestore, parentWindow) != 1)
        return;
    mSeparation->Clear();
    // A file beyond any separation's size is not read; the separation then
    // keeps the resource's settings without items.
    if (file.GetSize() > kAutorestoreMaxBytes) {
        logMessage("Autorestore file too large, not read: " + NString::RemoveBOMEncoding(mAutorestorePath));
        return;
    }
    NPath path{NString(mAutorestorePath)};
    if (const int code = mSeparation->SetData(path))
        logMessage("Autorestore file not read: " + std::to_string(code));
}

void CVelarisRun::DoAutorestore()
{
    if (mAutorestoreBusy || mAutorestorePath.empty() || !mSeparation)
        return;
    mAutorestoreBusy = true;
    NPath path{NString(mAutorestorePath)};
    // A failed write is tried again at the next tick.
    if (mSeparation->Data(path) != 0)
        logMessage("Autorestore file not saved: " + NString::RemoveBOMEncoding(mAutorestorePath));
    mAutorestoreBusy = false;
}

bool CVelarisRun::AutorestoreTimerProc(void*, void*)
{
    if (gPluginInstance)
        gPluginInstance->DoAutorestore();
    return true;
}

void CVelarisRun::DeleteFileAutorestore()
{
    qelrun::DeleteAutorestoreFile(mAutorestorePath);
}

bool CVelarisRun::SeparationHaveChanges() const
{
    if (!mSeparation || !mSnapshot)
        return false;
    return *mSeparation != *mSnapshot;
}
