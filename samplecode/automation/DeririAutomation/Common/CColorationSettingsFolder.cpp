/*
 * Reads the xml files of a folder into a list of heap-allocated settings records and keeps one
 * default record beside it. SetFolder empties the list, walks the folder and has _visit load each
 * matching file through LoadSettingsFile; a record joins the list only after it has loaded.
 * Reading and writing go through UXmlColorationSettings, while NColorationSettingsFolder turns a
 * record's name into its path. The list holds bare pointers, so ClearList deletes the records
 * before it empties the list, and a pointer from GetSettings ends with the next ClearList or
 * SetFolder.
 */
#include "CColorationSettingsFolder.h"

#include "NColorationSettingsFolder.h"

#include "CColorationSettings.h"
#include "NFile.h"
#include "NString.h"
#include "ULogFailure.h"
#include "UXmlColorationSettings.h"

namespace {

// Path texts arrive as UTF-8, with or without the byte-order mark.
NPath pathOf(const std::string& text)
{
    return NPath(NString::RemoveBOMEncoding(text), NString::kEncodingUTF8);
}

} // namespace

CColorationSettingsFolder::CColorationSettingsFolder(const std::string& folder,
                                                     const std::string& defaultFile)
    : _memory(std::make_unique<CNewDataController>()),
      _list(std::make_unique<CList>(_memory.get(), uint32_t(sizeof(CColorationSettings*)))),
      _default(std::make_unique<CColorationSettings>("", nullptr))
{
    // The path is kept even when no such file exists yet, because SaveDefaultSettings writes to it
    // later.
    _defaultFile = pathOf(defaultFile);
    // A missing or broken default file leaves the initial values.
    if (!defaultFile.empty() && NFile(_defaultFile).Exists())
        if (const int16_t result = LoadSettingsFile(defaultFile, *_default))
            ULogFailure("default coloration settings not read from " + defaultFile, result);
    SetFolder(folder);
}

CColorationSettingsFolder::~CColorationSettingsFolder()
{
    // The records are deleted here while _list and _memory still exist; the members are destroyed
    // only after this body.
    ClearList();
}

int16_t CColorationSettingsFolder::LoadSettingsFile(const std::string& path, CColorationSettings& settings)
{
    return UXmlColorationSettings::LoadSetting(path, settings);
}

int16_t CColorationSettingsFolder::SaveSettingsFile(const std::string& path, CColorationSettings& settings)
{
    // Written through a temporary file beside it: the file that was there
    // stays whole until the new one replaces it.
    return UXmlColorationSettings::SaveSetting(path, settings);
}

bool CColorationSettingsFolder::SettingsFilePath(const std::string& name, std::string& path) const
{
    return NColorationSettingsFolder::SettingsFileIn(_folder, NString(name), path);
}

int16_t CColorationSettingsFolder::SaveSettingsToFolder(CColorationSettings& settings)
{
    // The buffer starts zero-filled and its size is passed along. A name that yields no path
    // returns kErrFailed before a file is touched.
    char name[CColorationSettings::kNameSize] = {};
    settings.GetName(name, sizeof name);
    std::string path;
    if (!SettingsFilePath(name, path)) {
        ULogFailure(std::string("coloration settings not saved, their name makes no file name: ") + name,
                    UXmlColorationSettings::kErrFailed);
        return UXmlColorationSettings::kErrFailed;
    }
    return SaveSettingsFile(path, settings);
}

int16_t CColorationSettingsFolder::SaveDefaultSettings()
{
    if (_defaultFile.Empty())
        return 0;
    return SaveSettingsFile(_defaultFile.DataBOM(), *_default);
}

int32_t CColorationSettingsFolder::_visit(const NFile& file, void* data)
{
    auto* folder = static_cast<CColorationSettingsFolder*>(data);
    const NPath path(file.Path());
    // Both "xml" and "XML" pass; a file with another extension is passed over without a log entry.
    if (path.GetExtension().CompareNoCase("xml") != 0)
        return 0;
    auto settings = std::make_unique<CColorationSettings>("", folder);
    if (const int16_t result = folder->LoadSettingsFile(path.DataBOM(), *settings)) {
        // One broken file hides none of the others.
        ULogFailure("coloration settings file skipped: " + path.Data(NString::kEncodingUTF8), result);
        return 0;
    }
    // Up to here the unique_ptr frees a record that fails to load. After release the pointer in
    // the list is the only one left to delete it by.
    CColorationSettings* kept = settings.release();
    folder->_list->AddItems(&kept, 1);
    return 0;
}

void CColorationSettingsFolder::SetFolder(const std::string& folder)
{
    ClearList();
    _folder = pathOf(folder);
    if (folder.empty())
        return;
    // The object travels through the walk as the data pointer, which _visit casts back to reach
    // the list.
    NDirectoryIterator walk(&CColorationSettingsFolder::_visit, false);
    // The settings read before a file that is no settings file stay listed.
    if (const int32_t result = walk.Iterate(NFile(_folder), true, this, -1))
        ULogFailure("coloration settings folder read only in part: " + folder, int(result));
}

std::string CColorationSettingsFolder::GetFolder() const
{
    return _folder.DataBOM();
}

int CColorationSettingsFolder::CountSettings()
{
    return _list->CountItems();
}

CColorationSettings* CColorationSettingsFolder::GetSettings(int index)
{
    CColorationSettings* settings = nullptr;
    // An index that GetItem refuses gives null, so callers must test the result.
    return _list->GetItem(index, &settings) ? settings : nullptr;
}

void CColorationSettingsFolder::ClearList()
{
    for (int i = 0, n = _list->CountItems(); i < n; ++i)
        delete GetSettings(i);
    _list->Empty();
}
