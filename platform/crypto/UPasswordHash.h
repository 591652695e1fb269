#pragma once

// One-way forms of passwords: PBKDF2 with HMAC-SHA-256 (RFC 8018) over the
// password's UTF-8 bytes, a 16-byte random salt from the system's random
// source and 100 000 iterations, written as
//   pbkdf2-sha256$<iterations>$<salt base64>$<key base64>
// (standard base64 with padding; a 32-byte key; 90 characters in all).
//
// Comparisons run in constant time over the compared bytes. Nothing here
// logs a password, a salt or a key.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class UPasswordHash {
public:
    static constexpr uint32_t kIterations = 100000;
    static constexpr size_t kSaltBytes = 16;
    static constexpr size_t kKeyBytes = 32;
    // Stored forms asking for more iterations than this are refused (a file
    // must not be able to make a check run for hours).
    static constexpr uint32_t kMaxIterations = 10000000;

    // The one-way form of the password; nothing when the random source or
    // the derivation fails.
    static std::optional<std::string> Make(std::string_view password);
    // The form with a given salt and count (for tests and checks).
    static std::optional<std::string> MakeWith(std::string_view password, std::string_view salt,
                                               uint32_t iterations);
    // Whether the stored text has the one-way form (prefix, a count in range,
    // a salt and a key that decode).
    static bool IsOneWayForm(std::string_view stored);
    // Whether the password derives the stored key with the stored salt and
    // count; false for text that is not in the one-way form.
    static bool Verify(std::string_view password, std::string_view stored);
    // The test of a typed password against what its keeper stored: the
    // one-way form is verified (a text with its prefix that does not parse
    // matches nothing); any other non-empty text is the password
    // itself, kept so before passwords were stored one way, and is compared
    // byte for byte (case-sensitive) in constant time; the empty password
    // matches only the empty stored value (no password set).
    static bool Matches(std::string_view typed, std::string_view stored);
    // Byte equality whose time depends on the lengths only.
    static bool ConstantTimeEqual(std::string_view a, std::string_view b);
    // Standard base64 with padding, and its strict decoding.
    static std::string Base64Encode(std::string_view bytes);
    static std::optional<std::string> Base64Decode(std::string_view text);
};
