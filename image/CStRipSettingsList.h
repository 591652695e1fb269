// The process-wide list of print schemes: the generic RGB and CMYK schemes,
// the local schemes of the local settings file and the schemes of the RIP
// settings folder. Every instance shares them, reference counted: the first
// instance makes the folder (empty) and the generic schemes, the last one
// frees everything. Not guarded: one thread at a time.
//
// The local settings file lies beside the RIP settings folder:
// "TvexLocalHostRipSetting.xml" in the folder's parent. When missing it is
// made, holding "Local settings" and "Tarvena settings", never writable by
// other users.
#pragma once

#include "CRipSettings.h"
#include "CRipSettingsFolder.h"
#include "UXmlRipSettings.h"

#include <string>

class CStRipSettingsList {
public:
    CStRipSettingsList();
    virtual ~CStRipSettingsList();
    CStRipSettingsList(const CStRipSettingsList&) = delete;
    CStRipSettingsList& operator=(const CStRipSettingsList&) = delete;

    // The local settings file of a RIP settings folder, UTF-8 led by the mark.
    static std::string PathLocalSettings(const char* folder);
    // With reloadLocal the local schemes are read again from the local
    // settings file (made when missing); one local scheme always exists
    // afterwards. Then the folder's schemes load, each a copy of the first
    // local scheme before its file is read. Nothing without an instance.
    static void SetFolder(const char* folder, bool reloadLocal);

    static int CountLocalSettings() { return int(mLocalSettings.size()); }
    // Null for an empty name or none of that name (any case).
    static CRipSettings* GetLocalSettings(const char* name);
    static CRipSettings* GetLocalSettings(int index);

    // Null without an instance.
    static CRipSettingsFolder* Settings() { return mSettings; }
    static CRipSettings* GenericRGB() { return mGenericRGB; }
    static CRipSettings* GenericCMYK() { return mGenericCMYK; }
    static int RefCount() { return mRefCount; }

private:
    static int mRefCount;
    static CRipSettingsFolder* mSettings;
    static CRipSettings* mGenericRGB;
    static CRipSettings* mGenericCMYK;
    static TRipSettingsList mLocalSettings;
};
