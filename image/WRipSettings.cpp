/*
 * Keeps the settings of one folder behind a C handle: the init call makes the owner, each load
 * call goes on to Load, and the end call deletes it, after which the handle must not be used.
 */
#include "WRipSettings.h"

WRipSettings::WRipSettings()
{
    InitRipSettings();
}

WRipSettings::~WRipSettings() = default;

void WRipSettings::InitRipSettings()
{
    if (!_settings)
        _settings = std::make_unique<CRipSettingsFolder>("");
}

void WRipSettings::DisposeRipSettings()
{
    _settings.reset();
    _lastFolder = NPath();
}

int WRipSettings::Load(const char* folder)
{
    const NPath path{NString(folder)};
    // A dispose also clears _lastFolder, so _settings is tested too: an empty name could otherwise
    // match and leave no object.
    if (_settings && path == _lastFolder)
        return 0;
    InitRipSettings();
    _lastFolder = path;
    NPath utf8 = path;
    utf8.Convert(NString::kEncodingUTF8);
    _settings->SetFolder(utf8.DataBOM(NString::kEncodingUTF8).c_str(), nullptr);
    return 0;
}

extern "C" {

void* qel_InitRipSettings()
{
    try {
        return new WRipSettings();
    } catch (...) {
        return nullptr;
    }
}

int qel_LoadRipSettings(void* handle, const char* folder)
{
    if (!handle)
        return -1;
    return static_cast<WRipSettings*>(handle)->Load(folder);
}

int qel_EndRipSettings(void* handle)
{
    delete static_cast<WRipSettings*>(handle);
    return 0;
}

} // extern "C"
