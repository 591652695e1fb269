#pragma once

// The older form of a coloration's settings: a fixed record of the
// predominances (0 to 255; a dark predominance of 255 marks it unset and
// reads as 102), dark mode, support density, maximum ink (percent x 10 over
// all inks), simulation type, location, profile and proofing settings and
// the ink setting, applied to and compared with an older-model coloration.
//
// Texts: the name holds at most 255 bytes and the ink setting name 63, each
// zero-terminated; whatever comes from a stream, a container or a file is
// copied bounded and always terminated. A longer name is cut at the last
// whole UTF-8 character that fits (byte by byte for text that is not UTF-8).
//
// Stream form (big-endian, 1308 bytes plus the two info records): version
// 0x00010000, name (256), back, fore and dark predominance, support density,
// maximum ink, simulation type (4 each), the profile info record, the
// proofing info record, location (4), ink enable (1), ink setting name (64),
// 955 zero bytes. The dark mode is not in the stream.
//
// Container form: items of id 0 holding decimal or plain text with a
// terminating zero: 'name', 'bkPr', 'frPr', 'dkPr', 'dkMd', 'spDn', 'mxIk',
// 'smMd', the profile and proofing info's own items, 'cloc', 'inkE', 'inkN'.

#include "QelFolders.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class CColoration;
class CDataContainer;
class CProfileInfo;
class CProofingInfo;

class CColorationSettings {
public:
    static constexpr uint32_t kClassID = qelfolders::FourCC('C', 'o', 'S', 'e');
    static constexpr uint32_t kStreamVersion = 0x00010000;
    static constexpr size_t kNameSize = 256;
    static constexpr size_t kInkNameSize = 64;
    static constexpr uint32_t kFixedStreamSize = 1308;
    static constexpr int32_t kUnsetDark = 255;
    static constexpr int32_t kDefaultDark = 102;
    // A stream shorter than its record.
    static constexpr int16_t kErrShortStream = -39;

    CColorationSettings(const char* name, void* owner);
    // The other's values under the given name.
    CColorationSettings(const char* name, CColorationSettings& other, void* owner);
    virtual ~CColorationSettings();
    CColorationSettings(const CColorationSettings&) = delete;

    virtual uint32_t GetClassID() const { return kClassID; }
    virtual void* GetSuper() const { return _owner; }
    virtual CColorationSettings& operator=(const CColorationSettings& other);
    virtual CColorationSettings& operator=(CColoration& coloration);
    virtual bool operator==(const CColorationSettings& other) const;
    virtual bool operator==(CColoration& coloration) const;

    virtual uint32_t GetStreamSize() const;
    // The destination holds GetStreamSize bytes. 0.
    virtual int16_t SaveToStream(char* destination) const;
    // Reads GetStreamSize bytes: the proofing info's result, or
    // kErrShortStream, the record unchanged, for fewer bytes.
    virtual int16_t LoadFromStream(const char* source, long length);
    virtual int16_t GetSettingsAsContainer(CDataContainer& container) const;
    // A missing item leaves its field. 0.
    virtual int16_t SetSettingsFromContainer(CDataContainer& container);
    // Converts the coloration to the record's profile (or, with ink, to the
    // print scheme's) and gives it the record's values.
    virtual void FillColoration(CColoration& coloration);
    // Initial values, empty name, the same owner.
    virtual void Reset();

    // True when the name and its zero fit in the buffer.
    virtual bool GetName(char* buffer, size_t size) const;
    virtual void SetName(const char* name);
    virtual int32_t GetBackPredominance() const { return _backPredominance; }
    virtual void SetBackPredominance(int32_t value) { _backPredominance = value; }
    virtual int32_t GetForePredominance() const { return _forePredominance; }
    virtual void SetForePredominance(int32_t value) { _forePredominance = value; }
    // A stored 255 reads as 102 and is kept so.
    virtual int32_t GetDarkPredominance();
    // 255 is stored as 254.
    virtual void SetDarkPredominance(int32_t value);
    virtual int32_t GetDarkMode() const { return _darkMode; }
    virtual void SetDarkMode(int32_t value) { _darkMode = value; }
    virtual int32_t GetSupportDensity() const { return _supportDensity; }
    virtual void SetSupportDensity(int32_t value) { _supportDensity = value; }
    virtual int32_t GetMaxInk() const { return _maxInk; }
    virtual void SetMaxInk(int32_t value) { _maxInk = value; }
    virtual int32_t GetSimulationType() const { return _simulationType; }
    virtual void SetSimulationType(int32_t value) { _simulationType = value; }
    virtual CProfileInfo* GetProfileInfo() const { return _profile.get(); }
    virtual CProofingInfo* GetProofingInfo() const { return _proofing.get(); }
    virtual int32_t GetColorationLocation() const { return _location; }
    virtual void SetColorationLocation(int32_t value) { _location = value; }
    virtual uint8_t IsInkEnable() const { return _inkEnable; }
    virtual void SetInkEnable(uint8_t enable) { _inkEnable = enable; }
    virtual bool GetInkSettingName(char* buffer, size_t size) const;
    // False, nothing changed, for a text of 64 bytes or more.
    virtual bool SetInkSettingName(const char* name);
    virtual bool ClearInkSettingName();

    virtual void Init(const char* name, void* owner);
    virtual void Dispose();
    virtual void Copy(const CColorationSettings& other);
    virtual void Copy(CColoration& coloration);
    virtual bool Comp(const CColorationSettings& other) const;
    virtual bool Comp(CColoration& coloration) const;

    int32_t GetStreamVersion() const { return _streamVersion; }

private:
    void* _owner = nullptr;
    char _name[kNameSize] = {};
    int32_t _backPredominance = 255;
    int32_t _forePredominance = 255;
    int32_t _darkPredominance = kDefaultDark;
    int32_t _darkMode = 0;
    int32_t _supportDensity = 255;
    int32_t _maxInk = 2295;
    int32_t _simulationType = 0;
    std::unique_ptr<CProfileInfo> _profile;
    std::unique_ptr<CProofingInfo> _proofing;
    int32_t _location = 0;
    uint8_t _inkEnable = 0;
    char _inkName[kInkNameSize] = {};
    int32_t _streamVersion = 0;
};
