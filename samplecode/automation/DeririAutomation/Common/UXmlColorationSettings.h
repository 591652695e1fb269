#pragma once

// The older coloration settings file: root "Data" with one element per
// field, named by its four-character code, holding "Content" with "Name"
// (the field's descriptive name), "ID" ("0"), "Size" (the characters of the
// value) and "Value" (numbers in decimal, the gamut colour as eight
// hexadecimal digits: red, green, blue, 00). Codes a reader does not know
// are skipped. The file is written whole through a temporary file. A path
// is UTF-8, with or without the byte-order mark in front.
//
// Results: 0; -43 a file that cannot be written, or read as XML; -36 any
// other failure (a file in another form, an exception).

#include <cstdint>
#include <string>

class CColorationSettings;

class UXmlColorationSettings {
public:
    UXmlColorationSettings() = delete;

    static constexpr int16_t kErrNotXML = -43;
    static constexpr int16_t kErrFailed = -36;

    static int16_t SaveSetting(const std::string& path, CColorationSettings& settings);
    // The record is reset first.
    static int16_t LoadSetting(const std::string& path, CColorationSettings& settings);
};
