#pragma once

// The element "InkSet" of a job's output: one NRipInk per child "Ink" (any
// case), in document order, and "NumChannels", the number of output
// channels. The ink children move out of the loaded copy into the inks and
// are put back when saved; other children stay in the copy.
//
// Unrefactor drops the refactored state only: the inks and the loaded
// "NumChannels" stay, so that a job unrefactored for any change (a bit depth,
// say) renders its next page with the same inks.

#include "NRipMemberList.h"

// One output channel: "ShortName", "LAB32" or "RGB", "ChromundPosition",
// "Position", read through the base look-ups.
class NRipInk : public NRipBaseObject {
    NDECLARE_DYNAMIC(NRipInk)
public:
    NRipInk();
    NRipInk(NDataContainer* container, NBaseObject* parent);
    NRipInk(const NRipInk& other, NBaseObject* parent);
    ~NRipInk() override;
    using NRipBaseObject::operator=;
};

class NRipInkset : public NRipBaseObject {
    NDECLARE_DYNAMIC(NRipInkset)
public:
    NRipInkset();
    NRipInkset(NDataContainer* container, NBaseObject* parent);
    NRipInkset(const NRipInkset& other, NBaseObject* parent);
    ~NRipInkset() override;
    using NRipBaseObject::operator=;

    void Clone(NRipBaseObject& other) override;
    int32_t SetData(NDataContainer* container) override;
    NDataContainer* GetData(int32_t index) override;
    void Clear() override;
    bool Empty(int32_t index) override;
    int32_t Refactor(uint64_t flags, NRipBasePtrArray* providers) override;
    void Unrefactor(uint64_t flags) override;
    virtual NRipInkset& operator=(const NRipInkset& other);

    size_t Size() const { return _inks.size(); }
    NRipInk* operator[](size_t index) const { return _inks.at(index); }
    auto Begin() const { return _inks.begin(); }
    auto End() const { return _inks.end(); }
    void PushBack(NRipInk* ink) { _inks.push_back(ink, this); }
    void _clear() { _inks.clear(); }
    void Merge(NRipInkset&) {}

private:
    NRipMemberList<NRipInk> _inks;
};
