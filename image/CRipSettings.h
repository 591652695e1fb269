// One print scheme (RIP settings) in memory: its name, output profile, ink
// table, the colour engine's configuration, the working paths and the
// processing and output options. Read from and written to XML by
// UXmlRipSettings; kept in lists by CRipSettingsFolder and
// CStRipSettingsList.
//
// Texts are taken as NString text (UTF-8 when led by the byte-order mark)
// and handed out as UTF-8 led by the mark. The output texts are
// zero-terminated fields of 16, 16 and 32 bytes. The owner is the folder
// object that loaded the scheme, or null; it is not owned.
//
// Stream form (GetStreamSize bytes): the version 0x00010000 (32-bit
// big-endian), the name, profile name and profile file name in fields of 320
// bytes, the base configuration and the extra parameters in fields of 256
// bytes (each the text's DataBOM bytes, zero-terminated and zero-filled; a
// text that does not fit is written empty), the 2372-byte ink table and zero
// bytes up to the end.
#pragma once

#include "NPath.h"
#include "NString.h"
#include "qelCMM.h"
#include "qelTypes.h"

#include <cstdint>
#include <string>
#include <vector>

struct TWorkingPathData {
    NString name;
    NString url;
    int32_t timeout = 10;
    bool create = true;
};

class CRipSettings {
public:
    static constexpr uint32_t kClassID = 0x52705365; // 'RpSe'
    static constexpr uint32_t kStreamSize = 4920;
    static constexpr uint32_t kStreamVersion = 0x00010000;
    static constexpr size_t kOutputFormatSize = 16;
    static constexpr size_t kCompressionSize = 16;
    static constexpr size_t kMultichannelSpaceSize = 32;
    // The option indices.
    enum { kRunEngine = 0, kCopySource, kCopyProfile, kCreateXJB, kLogColoFiles, kExportPreview, kOptionCount };
    // The kinds of the kind constructor.
    enum { kLocalSettings = 0, kTarvenaSettings = 1 };

    CRipSettings(const char* name, void* owner);
    // Kind 0 "Local settings", kind 1 "Tarvena settings" (their options), any
    // other an unnamed scheme with the defaults.
    CRipSettings(int kind, void* owner);
    // Init, then the template's values (not its name).
    CRipSettings(const char* name, const CRipSettings& templ, void* owner);
    virtual ~CRipSettings();
    CRipSettings(const CRipSettings&) = delete;

    virtual uint32_t GetClassID() const { return kClassID; }
    virtual void* GetSuper() const { return _owner; }
    virtual CRipSettings& operator=(const CRipSettings& other);
    virtual bool operator==(const CRipSettings& other) const;

    virtual uint32_t GetStreamSize() const { return kStreamSize; }
    // The destination holds GetStreamSize bytes. 0.
    virtual int16_t SaveToStream(char* destination) const;
    // Reads the fields from `length` bytes; -19 for fewer than
    // GetStreamSize, leaving the scheme as it was. Texts end within their
    // fields; an ink count outside 0 to 32 is clamped.
    virtual int16_t LoadFromStream(const char* source, long length);

    virtual bool GetName(std::string& out) const;
    virtual bool SetName(const char* name);
    virtual bool GetProfileName(std::string& out) const;
    virtual bool SetProfileName(const char* name);
    virtual bool GetProfileFileName(std::string& out) const;
    virtual bool SetProfileFileName(const char* name);
    // Opens the profile file and keeps it open: 0, also without a profile
    // file name; -43 when it cannot be opened. A name beginning with "@" is a
    // built-in profile and an absolute path is taken as it is; any other is
    // taken in the folder of the scheme's file. The profile is described into
    // the profile list.
    virtual int16_t RetainProfile();
    // The retained profile, or null; it stays the scheme's.
    qelCMM_Profile RetainedProfile() const { return _profile; }

