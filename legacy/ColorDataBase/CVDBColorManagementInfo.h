#pragma once

// The colour-management settings of an open colour library: the
// description of its embedded profile, its profile and proofing settings
// (owned), whether the profile is the working profile, and the ink setting
// (an ink scheme of the RIP settings, by a name of at most 63 characters)
// with its enable flag and, filled on demand, the scheme's ink colours.
//
// The library panels make one per open library, hand it to the database as
// its extra pointer and delete it when the library closes. Longer ink-setting
// names are refused and leave the name as it was (empty, with the flag off,
// at construction). Host thread only.

#include "TProfileDesc.h"
#include "qelTypes.h"

#include <cstdint>

class CMemoryController;
class CProfileInfo;
class CProofingInfo;

class CVDBColorManagementInfo {
public:
    static constexpr int kInkSettingNameSize = 64;

    CVDBColorManagementInfo(CMemoryController* memory, char* owner, unsigned char isWorkingProfile,
                            const TProfileDesc* embeddedProfile, const CProfileInfo* profileInfo,
                            const CProofingInfo* proofingInfo, unsigned char inkEnable,
                            const char* inkSettingName);
    // Copies the other's profile description, profile and proofing settings;
    // the flags start cleared and the ink-setting name empty.
    CVDBColorManagementInfo(CMemoryController* memory, char* owner, const CVDBColorManagementInfo& other);
    virtual ~CVDBColorManagementInfo();
    CVDBColorManagementInfo(const CVDBColorManagementInfo&) = delete;
    CVDBColorManagementInfo& operator=(const CVDBColorManagementInfo&) = delete;

    virtual TProfileDesc* GetEmbededProfileDesc();
    virtual CProfileInfo* GetProfileInfoPtr();
    virtual CProofingInfo* GetProofingInfoPtr();
    virtual void SetEmbedProfileInfo(const TProfileDesc& description);
    virtual void SetProfileInfo(const CProfileInfo& info);
    virtual void SetProofingInfo(const CProofingInfo& info);
    virtual const char* GetInkSettingName() const;
    // The ink colours of the enabled ink setting, refreshed on each call;
    // null when the flag is off, the name empty, or no scheme matches.
    virtual qelTypes::TRipInkColors* GetInkColorsAddr();
    virtual void ClearInkSettingName();
    virtual void SetInkSettingName(const char* name);
    virtual unsigned char IsInkEnable() const;
    virtual void SetInkEnable(unsigned char enable);
    virtual unsigned char IsWorkingProfile() const;
    virtual void SetIsWorkingProfile(unsigned char isWorking);

private:
    [[maybe_unused]] CMemoryController* _memory; // kept for the callers, not used here
    char* _owner;
    TProfileDesc _embeddedProfile;
    unsigned char _isWorkingProfile = 0;
    CProfileInfo* _profileInfo = nullptr;
    CProofingInfo* _proofingInfo = nullptr;
    unsigned char _inkEnable = 0;
    char _inkSettingName[kInkSettingNameSize] = {};
    qelTypes::TRipInkColors _inkColors = {};
};
