// The print schemes of a folder behind three C functions, for callers
// outside the image framework: a handle owns a CRipSettingsFolder and reads
// a folder again only when it changes.
#pragma once

#include "CRipSettingsFolder.h"
#include "NPath.h"
#include "QelExport.h"

#include <memory>

class WRipSettings {
public:
    WRipSettings();
    virtual ~WRipSettings();
    WRipSettings(const WRipSettings&) = delete;
    WRipSettings& operator=(const WRipSettings&) = delete;

    // Reads the folder unless it is the one last read. 0.
    virtual int Load(const char* folder);
    // Makes the folder object (an empty one) when none is held.
    virtual void InitRipSettings();
    // Deletes the folder object; the next Load makes a new one.
    virtual void DisposeRipSettings();
    // Null after DisposeRipSettings.
    CRipSettingsFolder* GetSettings() { return _settings.get(); }

private:
    NPath _lastFolder;
    std::unique_ptr<CRipSettingsFolder> _settings;
};

extern "C" {

QEL_VIPS_API void* qel_InitRipSettings();
// 0; -1 for no handle.
QEL_VIPS_API int qel_LoadRipSettings(void* handle, const char* folder);
// Null is ignored. 0.
QEL_VIPS_API int qel_EndRipSettings(void* handle);

} // extern "C"
