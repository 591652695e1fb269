#pragma once

// The error the host's inner code throws; suite entries turn it into their
// integer result. Codes are the host's result codes (-1728 no such object,
// -1715 required key missing, -1701 key absent, -1703 wrong item type, -50
// bad argument, -108 no memory, -43 file not found, -128 cancelled, -30900
// not available).

#include <cstdint>
#include <stdexcept>
#include <string>

namespace qelhost {

class HostError : public std::runtime_error {
public:
    HostError(int32_t code, const std::string& what) : std::runtime_error(what), _code(code) {}
    int32_t code() const { return _code; }

private:
    int32_t _code;
};

constexpr int32_t kErrNoSuchObject = -1728;
constexpr int32_t kErrKeyMissing = -1715;
constexpr int32_t kErrKeyAbsent = -1701;
constexpr int32_t kErrWrongType = -1703;
constexpr int32_t kErrParam = -50;
constexpr int32_t kErrMemory = -108;
constexpr int32_t kErrFileNotFound = -43;
constexpr int32_t kErrCancelled = -128;
constexpr int32_t kErrNotAvailable = -30900;

// The four characters of a code, for messages and the text form.
std::string fourCCText(uint32_t code);
// The code of four characters given at run time (keys from tables).
inline uint32_t code4(const char* c)
{
    return uint32_t(uint8_t(c[0])) << 24 | uint32_t(uint8_t(c[1])) << 16 | uint32_t(uint8_t(c[2])) << 8 | uint8_t(c[3]);
}

} // namespace qelhost
