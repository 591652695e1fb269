// The autorestore file of a run: "<title>.rir" in the family's "Autosave"
// folder, written by the main dialog's timer while it is open, offered back
// through question 16041 when a run finds one left by a run that did not
// end, and deleted at the end of every run.

#include "LumetraRun.h"

#include "CLumetraData.h"
#include "LumetraFolders.h"
#include "NFile.h"
#include "NPath.h"
#include "NString.h"
#include "URirLumetra.h"

#include <cstdio>
#include <filesystem>
#include <memory>

std::string LumetraRun::AutorestoreFileName(const std::string& title)
{
    std::string name = NString::RemoveBOMEncoding(title);
    for (char& c : name)
        if (c == '\0' || c == '\\')
            c = '_';
    // Only the last component of a title that looks like a path.
    const size_t slash = name.find_last_of('/');
    if (slash != std::string::npos)
        name = name.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    std::string base = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    if (base.empty() || base.front() == '.')
        return {};
    return base + ".rir";
}

std::string LumetraRun::AutorestoreFolder() const
{
    char folder[2048] = {};
    if (lumetrafolders::GetLumetraAutorestoreFolderPath(folder, sizeof folder, kFamily,
                                                        lumetrafolders::kAutosaveFolder, true))
        return folder;
    // The folder that holds the bundle.
    if (_bundlePath.empty())
        return {};
    const std::filesystem::path bundle(NString::RemoveBOMEncoding(_bundlePath));
    return "\xEF\xBB\xBF" + bundle.parent_path().parent_path().string() + "/";
}

void LumetraRun::InitFileAutorestore(const std::string& folder, const char* title)
{
    _autorestoreBusy = false;
    _autorestorePath.clear();
    const std::string name = AutorestoreFileName(title ? title : "");
    if (folder.empty() || name.empty())
        return;
    namespace fs = std::filesystem;
    const fs::path parent = fs::path(NString::RemoveBOMEncoding(folder)).lexically_normal();
    const fs::path inside = (parent / name).lexically_normal();
    // The file stays inside the folder, whatever the title made of it.
    if (inside.parent_path() != parent && inside.parent_path() / "" != parent)
        return;
    _autorestorePath = "\xEF\xBB\xBF" + inside.string();
}

void LumetraRun::TestAutorestore(void* parentWindow)
{
    (void)parentWindow;
    if (_autorestorePath.empty() || !NFile(_autorestorePath).Exists())
        return;
    if (AskQuestion(16041, false) != 1)
        return;
    // Read into a data of its own: the run's panels are replaced only by a
    // whole file.
    auto restored = std::make_unique<CLumetraData>(_memory, _data->GetOriginalSizeX(), _data->GetOriginalSizeY(),
                                                   _data->GetResolution());
    if (URirLumetra::LoadLumetraData(restored.get(), _autorestorePath.c_str()) != 1) {
        std::fprintf(stderr, "Lumetra: the autorestore file could not be read: %s\n",
                     NString::RemoveBOMEncoding(_autorestorePath).c_str());
        ShowMessage(16042);
        return;
    }
    restored->SetOriginalRate(_data->GetOriginalRate(), false);
    _data = std::move(restored);
}

void LumetraRun::DoAutorestore()
{
    if (_autorestoreBusy || _autorestorePath.empty() || !_data)
        return;
    _autorestoreBusy = true;
    // A failed write is written again on the next tick.
    if (const int16_t code = URirLumetra::SaveLumetraData(_data.get(), _autorestorePath.c_str()))
        std::fprintf(stderr, "Lumetra: the autorestore file was not written (%d)\n", int(code));
    _autorestoreBusy = false;
}

void LumetraRun::DeleteFileAutorestore()
{
    if (_autorestorePath.empty())
        return;
    std::error_code error;
    const std::string plain = NString::RemoveBOMEncoding(_autorestorePath);
    if (!std::filesystem::remove(plain, error) && error)
        std::fprintf(stderr, "Lumetra: the autorestore file could not be deleted: %s (%s)\n", plain.c_str(),
                     error.message().c_str());
}
