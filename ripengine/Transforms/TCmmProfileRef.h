#pragma once

// TCmmProfileRef: one reference to a qelCMM profile, given back with
// qelCMM_CloseProfile when the holder is reset or destroyed, on every path
// (errors included). Movable, not copyable. A profile from the framework's
// cache is a reference like any other and is closed the same way.

#include "qelCMM.h"

#include <cstdint>
#include <utility>

class TCmmProfileRef {
public:
    TCmmProfileRef() = default;
    explicit TCmmProfileRef(qelCMM_Profile profile) : _profile(profile) {}
    TCmmProfileRef(const TCmmProfileRef&) = delete;
    TCmmProfileRef& operator=(const TCmmProfileRef&) = delete;
    TCmmProfileRef(TCmmProfileRef&& other) noexcept : _profile(std::exchange(other._profile, nullptr)) {}
    TCmmProfileRef& operator=(TCmmProfileRef&& other) noexcept
    {
        if (&other != this)
            reset(std::exchange(other._profile, nullptr));
        return *this;
    }
    ~TCmmProfileRef() { qelCMM_CloseProfile(&_profile); }

    qelCMM_Profile get() const { return _profile; }
    explicit operator bool() const { return _profile != nullptr; }
    // Closes the held profile and holds the given one.
    void reset(qelCMM_Profile profile = nullptr)
    {
        qelCMM_CloseProfile(&_profile);
        _profile = profile;
    }
    // The profile's channel count; -1 without a profile or when the
    // framework cannot tell.
    int32_t Channels() const
    {
        int32_t channels = 0;
        if (!_profile ||
            qelCMM_GetProfileInformation(_profile, qelCMM_InfoChannels, &channels, sizeof(channels)) != 0)
            return -1;
        return channels;
    }

private:
    qelCMM_Profile _profile = nullptr;
};
