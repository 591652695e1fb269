#pragma once

// A typed key-value file over an XML document: the format of every plug-in
// preference file (".xprf") and of the product's shared preference file.
//
// A key is a dotted path of element names below the root element, the base
// key ("Content" unless set): "Interface.DialogPosition.Preferences" is the
// element Preferences inside DialogPosition inside Interface inside Content.
// Names match without regard to case, the first match winning. A value is
// the text of its leaf element:
//
// | type                 | written                    | read                               |
// |----------------------|----------------------------|------------------------------------|
// | bool                 | "Y" or "N"                 | first character upper-cased is 'Y' |
// | 8, 16, 32-bit ints   | decimal                    | decimal in 32 bits (unsigned for   |
// |                      |                            | GetUInt32), low bits kept; 0 when  |
// |                      |                            | not a number or out of range       |
// | float, double        | shortest text that reads   | "." decimal point, "," thousands;  |
// |                      | back the same value        | 0 when not a number                |
// | text                 | UTF-8                      | see the string getters             |
//
// Text handed to the setters is UTF-8 after EF BB BF, Mac Roman otherwise,
// and is stored as UTF-8. Setters create the missing elements of a key; when
// the document's root is not the base key the document is replaced by a new
// one in memory.
//
// A save never writes over a file whose content the document does not hold:
// one with another document's root that a setter replaced, one at a path
// never loaded, one that appeared since a load found none. It answers -48
// and logs an error naming the file, which stays as it was. A missing file
// is written; so is the file last read or written, and one that its load
// answered -999 for (the caller knows it, and the plug-ins' preference file
// replaces it with defaults once the user agrees).
//
// The destructor writes the document back to the remembered path (creating
// its folder) whenever the document holds anything; a file that did not
// exist is so created at close once a key was set. Nothing throws.
//
// Result codes: 0; -43 empty path or missing file; -999 a file that is not
// readable XML; -998 the document could not be written; -48 a file it did
// not read is in the way; -36 anything else.

#include "NBaseObject.h"
#include "NPath.h"
#include "NString.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class NXML;

class NXMLFile : public NBaseObject {
    NDECLARE_DYNAMIC(NXMLFile)
public:
    static constexpr int16_t kFileNotFound = -43;
    static constexpr int16_t kNotXML = -999;
    static constexpr int16_t kWriteFailed = -998;
    static constexpr int16_t kOtherFailure = -36;
    static constexpr int16_t kNotItsFile = -48;

    NXMLFile();
    // Remembers a non-empty path and loads the file when it exists.
    explicit NXMLFile(const NPath& path);
    ~NXMLFile() override;
    NXMLFile(const NXMLFile&) = delete;
    NXMLFile& operator=(const NXMLFile&) = delete;

    // Remembers the path (unless empty), then reads the file.
    int16_t Load(const NPath& path);
    // Writes the document (creating the parent folder); the remembered path
    // stays. Refuses (-48) to replace an existing file the document was not
    // loaded from or written to.
    int16_t Save(const NPath& path);

    const NPath& GetPath() const { return _path; }
    NXML* GetContainer() { return _xml.get(); }
    // The base key as EF BB BF and UTF-8.
    std::string GetBaseKey() const;
    bool SetBaseKey(const NString& key);

    // Getters: false, leaving the value untouched, when the key has no element.
    bool GetBool(const char* key, bool* value);
    bool GetInt(const char* key, int* value);
    bool GetUChar(const char* key, unsigned char* value);
    bool GetChar(const char* key, char* value);
    bool GetUInt16(const char* key, uint16_t* value);
    bool GetInt16(const char* key, int16_t* value);
    bool GetUInt32(const char* key, uint32_t* value);
    bool GetInt32(const char* key, int32_t* value);
    bool GetFloat(const char* key, float* value);
    bool GetDouble(const char* key, double* value);
    // EF BB BF and the UTF-8 text.
    bool GetString(const char* key, std::string& value);
    // The text in the NString encoding given, zero-terminated within the
    // capacity in bytes: a longer text is cut at a character boundary. False
    // without a buffer or room for the terminator.
    bool GetCString(const char* key, char* buffer, int32_t encoding, size_t capacity);
    // A length byte and at most min(255, capacity - 1) bytes of text, cut at
    // a character boundary.
    bool GetPString(const char* key, unsigned char* buffer, int32_t encoding, size_t capacity = 256);

    bool SetBool(const char* key, bool value);
    bool SetInt(const char* key, int value);
    bool SetUChar(const char* key, unsigned char value);
    bool SetChar(const char* key, char value);
    bool SetUInt16(const char* key, uint16_t value);
    bool SetInt16(const char* key, int16_t value);
    bool SetUInt32(const char* key, uint32_t value);
    bool SetInt32(const char* key, int32_t value);
    bool SetFloat(const char* key, float value);
    bool SetDouble(const char* key, double value);
    bool SetString(const char* key, const std::string& value);
    // The encoding arguments are not used: the text's own mark decides.
    bool SetCString(const char* key, const char* value, int32_t encoding = 0);
    bool SetPString(const char* key, const unsigned char* value, int32_t encoding = 0);

    // Removes the key's element with everything below it.
    bool RemoveKey(const char* key);

    // Cuts bytes of the encoding to at most `limit` bytes without splitting
    // a character (UTF-8 sequences, UTF-16 units).
    static size_t CutAtCharacter(const std::string& bytes, int32_t encoding, size_t limit);

private:
    std::string _fullKey(const char* key) const;
    // The element's text as UTF-8; false when the key has no element.
    bool _value(const char* key, std::string& text);
    bool _setValue(const char* key, const std::string& utf8);
    bool _ensureElement(const std::string& fullKey);
    bool _getText(const char* key, int32_t encoding, std::string& bytes);

    NPath _path;
    std::unique_ptr<NXML> _xml;
    NString _baseKey;
    // The file a save may replace: the one the document was read from (or
    // found unreadable at) or last written to; empty when there is none.
    NPath _source;
};
