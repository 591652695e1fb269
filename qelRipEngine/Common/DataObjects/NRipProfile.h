#pragma once

// A colour profile that a job's output names: the element "Profile" of the
// working profiles, or "OutputProfile" (NRipOutputProfile). Its loaded copy
// keeps the ticket's attributes ("Filename", "Space", "var" and the output
// profile's conversion options); refactoring writes the absolute path of the
// existing profile file into the refactored "Filename" (see
// NRipFileResolver: variables, working paths, the ticket's folder, the
// job's resolution callback). A name whose last part begins with "@" is a
// profile known by name: that part alone is kept, never tested nor exported.
//
// A profile that does not resolve gives one FATAL log record and -39; its
// refactored copy is dropped, so the next Refactor tries again.

#include "NRipBaseObject.h"
#include "NRipFileResolution.h"

class NRipProfile : public NRipBaseObject {
    NDECLARE_DYNAMIC(NRipProfile)
public:
    NRipProfile();
    NRipProfile(const std::string& name, NBaseObject* parent);
    NRipProfile(const NPath& parentURL, NBaseObject* parent, NRipSourceHandler callback, void* data);
    NRipProfile(const std::string& name, const NPath& parentURL, NBaseObject* parent, NRipSourceHandler callback,
                void* data);
    NRipProfile(NDataContainer* container, const NPath& parentURL, NBaseObject* parent,
                NRipSourceHandler callback, void* data);
    NRipProfile(const std::string& name, NDataContainer* container, const NPath& parentURL, NBaseObject* parent,
                NRipSourceHandler callback, void* data);
    NRipProfile(const NRipProfile& other, NBaseObject* parent);
    NRipProfile(const std::string& name, const NRipProfile& other, NBaseObject* parent);
    ~NRipProfile() override;
    using NRipBaseObject::operator=;

    void Clone(NRipBaseObject& other) override;
    int32_t Refactor(uint64_t flags, NRipBasePtrArray* providers) override;
    int32_t Export(NPath& folder, NString& name, uint64_t flags, NRipBasePtrArray* providers) override;
    virtual NRipProfile& operator=(const NRipProfile& other);
    virtual bool _checkSource(NRipBasePtrArray* providers);

    void _init(const NPath& parentURL, NRipSourceHandler callback, void* data);
    void SetParentURL(const NPath& url) { _resolver.parentURL = url; }
    const NPath& ParentURL() const { return _resolver.parentURL; }

protected:
    int32_t _refactor(uint64_t flags, NRipBasePtrArray* providers) override;

private:
    NRipFileResolver _resolver;
};

// The element "OutputProfile": a profile whose unrefactor also unrefactors
// the output above it, as the output's values follow from the profile.
class NRipOutputProfile : public NRipProfile {
    NDECLARE_DYNAMIC(NRipOutputProfile)
public:
    NRipOutputProfile();
    NRipOutputProfile(const NPath& parentURL, NBaseObject* parent, NRipSourceHandler callback, void* data);
    NRipOutputProfile(NDataContainer* container, const NPath& parentURL, NBaseObject* parent,
                      NRipSourceHandler callback, void* data);
    NRipOutputProfile(const NRipOutputProfile& other, NBaseObject* parent);
    ~NRipOutputProfile() override;
    using NRipProfile::operator=;

    void Unrefactor(uint64_t flags) override;
};
