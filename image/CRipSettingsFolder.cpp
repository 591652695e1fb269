#include "CRipSettingsFolder.h"

#include "CList.h"
#include "CNewDataController.h"
#include "CStRipSettingsList.h"
#include "NFile.h"
#include "UXmlRipSettings.h"
#include "ULogFailure.h"

#include <memory>

CRipSettingsFolder::CRipSettingsFolder(const char* folder)
{
    _memory = new CNewDataController();
    _list = new CList(_memory, sizeof(CRipSettings*));
    SetFolder(folder, nullptr);
}

CRipSettingsFolder::~CRipSettingsFolder()
{
    ClearList();
    delete _list;
    delete _memory;
}

int16_t CRipSettingsFolder::LoadSettingsFile(NFile& file, CRipSettings& settings)
{
    return UXmlRipSettings::LoadSetting(settings, file);
}

int16_t CRipSettingsFolder::SaveSettingsFile(NFile& file, const CRipSettings& settings)
{
    return UXmlRipSettings::SaveSetting(settings, file);
}

int16_t CRipSettingsFolder::SaveSettingsToFolder(const CRipSettings& settings)
{
    std::string name;
    settings.GetName(name);
    NPath fileName = NPath::FileNameFromText(NString(name));
    fileName.Convert(NString::kEncodingUTF8);
    NFile file(NPath(_folder, fileName.Data() + ".xml"));
    return SaveSettingsFile(file, settings);
}

void CRipSettingsFolder::SetFolder(const char* folder, const CRipSettings* templ)
{
    ClearList();
    _folder = NPath(folder);
    if (_folder.Empty())
        return;
    _template = templ;
    NDirectoryIterator walk(&CRipSettingsFolder::_fileStep, false);
    walk.Iterate(NFile(_folder), true, this, -1);
    _template = nullptr;
}

int32_t CRipSettingsFolder::_fileStep(const NFile& entry, void* data)
{
    auto* self = static_cast<CRipSettingsFolder*>(data);
    try {
        NString extension = entry.Path().GetExtension();
        extension.Lowercase();
        if (!(extension == "xml"))
            return 0;
        auto settings = self->_template ? std::make_unique<CRipSettings>("", *self->_template, self)
                                        : std::make_unique<CRipSettings>("", self);
        NFile file(entry);
        if (self->LoadSettingsFile(file, *settings) != 0 || settings->RetainProfile() != 0)
            return 0;
        CRipSettings* item = settings.get();
        if (self->_list->AddItems(&item, 1) >= 0)
            settings.release();
    } catch (const std::exception& e) {
        // A file that cannot be read is left out; the walk goes on.
        ULogFailure("RIP settings file left out", e);
    }
    return 0;
}

bool CRipSettingsFolder::GetFolder(std::string& out) const
{
    out = _folder.DataBOM(NString::kEncodingUTF8);
    return true;
}

int CRipSettingsFolder::CountSettings()
{
    return _list->CountItems();
}

CRipSettings* CRipSettingsFolder::GetSettings(int index)
{
    CRipSettings* settings = nullptr;
    return _list->GetItem(index, &settings) ? settings : nullptr;
}

CRipSettings* CRipSettingsFolder::SearchByName(const char* name, bool withGenerics)
{
    const NString wanted(name);
    auto matches = [&](CRipSettings* settings) {
        std::string text;
        return settings && settings->GetName(text) && NString(text).CompareNoCase(wanted) == 0;
    };
    if (withGenerics) {
        if (matches(CStRipSettingsList::GenericRGB()))
            return CStRipSettingsList::GenericRGB();
        if (matches(CStRipSettingsList::GenericCMYK()))
            return CStRipSettingsList::GenericCMYK();
    }
    for (int i = 0; i < CountSettings(); ++i)
        if (CRipSettings* settings = GetSettings(i); matches(settings))
            return settings;
    return nullptr;
}

void CRipSettingsFolder::ClearList()
{
    for (int i = 0; i < CountSettings(); ++i)
        delete GetSettings(i);
    _list->RemoveItemsAt(0, _list->CountItems());
}
