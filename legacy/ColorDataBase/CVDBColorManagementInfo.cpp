#include "CVDBColorManagementInfo.h"

#include "CProfileInfo.h"
#include "CProofingInfo.h"
#include "CStRipSettings.h"
#include "NInkScheme.h"
#include "NInkSchemeFolder.h"

#include <cstring>

CVDBColorManagementInfo::CVDBColorManagementInfo(CMemoryController* memory, char* owner,
                                                 unsigned char isWorkingProfile,
                                                 const TProfileDesc* embeddedProfile,
                                                 const CProfileInfo* profileInfo,
                                                 const CProofingInfo* proofingInfo, unsigned char inkEnable,
                                                 const char* inkSettingName)
    : _memory(memory), _owner(owner), _isWorkingProfile(isWorkingProfile)
{
    _profileInfo = new CProfileInfo(_owner);
    _proofingInfo = new CProofingInfo(_owner);
    if (embeddedProfile)
        _embeddedProfile = *embeddedProfile;
    if (profileInfo)
        *_profileInfo = *profileInfo;
    if (proofingInfo)
        *_proofingInfo = *proofingInfo;
    if (inkSettingName && std::strlen(inkSettingName) < kInkSettingNameSize) {
        std::strcpy(_inkSettingName, inkSettingName);
        _inkEnable = inkEnable;
    }
}

CVDBColorManagementInfo::CVDBColorManagementInfo(CMemoryController* memory, char* owner,
                                                 const CVDBColorManagementInfo& other)
    : _memory(memory), _owner(owner), _embeddedProfile(other._embeddedProfile)
{
    _profileInfo = new CProfileInfo(*other._profileInfo, _owner);
    _proofingInfo = new CProofingInfo(*other._proofingInfo, _owner);
}

CVDBColorManagementInfo::~CVDBColorManagementInfo()
{
    delete _profileInfo;
    delete _proofingInfo;
}

TProfileDesc* CVDBColorManagementInfo::GetEmbededProfileDesc()
{
    return &_embeddedProfile;
}

CProfileInfo* CVDBColorManagementInfo::GetProfileInfoPtr()
{
    return _profileInfo;
}

CProofingInfo* CVDBColorManagementInfo::GetProofingInfoPtr()
{
    return _proofingInfo;
}

void CVDBColorManagementInfo::SetEmbedProfileInfo(const TProfileDesc& description)
{
    _embeddedProfile = description;
    _profileInfo->SetColorSpace(description.colorSpace);
    _profileInfo->SetProfileName(description.name);
}

void CVDBColorManagementInfo::SetProfileInfo(const CProfileInfo& info)
{
    // The settings classes report nothing and throw nothing while they copy.
    *_profileInfo = info;
}

void CVDBColorManagementInfo::SetProofingInfo(const CProofingInfo& info)
{
    *_proofingInfo = info;
}

const char* CVDBColorManagementInfo::GetInkSettingName() const
{
    return _inkSettingName;
}

qelTypes::TRipInkColors* CVDBColorManagementInfo::GetInkColorsAddr()
{
    if (!_inkEnable || !_inkSettingName[0])
        return nullptr;
    NInkSchemeFolder* folder = CStRipSettings::Settings();
    if (!folder)
        return nullptr;
    NInkScheme* scheme = folder->GetAsName(_inkSettingName);
    if (!scheme)
        return nullptr;
    scheme->InkColors(&_inkColors);
    return &_inkColors;
}

void CVDBColorManagementInfo::ClearInkSettingName()
{
    _inkSettingName[0] = 0;
}

void CVDBColorManagementInfo::SetInkSettingName(const char* name)
{
    if (name && std::strlen(name) < kInkSettingNameSize)
        std::strcpy(_inkSettingName, name);
}

unsigned char CVDBColorManagementInfo::IsInkEnable() const
{
    return _inkEnable;
}

void CVDBColorManagementInfo::SetInkEnable(unsigned char enable)
{
    _inkEnable = enable;
}

unsigned char CVDBColorManagementInfo::IsWorkingProfile() const
{
    return _isWorkingProfile;
}

void CVDBColorManagementInfo::SetIsWorkingProfile(unsigned char isWorking)
{
    _isWorkingProfile = isWorking;
}
