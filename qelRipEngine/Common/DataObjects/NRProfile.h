#pragma once

// NRProfile: the resource of a source whose file is an ICC colour profile
// ("ICC", "ICM"). It is a file resource that can also hold the opened
// profile: LoadFromFile only names the file (NRUrl's Load opens nothing),
// Load(providers) opens it through the colour-management framework. The
// engine number comes from the job's cache and is only stored. A copy holds
// a duplicate of the other's profile. The profile is closed by Close, a new
// file name and destruction.
//
// A file the framework cannot open is a failure: Load answers -1 with a
// report and the resource stays closed.

#include "NRUrl.h"
#include "qelCMM.h"

#include <cstdint>

class NRipBasePtrArray;

class NRProfile : public NRUrl {
    NDECLARE_DYNAMIC(NRProfile)
public:
    NRProfile();
    NRProfile(const NRProfile& other);
    ~NRProfile() override;
    using NRUrl::Clone;
    using NRUrl::Load;
    using NRUrl::operator=;

    int32_t Close() override;
    bool IsOpen() const override;

    virtual NRProfile& operator=(const NRProfile& other);
    virtual void Clone(const NRProfile& other);
    virtual void SetEngine(int32_t engine) { _engine = engine; }
    virtual int32_t GetEngine() const { return _engine; }
    // 0 with the profile open, or -1 (reported).
    virtual int32_t Load(NRipBasePtrArray* providers);

    // The open profile, owned by the resource; null when closed.
    qelCMM_Profile Profile() const { return _profile; }

private:
    int32_t _engine = 0;
    qelCMM_Profile _profile = nullptr;
};
