#include "CRipSettingsFolder.h"

#include "CList.h"
#include "CNewDataController.h"
#include "CStRipSettingsList.h"
#include "NFile.h"
#include "QelFolderWalk.h"
#include "UXmlRipSettings.h"
#include "ULogFailure.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

// The most bytes a settings file is read to: far more than any.
constexpr uint64_t kMaxSettingsBytes = uint64_t(16) << 20;

} // namespace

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
    qelfolders::TFolderWalk walk;
    walk.wanted = [](const std::string& name) {
        return NPath(name, NString::kEncodingUTF8).GetExtension().CompareNoCase("xml") == 0;
    };
    walk.read = [this](const std::string& path, const qelfolders::TReadFile& file) {
        std::string bytes;
        if (const int error = file.ReadAll(bytes, kMaxSettingsBytes))
            ULogFailure("RIP settings file left out " + path,
                        std::runtime_error(error == EFBIG ? "it holds more than " +
                                                                std::to_string(kMaxSettingsBytes) + " bytes"
                                                          : std::string(std::strerror(error))));
        else
            _readFile(path, bytes);
    };
    walk.skipped = [](const std::string& path, const std::string& why) {
        ULogFailure("RIP settings file left out " + path, std::runtime_error(why));
    };
    // The links of the folder's own path are resolved once, as a file's
    // are; none below it is followed.
    const std::string root = qelfolders::CanonicalPath(_folder.Absolute().Data(NString::kEncodingUTF8));
    std::string reason;
    if (qelfolders::WalkFolderWithoutLinks(root, walk, reason) != 0)
        ULogFailure("RIP settings folder not walked " + root, std::runtime_error(reason));
    _template = nullptr;
}

void CRipSettingsFolder::_readFile(const std::string& path, const std::string& bytes)
{
    try {
        auto settings = _template ? std::make_unique<CRipSettings>("", *_template, this)
                                  : std::make_unique<CRipSettings>("", this);
        std::istringstream input(bytes);
        if (UXmlRipSettings::LoadSetting(*settings, input, NPath(path, NString::kEncodingUTF8)) != 0 ||
            settings->RetainProfile() != 0)
            return;
        CRipSettings* item = settings.get();
        if (_list->AddItems(&item, 1) >= 0)
            settings.release();
    } catch (const std::exception& e) {
        // A file that cannot be read is left out; the walk goes on.
        ULogFailure("RIP settings file left out " + path, e);
    }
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
