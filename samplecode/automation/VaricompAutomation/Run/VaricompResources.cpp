// The separation kept with the document ('Sep ' 1), the repeat records
// beside it, the autorestore file and the change test.
#include "CVaricompRun.h"

#include "CSeparation.h"
#include "CStLogMessages.h"
#include "NFile.h"
#include "NPath.h"
#include "NString.h"
#include "PSRapportResources.h"
#include "PSStandardResources.h"
#include "PluginRunParts.h"
#include "USptSeparation.h"
#include "VaricompAutorestoreFolder.h"

#include <cstring>

namespace {

constexpr int32_t kUTF8 = 4;

// Turns a non-zero result into a thrown int32_t, which Execute catches and returns; zero lets the
// caller go on.
void raise(int32_t code)
{
    if (code != 0)
        throw code;
}

} // namespace

std::string GetVaricompAutorestoreFolderPath(const std::string& folderName, const std::string& subFolder,
                                             bool create)
{
    return qelrun::AutorestoreFolderPath(folderName, subFolder, create);
}

// Expects mDocumentInfo and mSeparation to be set already. A document without a stored separation
// is no error: the method returns early and mSeparation stays empty.
void CVaricompRun::ExecuteReadResources()
{
    bool found = false;
    raise(ReadRapportResource(this, &mRapport, uint32_t(mDocumentInfo.width), uint32_t(mDocumentInfo.height),
                              kImageMaxSize, true, &found));
    raise(ReadRepeatResource(this, &mRepeat, mDocumentInfo.resolution, mDocumentInfo.mode, true));
    std::string bytes;
    // The flag is shared with the rapport read above, so it is cleared before the separation is
    // looked up.
    found = false;
    raise(psresources::ReadResourceBytes(kSeparationResource, 1, bytes, found));
    if (!found)
        return;
    int used = 0;
    raise(mSeparation->LoadFromStreamOffset(bytes.data(), long(bytes.size()), &used));
}

void CVaricompRun::ExecuteWriteResources()
{
    // The stream is made whole before the stored one is replaced, so a
    // failure leaves the document's old separation in place.
    const uint32_t size = mSeparation->GetStreamSize();
    std::string bytes(size, '\0');
    int used = 0;
    raise(mSeparation->SaveToStreamOffset(bytes.data(), &used));
    raise(psresources::ReplaceResource(kSeparationResource, 0, bytes.data(), bytes.size()));
}

// Returns an empty string when no usable name remains, which InitFileAutorestore takes as no
// autorestore file. For example "../../etc/passwd" becomes "passwd" and then "passwd.spt", and
// "a\b\Evil.psd" becomes "Evil.spt".
std::string CVaricompRun::AutorestoreFileName(const std::string& title)
{
    std::string name = NString::RemoveBOMEncoding(title);
    // The cut at the first NUL comes before the search for a slash. For the ten bytes of "Nul",
    // NUL, ".psd/x" it gives "Nul"; searching first would give "x".
    const size_t nul = name.find('\0');
    if (nul != std::string::npos)
        name.resize(nul);
    // Only the last component of a title that looks like a path.
    const size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos)
        name = name.substr(slash + 1);
    // A title ending in a slash, such as "folder/", is empty by now and is refused here together
    // with the two directory names.
    if (name.empty() || name == "." || name == "..")
        return {};
    NPath path{NString(name)};
    path.SetExtension("spt");
    std::string file = NString::RemoveBOMEncoding(path.GetFileName().Data(kUTF8));
    // The name is checked again after the path class has rebuilt it, so the result holds no
    // separator and can be appended to the folder as a single component.
    for (char& c : file)
        if (c == '/' || c == '\\')
            c = '_';
    if (file.empty() || file == "." || file == "..")
        return {};
    return file;
}

void CVaricompRun::InitFileAutorestore(const std::string& folder, const char* documentTitle)
{
    mAutorestoreBusy = false;
    // Cleared before the early return, so a refused title cannot leave the path of an earlier run
    // in use. With an empty path TestAutorestore and DoAutorestore do nothing.
    mAutorestorePath.clear();
    const std::string name = AutorestoreFileName(documentTitle ? documentTitle : "");
    if (folder.empty() || name.empty())
        return;
    NPath path{NString(folder)};
    path.Append(NString(name));
    mAutorestorePath = path.DataBOM(kUTF8);
}

void CVaricompRun::TestAutorestore(void* parentWindow)
{
    if (mAutorestorePath.empty() || !NFile(mAutorestorePath).Exists())
        return;
    if (Ask(kQuestionAutorestore, parentWindow) != 1)
        return;
    const std::string path = NString::RemoveBOMEncoding(mAutorestorePath);
    // Read apart first: a file that does not read leaves the separation
    // as the document had it.
    CSeparation trial(mMemory.get());
    if (const int16_t code = USptSeparation::LoadSeparation(&trial, path, nullptr, 0, -1)) {
        CStLogMessages::AddMessage(std::string("Autorestore file not read: " + std::to_string(code)).c_str(),
                                   true);
        return;
    }
    // The items read from the document are dropped before the loading, so the autorestore copy
    // replaces them. A failure of this second read is thrown and ends the run, unlike one of the
    // trial read.
    mSeparation->DisposeAllItems();
    raise(USptSeparation::LoadSeparation(mSeparation.get(), path, nullptr, 0, -1));
}

void CVaricompRun::DoAutorestore()
{
    // The busy flag makes a call that arrives during a save return at once. A failed save is only
    // logged, so the open dialog carries on.
    if (mAutorestoreBusy || mAutorestorePath.empty() || !mSeparation)
        return;
    mAutorestoreBusy = true;
    const int16_t code =
        USptSeparation::SaveSeparation(mSeparation.get(), NString::RemoveBOMEncoding(mAutorestorePath));
    mAutorestoreBusy = false;
    if (code != 0)
        CStLogMessages::AddMessage(std::string("Autorestore file not saved: " + std::to_string(code)).c_str(),
                                   true);
}

void CVaricompRun::DeleteFileAutorestore()
{
    qelrun::DeleteAutorestoreFile(mAutorestorePath);
}

bool CVaricompRun::SeparationHaveChanges()
{
    if (!mSeparation)
        return false;
    CDummyBuffer now;
    // A separation that cannot be saved for the comparison counts as changed.
    if (USptSeparation::SaveSeparationToBuffer(mSeparation.get(), &now) != 0)
        return true;
    // The saved buffer may be larger than the stream it carries: the
    // stream's own size decides.
    const uint32_t size = mSeparation->GetStreamSize();
    // These size checks come before the memcmp, so neither buffer is read past its end.
    if (size != mSavedSize || now.GetSize() < size || mSavedStream.GetSize() < size)
        return true;
    // Two streams of size zero count as equal without a comparison.
    return size != 0 && std::memcmp(now.GetPtr(), mSavedStream.GetPtr(), size) != 0;
}
