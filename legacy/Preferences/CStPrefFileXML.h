#pragma once

// The plug-in's preference file: one process-wide NXMLFile that every part
// of a plug-in reads and writes through the static calls below. Making a
// CStPrefFileXML closes (and so saves) the file that was current and opens
// the new one; deleting any instance closes the current file. There is at
// most one open preference file at a time, so opening another file (the
// shared language file, say) first saves the plug-in's own.
//
// GetLastError tells the plug-in what the open found: 0, -43 a missing file
// (created at close once anything was set) or -999 an unreadable one
// (overwritten at close once anything was set). Without a current file
// every call answers false. Host thread only.

#include "NXMLFile.h"

#include <cstdint>
#include <string>

class NXML;

class CStPrefFileXML {
public:
    // The file in the user's preferences folder, below the subfolder when it
    // is not empty. -43, leaving `path` as it was, for an empty file name.
    static int16_t ComposeFilePath(const NString& fileName, const NString& subfolder, NPath& path);

    explicit CStPrefFileXML(const NPath& path);
    CStPrefFileXML(const NString& fileName, const NString& subfolder);
    virtual ~CStPrefFileXML();
    CStPrefFileXML(const CStPrefFileXML&) = delete;
    CStPrefFileXML& operator=(const CStPrefFileXML&) = delete;

    static int16_t GetLastError() { return _lastError; }
    static NXML* GetContainer();
    // The current file, or null.
    static NXMLFile* GetFile() { return _current; }

    static bool GetBool(const char* key, bool* value);
    // The byte form of GetBool.
    static bool GetBoolean(const char* key, unsigned char* value);
    static bool GetInt(const char* key, int* value);
    static bool GetUChar(const char* key, unsigned char* value);
    static bool GetChar(const char* key, char* value);
    static bool GetUInt16(const char* key, uint16_t* value);
    static bool GetInt16(const char* key, int16_t* value);
    static bool GetUInt32(const char* key, uint32_t* value);
    static bool GetInt32(const char* key, int32_t* value);
    static bool GetFloat(const char* key, float* value);
    static bool GetDouble(const char* key, double* value);
    static bool GetString(const char* key, std::string& value);
    // Always Mac Roman, whatever the encoding argument; cut to the capacity
    // as NXMLFile cuts.
    static bool GetCString(const char* key, char* buffer, int32_t encoding, size_t capacity);
    static bool GetPString(const char* key, unsigned char* buffer, int32_t encoding, size_t capacity = 256);

    static bool SetBool(const char* key, bool value);
    // Any non-zero byte is stored as "Y".
    static bool SetBoolean(const char* key, unsigned char value);
    static bool SetInt(const char* key, int value);
    static bool SetUChar(const char* key, unsigned char value);
    static bool SetChar(const char* key, char value);
    static bool SetUInt16(const char* key, uint16_t value);
    static bool SetInt16(const char* key, int16_t value);
    static bool SetUInt32(const char* key, uint32_t value);
    static bool SetInt32(const char* key, int32_t value);
    static bool SetFloat(const char* key, float value);
    static bool SetDouble(const char* key, double value);
    static bool SetString(const char* key, const std::string& value);
    static bool SetCString(const char* key, const char* value, int32_t encoding = 0);
    static bool SetPString(const char* key, const unsigned char* value, int32_t encoding = 0);
    static bool RemoveKey(const char* key);

    // Writes the current file now, as closing it does, and keeps it open:
    // what a dialog stores on closing is then on disk at once, not only once
    // the plug-in unloads. 0 (also for a file that holds nothing, which is
    // not written), -43 without a current file or path, -998 a failed write.
    static int16_t Save();

private:
    static void _open(const NPath& path);
    static void _close();

    static NXMLFile* _current;
    static int16_t _lastError;
};
