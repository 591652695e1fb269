/*
 * Turns a password into a salted one-way text and later checks a typed password against it. Making
 * goes from a random salt through PBKDF2 to base64 fields joined by '$'; checking parses the text,
 * derives again with the stored salt and count, and compares the keys. Both sides keep to the same
 * prefix, key length and iteration limit, so a form that was made also parses. A failed OpenSSL
 * call gives an empty optional or false.
 */
#include "UPasswordHash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <charconv>

namespace {

constexpr std::string_view kPrefix = "pbkdf2-sha256$";
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

struct Parsed {
    uint32_t iterations;
    std::string salt;
    std::string key;
};

// After the prefix exactly two '$' must follow, which is unambiguous because base64 does not use
// that character.
std::optional<Parsed> parse(std::string_view stored)
{
    if (stored.substr(0, kPrefix.size()) != kPrefix)
        return std::nullopt;
    stored.remove_prefix(kPrefix.size());
    const size_t a = stored.find('$');
    if (a == std::string_view::npos)
        return std::nullopt;
    const size_t b = stored.find('$', a + 1);
    if (b == std::string_view::npos || stored.find('$', b + 1) != std::string_view::npos)
        return std::nullopt;
    const std::string_view count = stored.substr(0, a);
    uint32_t iterations = 0;
    auto [ptr, ec] = std::from_chars(count.data(), count.data() + count.size(), iterations);
    // from_chars reports overflow through ec and stops at the first non-digit, so comparing ptr
    // with the end refuses "1000x". Refusing a leading zero leaves each count a single spelling.
    if (count.empty() || ec != std::errc() || ptr != count.data() + count.size() || iterations == 0 ||
        iterations > UPasswordHash::kMaxIterations || count[0] == '0')
        return std::nullopt;
    auto salt = UPasswordHash::Base64Decode(stored.substr(a + 1, b - a - 1));
    auto key = UPasswordHash::Base64Decode(stored.substr(b + 1));
    // Verify compares this key with a derived one of kKeyBytes, so another length could not match.
    if (!salt || !key || salt->empty() || key->size() != UPasswordHash::kKeyBytes)
        return std::nullopt;
    return Parsed{iterations, std::move(*salt), std::move(*key)};
}

std::optional<std::string> derive(std::string_view password, std::string_view salt, uint32_t iterations)
{
    std::string key(UPasswordHash::kKeyBytes, '\0');
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                          static_cast<int>(iterations), EVP_sha256(), static_cast<int>(key.size()),
                          reinterpret_cast<unsigned char*>(key.data())) != 1)
        return std::nullopt;
    return key;
}

} // namespace

std::string UPasswordHash::Base64Encode(std::string_view bytes)
{
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const uint32_t b0 = static_cast<unsigned char>(bytes[i]);
        const uint32_t b1 = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
        const uint32_t b2 = i + 2 < bytes.size() ? static_cast<unsigned char>(bytes[i + 2]) : 0;
        // Three bytes form 24 bits, read as four 6-bit indexes; missing bytes count as zero. A
        // lone 'b' (0x62) gives 0x620000, indexes 24 and 32, hence "Yg==".
        const uint32_t n = (b0 << 16) | (b1 << 8) | b2;
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? kAlphabet[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kAlphabet[n & 63] : '=';
    }
    return out;
}

std::optional<std::string> UPasswordHash::Base64Decode(std::string_view text)
{
    if (text.size() % 4 != 0)
        return std::nullopt;
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z')
            return c - 'A';
        if (c >= 'a' && c <= 'z')
            return c - 'a' + 26;
        if (c >= '0' && c <= '9')
            return c - '0' + 52;
        if (c == '+')
            return 62;
        if (c == '/')
            return 63;
        return -1;
    };
    std::string out;
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int v[4];
        int pad = 0;
        for (int j = 0; j < 4; ++j) {
            const char c = text[i + j];
            // Padding may stand only in the last two places of the last group. Once one '=' is
            // seen everything after it must be '=' as well, so "Zg=A" is refused.
            if (c == '=' && last && j >= 2) {
                v[j] = 0;
                ++pad;
            } else if (pad || (v[j] = value(c)) < 0) {
                return std::nullopt;
            }
        }
        const uint32_t n =
            (uint32_t(v[0]) << 18) | (uint32_t(v[1]) << 12) | (uint32_t(v[2]) << 6) | uint32_t(v[3]);
        out += static_cast<char>((n >> 16) & 0xFF);
        // Two pad characters leave one byte in the group, one leaves two.
        if (pad < 2)
            out += static_cast<char>((n >> 8) & 0xFF);
        if (pad < 1)
            out += static_cast<char>(n & 0xFF);
    }
    return out;
}

bool UPasswordHash::ConstantTimeEqual(std::string_view a, std::string_view b)
{
    // Every byte of the longer text is visited whatever the content.
    const size_t n = a.size() > b.size() ? a.size() : b.size();
    // Unequal lengths count as a difference at once; otherwise the zeros standing in for missing
    // bytes would make "a" equal to "a" followed by a zero byte.
    unsigned char diff = a.size() == b.size() ? 0 : 1;
    for (size_t i = 0; i < n; ++i) {
        const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
        const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
        // Differences are gathered rather than returned early, so the time does not tell where the
        // first one is.
        diff |= static_cast<unsigned char>(x ^ y);
    }
    return diff == 0;
}

std::optional<std::string> UPasswordHash::MakeWith(std::string_view password, std::string_view salt,
                                                   uint32_t iterations)
{
    // These are the limits parse applies, so no form is written that could not be read back.
    if (salt.empty() || iterations == 0 || iterations > kMaxIterations)
        return std::nullopt;
    auto key = derive(password, salt, iterations);
    if (!key)
        return std::nullopt;
    std::string form = std::string(kPrefix) + std::to_string(iterations) + "$" + Base64Encode(salt) + "$" +
                       Base64Encode(*key);
    // The raw key is wiped from memory; OPENSSL_cleanse is used because a plain memset before
    // release may be optimized away.
    OPENSSL_cleanse(key->data(), key->size());
    return form;
}

std::optional<std::string> UPasswordHash::Make(std::string_view password)
{
    std::string salt(kSaltBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), static_cast<int>(salt.size())) != 1)
        return std::nullopt;
    return MakeWith(password, salt, kIterations);
}

bool UPasswordHash::IsOneWayForm(std::string_view stored)
{
    return parse(stored).has_value();
}

bool UPasswordHash::Verify(std::string_view password, std::string_view stored)
{
    auto parsed = parse(stored);
    if (!parsed)
        return false;
    // The count comes from the stored text, not from kIterations, so forms made with another count
    // still verify.
    auto key = derive(password, parsed->salt, parsed->iterations);
    if (!key)
        return false;
    const bool same = ConstantTimeEqual(*key, parsed->key);
    OPENSSL_cleanse(key->data(), key->size());
    return same;
}

// The prefix is tested before the plain comparison. Typing the stored form itself therefore does
// not match, since it is hashed like any other password.
bool UPasswordHash::Matches(std::string_view typed, std::string_view stored)
{
    if (stored.empty())
        return typed.empty();
    // A value with the marker is a one-way form: one that does not parse
    // matches nothing.
    if (stored.substr(0, kPrefix.size()) == kPrefix)
        return Verify(typed, stored);
    return ConstantTimeEqual(typed, stored);
}
