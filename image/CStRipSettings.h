// The process-wide registry of print schemes as ink schemes: the generic RGB
// and CMYK schemes, the schemes of the RIP settings folder (followed by
// copies of the two generic ones) and the local schemes of the local
// settings file beside that folder ("TvexLocalHostRipSetting.xml" in its
// parent, made with "Local settings" and "Tarvena settings" when missing,
// never writable by other users). Every instance shares them, reference
// counted. Not guarded: one thread at a time.
#pragma once

#include "NInkScheme.h"
#include "NInkSchemeFolder.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class NFile;

class CStRipSettings {
public:
    using TSchemeList = std::vector<std::unique_ptr<NInkScheme>>;

    CStRipSettings();
    virtual ~CStRipSettings();
    CStRipSettings(const CStRipSettings&) = delete;
    CStRipSettings& operator=(const CStRipSettings&) = delete;

    // Reloads the folder's schemes; their output profiles join the profile
    // list. Nothing without an instance.
    static void SetFolder(const std::string& folder);
    // Reloads the local schemes from the local settings file of the folder,
    // making the file when missing; one local scheme always exists afterwards.
    static void SetLocalFolder(const std::string& folder);
    // UTF-8 led by the mark.
    static std::string PathLocalSettings(const std::string& folder);
    static int CountLocalSettings() { return int(mLocalSettings.size()); }
    // An empty name gives the first local scheme; null when none matches
    // (any case).
    static NInkScheme* GetLocalSettings(const std::string& name);
    static NInkScheme* GetLocalSettings(int index);
    // The folder takes the scheme over; it is deleted when no folder exists.
    static void AppendSettings(NInkScheme* scheme);

    // Null without an instance.
    static NInkSchemeFolder* Settings() { return mSettings; }
    // The built-in generic RGB and CMYK ink schemes.
    static NInkScheme* GenericRGB() { return mGenericRGB; }
    static NInkScheme* GenericCMYK() { return mGenericCMYK; }
    static int RefCount() { return mRefCount; }

    // 0, -43 when the file cannot be read or written, -36 otherwise.
    static int16_t _loadLocalSettings(TSchemeList& list, NFile& file);
    static int16_t _saveLocalSettings(const TSchemeList& list, NFile& file);

private:
    static int mRefCount;
    static NInkScheme* mGenericRGB;
    static NInkScheme* mGenericCMYK;
    static NInkSchemeFolder* mSettings;
    static TSchemeList mLocalSettings;
};
