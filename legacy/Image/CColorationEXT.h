#pragma once

#include "CColorationItemEXT.h"
#include "CList.h"
#include "CProfileInfo.h"
#include "CProofingInfo.h"
#include "NPath.h"
#include "QelFolders.h"
#include "qelTypes.h"

#include <cstdint>
#include <string>

// The newer settings of one coloration of the older model: its name
// (length-prefixed, up to 32 characters), colour-profile and proofing
// information, the relative-path folders, a password (up to 32 characters)
// and the ink setting (enable flag and the print scheme's name, up to 63
// characters). As a list of pointers it owns item extensions of its own.
class CColorationEXT : public CList {
public:
    static constexpr uint32_t kClassID = qelfolders::FourCC('C', 'l', 'x', 'o');

    CColorationEXT(CMemoryController* controller, void* owner, int16_t colorSpace, const char* profile,
                   const NPath* relativePath, const NPath* oldRelativePath);
    CColorationEXT(CColorationEXT& source, void* owner);
    ~CColorationEXT() override;

    CColorationEXT& operator=(CColorationEXT& source);
    bool operator==(CColorationEXT& other);

    uint32_t GetClassID() const { return kClassID; }
    void* GetSuper() const { return _owner; }
    std::string GetRelativePath() const { return _relativePath.DataBOM(); }
    const NPath& GetOldRelativePath() const { return _oldRelativePath; }

    CColorationItemEXT* GetColorationItemFromChannelNo(int16_t channelNo);
    // A copy of the source owned by this extension, or for null a new one
    // (channel 0, no name) with this extension's folders.
    CColorationItemEXT* NewItem(CColorationItemEXT* source);
    void DisposeItem(CColorationItemEXT* item);
    void DisposeAllItems();
    CColorationItemEXT* ItemAt(int index);

    void GetName(unsigned char* destination) const;
    void SetName(const unsigned char* name);
    void GetPassword(char* destination, long length) const;
    // A password of more than 32 characters is not stored.
    void SetPassword(const char* password);
    void ClearPassword() { _password[0] = 0; }

    int16_t GetColorSpace() const { return _profile->GetColorSpace(); }
    void GetColorProfileName(char* destination, long length) const;
    int32_t GetColorProfileIntent() const { return _profile->GetRenderingIntent(); }
    void SetColorProfileIntent(long intent) { _profile->SetRenderingIntent(static_cast<int32_t>(intent)); }
    int8_t GetColorProfileBlackPointCompensation() const { return _profile->GetBlackPointCompensation(); }
    void SetColorProfileBlackPointCompensation(bool on) { _profile->SetBlackPointCompensation(on ? 1 : 0); }
    bool GetPreserveColors() const { return _profile->GetPreserveColors() != 0; }
    void SetPreserveColors(bool preserve) { _profile->SetPreserveColors(preserve ? 1 : 0); }
    void SetColorSpace(int16_t space, const char* profile, uint8_t preserve, int16_t intent,
                       int8_t blackPoint);
    CProfileInfo* GetProfileInfo() { return _profile; }
    CProofingInfo* GetProofingInfo() { return _proofing; }

    int32_t GetProofingIntent() const { return _proofing->GetRenderingIntent(); }
    void SetProofingIntent(int32_t intent) { _proofing->SetRenderingIntent(intent); }
    int8_t GetProofingBlackPointCompensation() const { return _proofing->GetBlackPointCompensation(); }
    void SetProofingBlackPointCompensation(int8_t value) { _proofing->SetBlackPointCompensation(value); }
    void GetProofingProfileName(char* destination, long length) const;
    void SetProofingProfileName(const char* name) { _proofing->SetProfileName(name); }
    int8_t GetProofingSimulationWhitePaper() const { return _proofing->GetWhitePaper(); }
    void SetProofingSimulationWhitePaper(int8_t value) { _proofing->SetWhitePaper(value); }
    int8_t GetProofingSimulationBlackInk() const { return _proofing->GetBlackInk(); }
    void SetProofingSimulationBlackInk(int8_t value) { _proofing->SetBlackInk(value); }
    bool GetShowSoftProof() const { return _proofing->GetShow() != 0; }
    void SetShowSoftProof(bool show) { _proofing->Show(show); }
    void SetColorGammut(uint8_t red, uint8_t green, uint8_t blue)
    {
        const uint8_t color[3] = {red, green, blue};
        _proofing->SetColorGammut(color);
    }
    void GetColorGammut(uint8_t* red, uint8_t* green, uint8_t* blue) const
    {
        uint8_t color[3];
        _proofing->GetColorGammut(color);
        *red = color[0];
        *green = color[1];
        *blue = color[2];
    }
    void SetShowColorGammut(bool show) { _proofing->SetShowGammut(show); }
    bool GetShowColorGammut() const { return _proofing->GetShowGammut() != 0; }

    uint8_t IsInkEnable() const { return _inkEnable; }
    void SetInkEnable(uint8_t enable) { _inkEnable = enable; }
    // 1 and a copy under the length rule, else 0.
    int16_t GetInkSettingName(char* destination, long length) const;
    // 1 for a name of fewer than 64 characters, else 0 and nothing stored.
    int16_t SetInkSettingName(const char* name);
    int16_t ClearInkSettingName();
    // The ink colours of the print scheme named by the ink setting (any
    // case), found in the process-wide print-scheme list, the generic RGB
    // and CMYK schemes first; null while ink is off, the name is empty, no
    // list exists or it holds no such scheme. The table stays the list's.
    qelTypes::TRipInkColors* GetInkColorsAddr();

    int32_t GetStreamVersion() const { return _streamVersion; }
    // The extension's stream of version 0x10000 with its item extensions.
    // The reader takes the stream's length and answers -36 for a count or
    // fixed field past its end; it also reads streams whose item extensions
    // were written 1905 bytes apart.
    uint32_t GetStreamSize() override;
    int16_t SaveToStream(char* buffer) override;
    int16_t LoadFromStream(const char* buffer, long length) override;

    void InitColorationEXT(void* owner, int16_t colorSpace, const char* profile, const NPath* relativePath,
                           const NPath* oldRelativePath);
    void DisposeColorationEXT();
    void CopyColorationEXT(CColorationEXT& source);
    bool CompColorationEXT(CColorationEXT& other);

private:
    void* _owner = nullptr;
    unsigned char _name[33] = {};
    CProfileInfo* _profile = nullptr;
    CProofingInfo* _proofing = nullptr;
    NPath _relativePath;
    NPath _oldRelativePath;
    char _password[33] = {};
    uint8_t _inkEnable = 0;
    char _inkSettingName[64] = {};
    int32_t _streamVersion = 0x10000;
};