    virtual int32_t GetChromundVersion() const { return _chromundVersion; }
    virtual bool SetChromundVersion(int32_t version);
    virtual int16_t GetChromundSpace() const { return _chromundSpace; }
    virtual bool SetChromundSpace(int16_t space);
    virtual bool GetChromundBaseConfig(std::string& out) const;
    // Refuses a buffer without room for the text with its mark and its
    // terminating zero.
    virtual bool GetChromundBaseConfig(char* buffer, long size) const;
    virtual bool SetChromundBaseConfig(const NString& text);
    virtual bool SetChromundBaseConfig(const char* text);
    virtual bool GetChromundExtraParams(std::string& out) const;
    virtual bool GetChromundExtraParams(char* buffer, long size) const;
    virtual bool SetChromundExtraParams(const NString& text);
    virtual bool SetChromundExtraParams(const char* text);

    virtual qelTypes::TRipInkColors* GetInkColorsAddr() { return &_inkColors; }
    virtual bool GetInkColors(qelTypes::TRipInkColors& out) const;
    virtual bool SetInkColors(const qelTypes::TRipInkColors& table);

    virtual bool GetFilePath(std::string& out) const;
    virtual bool SetFilePath(const std::string& path);

    virtual long CountWorkingPaths() const { return long(_workingPaths.size()); }
    // Either output may be null; false outside the list.
    virtual bool GetWorkingPath(long index, std::string* name, std::string* url) const;
    // The first working path of that name; false when none.
    virtual bool GetWorkingPath(const char* name, std::string* url, int32_t* timeout, bool* create) const;
    // Appends, without looking for duplicates.
    virtual bool AddWorkingPath(const char* name, const char* url, int32_t timeout, bool create);

    // The getters copy the text and its zero only when the buffer holds both;
    // the setters refuse texts longer than 15, 15 and 31 bytes.
    virtual bool GetOutputCompressionType(char* text, long size) const;
    virtual bool SetOutputCompressionType(const char* text);
    virtual bool GetOutputFormat(char* text, long size) const;
    virtual bool SetOutputFormat(const char* text);
    virtual bool GetOutputMultichannelSpace(char* text, long size) const;
    virtual bool SetOutputMultichannelSpace(const char* text);

    // Indices 0 to 5; others answer false.
    virtual bool GetOption(int index) const;
    virtual bool SetOption(int index, bool value);

    virtual bool GetSavedDocumentPath(std::string& out) const;
    virtual bool SetSavedDocumentPath(const std::string& path);

    // Owner, name and every other member to the defaults, the ink table
    // empty and the retained profile closed; working paths, file path and
    // saved document path stay.
    virtual void Init(const char* name, void* owner);
    virtual void Dispose();
    // Everything but the name, the owner, the file path and the saved
    // document path; the other's profile is retained again.
    virtual void Copy(const CRipSettings& other);
    // Everything Copy copies but the working paths; profile names without
    // regard to case.
    virtual bool Comp(const CRipSettings& other) const;

    // The empty ink table: count 0, kind 0, ids and positions 255.
    static void EmptyInkColors(qelTypes::TRipInkColors& table);

private:
    void _closeProfile();

    void* _owner = nullptr;
    NString _name;
    NString _profileName;
    qelTypes::TRipInkColors _inkColors{};
    NPath _profileFileName;
    int32_t _chromundVersion = 1;
    NString _chromundBaseConfig;
    NString _chromundExtraParams;
    int16_t _chromundSpace = 0;
    std::vector<TWorkingPathData> _workingPaths;
    char _outputFormat[kOutputFormatSize] = {};
    char _outputCompressionType[kCompressionSize] = {};
    char _outputMultichannelSpace[kMultichannelSpaceSize] = {};
    bool _options[kOptionCount] = {};
    uint32_t _streamVersion = kStreamVersion;
    std::string _filePath;
    std::string _savedDocumentPath;
    qelCMM_Profile _profile = nullptr;
};
