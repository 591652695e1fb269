#include "NColorationSettingsFolder.h"

#include "NFile.h"
#include "ULogFailure.h"

#include <filesystem>
#include <memory>

NIMPLEMENT_DYNAMIC(NColorationSettingsFolder, NBaseObject)

NColorationSettingsFolder::NColorationSettingsFolder(const std::string& folder,
                                                     const std::string& defaultFile, void* parent)
    : _default(new NColorationSettings(0, this)), _parent(parent)
{
    try {
        _defaultPath = NPath(defaultFile);
        if (!defaultFile.empty() && NFile(defaultFile).Exists()) {
            // The reader takes the file system's bytes: UTF-8 without the mark.
            const int32_t result =
                _default->Load(_defaultPath.Data(NString::kEncodingUTF8), nullptr, nullptr, 0);
            if (result != 0)
                ULogFailure("default coloration settings not read, defaults kept: " + defaultFile, result);
        }
        SetFolder(folder);
    } catch (const std::exception& e) {
        ULogFailure("coloration settings folder read in part", e);
    }
}

NColorationSettingsFolder::~NColorationSettingsFolder()
{
    Clear();
    delete _default;
}

void NColorationSettingsFolder::Clear()
{
    for (NColorationSettings* settings : _list)
        delete settings;
    _list.clear();
}

void NColorationSettingsFolder::SetFolder(const std::string& folder)
{
    Clear();
    _folder = NPath(folder);
    if (folder.empty())
        return;
    NPath utf8 = _folder;
    utf8.Convert(NString::kEncodingUTF8);
    NDirectoryIterator walk(&NColorationSettingsFolder::_fileStep, false);
    walk.Iterate(NFile(utf8), true, this, -1);
}

int32_t NColorationSettingsFolder::_fileStep(const NFile& entry, void* data)
{
    auto* self = static_cast<NColorationSettingsFolder*>(data);
    if (entry.Path().GetExtension().CompareNoCase("xml") != 0)
        return 0;
    auto settings = std::make_unique<NColorationSettings>(0, self);
    const std::string path = entry.Path().Data(NString::kEncodingUTF8);
    const int32_t result = settings->Load(path, nullptr, nullptr, 0);
    if (result != 0) {
        // One broken file hides none of the others.
        ULogFailure("coloration settings file skipped: " + path, result);
        return 0;
    }
    self->_list.push_back(settings.release());
    return 0;
}

std::string NColorationSettingsFolder::Folder() const
{
    return _folder.Empty() ? std::string() : _folder.DataBOM(NString::kEncodingUTF8);
}

void NColorationSettingsFolder::PushBack(NColorationSettings* settings)
{
    if (settings)
        _list.push_back(settings);
}

NColorationSettings* NColorationSettingsFolder::GetAt(size_t index) const
{
    return index < _list.size() ? _list[index] : nullptr;
}

NColorationSettings NColorationSettingsFolder::operator[](size_t index) const
{
    if (const NColorationSettings* settings = GetAt(index))
        return NColorationSettings(*settings, nullptr);
    return NColorationSettings(0, nullptr);
}

int32_t NColorationSettingsFolder::SaveDefaultSettings()
{
    if (_defaultPath.Empty())
        return 0;
    return _default->Save(_defaultPath.Data(NString::kEncodingUTF8));
}

bool NColorationSettingsFolder::SettingsFile(const NString& name, std::string& path) const
{
    return SettingsFileIn(_folder, name, path);
}

bool NColorationSettingsFolder::SettingsFileIn(const NPath& folder, const NString& name, std::string& path)
{
    if (folder.Empty())
        return false;
    std::string file = NPath::FileNameFromText(name).Data(NString::kEncodingUTF8);
    for (char& c : file)
        if (c == '\0')
            c = '_';
    // A leading dot would hide the file or, with a second one, climb out.
    file.erase(0, file.find_first_not_of('.'));
    if (file.empty())
        return false;
    if (const size_t dot = file.rfind('.'); dot != std::string::npos)
        file.erase(dot);
    file += ".xml";

    std::filesystem::path base =
        std::filesystem::path(folder.Data(NString::kEncodingUTF8)).lexically_normal();
    if (!base.has_filename())
        base = base.parent_path();
    const std::filesystem::path joined = (base / file).lexically_normal();
    if (joined.parent_path() != base || joined.filename() != file)
        return false;
    path = joined.string();
    return true;
}

int32_t NColorationSettingsFolder::SaveSettingsToFolder(NColorationSettings* settings)
{
    if (!settings)
        return NColorationSettings::kErrException;
    NString name;
    settings->AttributeForKey("Name", name);
    std::string path;
    if (!SettingsFile(name, path)) {
        ULogFailure("coloration settings not saved, their name makes no file name: " + name.Data(),
                    int(NColorationSettings::kErrFile));
        return NColorationSettings::kErrFile;
    }
    return settings->Save(path);
}
