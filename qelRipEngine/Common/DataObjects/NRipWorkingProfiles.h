#pragma once

// The element "WorkingProfile" of a job's output: one NRipProfile for each
// child, in document order (the children move out of the loaded copy into
// the profiles and are put back when saved). The job picks its working RGB
// and CMYK profiles by "Space" (ProfileBySpace); _next finds profiles by
// their "var" name. The element's own attributes (its "CMM") stay in its
// copies; ChildAttributeForKey reads only them.

#include "NRipMemberList.h"
#include "NRipProfile.h"

class NRipWorkingProfiles : public NRipBaseObject {
    NDECLARE_DYNAMIC(NRipWorkingProfiles)
public:
    NRipWorkingProfiles();
    NRipWorkingProfiles(const NPath& parentURL, NBaseObject* parent, NRipSourceHandler callback, void* data);
    NRipWorkingProfiles(NDataContainer* container, const NPath& parentURL, NBaseObject* parent,
                        NRipSourceHandler callback, void* data);
    NRipWorkingProfiles(const NRipWorkingProfiles& other, NBaseObject* parent);
    ~NRipWorkingProfiles() override;
    using NRipBaseObject::ChildAttributeForKey;
    using NRipBaseObject::operator=;

    void Clone(NRipBaseObject& other) override;
    int32_t SetData(NDataContainer* container) override;
    NDataContainer* GetData(int32_t index) override;
    bool ChildAttributeForKey(const std::string& key, NString& value, int32_t index) override;
    void Clear() override;
    bool Empty(int32_t index) override;
    int32_t Refactor(uint64_t flags, NRipBasePtrArray* providers) override;
    int32_t Export(NPath& folder, NString& name, uint64_t flags, NRipBasePtrArray* providers) override;
    virtual NRipWorkingProfiles& operator=(const NRipWorkingProfiles& other);

    void _init(const NPath& parentURL, NRipSourceHandler callback, void* data);
    size_t Size() const { return _profiles.size(); }
    NRipProfile* operator[](size_t index) const { return _profiles.at(index); }
    auto Begin() const { return _profiles.begin(); }
    auto End() const { return _profiles.end(); }
    // Takes ownership.
    void PushBack(NRipProfile* profile) { _profiles.push_back(profile, this); }
    void _clear() { _profiles.clear(); }
    void SetParentURL(const NPath& url);
    // The first profile whose "Space" in copy `index` equals `space` without
    // regard to case; null when none.
    NRipProfile* ProfileBySpace(const std::string& space, int32_t index);
    // The position of the next profile whose refactored "var" equals `name`
    // without regard to case: from the first for -2, after `index` for 0 or
    // more; -1 for none and for index -1.
    int32_t _next(const std::string& name, int32_t index);

private:
    NPath _parentURL;
    NRipSourceHandler _callback = nullptr;
    void* _callbackData = nullptr;
    NRipMemberList<NRipProfile> _profiles;
};
