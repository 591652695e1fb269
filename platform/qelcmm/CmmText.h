// Texts crossing the framework's interface: what callers hand in (UTF-8 with
// its byte-order mark, or Mac Roman) and the keys names are compared by.
#pragma once

#include <string>

namespace qelcmm {

class UCmmText {
public:
    // The text as UTF-8: after a UTF-8 byte-order mark the bytes as they are,
    // otherwise each byte read as Mac Roman. Null gives an empty text.
    static std::string Decode(const char* text);
    // Whether the bytes are well-formed UTF-8 (no overlong forms, no
    // surrogates, nothing above U+10FFFF).
    static bool IsUtf8(const char* text);
    // The text in canonical composition, case-folded, for comparing names.
    static std::string FoldKey(const std::string& utf8);
    // UTF-32 (wchar_t on this platform) to UTF-8.
    static std::string FromWide(const std::wstring& wide);
    static std::wstring ToWide(const std::string& utf8);
    // The part after the last '/'.
    static std::string FileName(const std::string& path);
    // Copies a text into a caller's buffer, cut to size - 1 bytes on a
    // character boundary, with a NUL. False when there is no room at all.
    static bool CopyOut(const std::string& text, void* buffer, size_t size);
};

} // namespace qelcmm
