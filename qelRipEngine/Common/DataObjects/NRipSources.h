#pragma once

// The element "Sources": the job's sources, one NRipSource per "Source"
// child (in any letter case) in document order, each owning its own XML (the
// loaded copy keeps the element's attributes and other children, which are
// not read). Saving leaves out a source whose
// "Temporay" is any text but a false word; export skips only those marked
// with a true word. Refactoring needs an "Id" on every source ("Source ID
// not found") and stops at the first source that does not resolve.
//
// As a variable provider it answers "SourceID@n.rest": the attribute `rest`
// of the n-th source's refactored copy, else the key `rest` asked of the
// resource of the source whose id is n (an answer of at most 20247 bytes,
// up to its first NUL); with bit 0x1 of the mode (the flags, else the
// element's replace mode, 1) a resource without an answer gives the empty
// text. Other names are not its own (-1 without a report).

#include "NRipChildRead.h"
#include "NRipPlainElement.h"
#include "NRipSource.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// Test seam, null in use: called each time a look-up by id reads a
// source's id.
extern void (*gSourceIdReadForTests)();

class NRipSources : public NRipPlainElement {
    NDECLARE_DYNAMIC(NRipSources)
public:
    static constexpr const char* kMainKey = "Sources";
    // Each "Source" child, in any letter case, is a source; no other child is read.
    static NRipChildRead ReadsElement(const std::string& name);
    // The most bytes of a resource's answer that count.
    static constexpr unsigned long kMaxAnswer = 20247;

    NRipSources();
    NRipSources(const NPath& folder, NBaseObject* parent);
    NRipSources(const NPath& folder, NBaseObject* parent, NRipSourceHandler callback, void* data);
    ~NRipSources() override;
    NRipSources(const NRipSources&) = delete;

    void Clone(NRipBaseObject& other) override;
    NRipBaseObject& operator=(const NRipBaseObject& other) override;
    virtual NRipSources& operator=(const NRipSources& other);

    int32_t SetData(NDataContainer* container) override;
    NDataContainer* GetData(int32_t index) override;
    void Clear() override;
    bool Empty(int32_t index) override;
    int32_t ReplaceValue(const std::string& name, NString& value, int32_t index, uint64_t flags) override;
    int32_t Refactor(uint64_t flags, NRipBasePtrArray* providers) override;
    void Unrefactor(uint64_t flags) override;
    int32_t Export(NPath& folder, NString& name, uint64_t flags, NRipBasePtrArray* providers) override;
    void SetParentURL(const NPath& folder) override;
    void Merge(NRipBaseObject& other) override;

    void SetProvider(NRipSourceHandler callback, void* data);
    size_t Size() const { return _sources.size(); }
    NRipSource* operator[](size_t i) const { return i < _sources.size() ? _sources[i] : nullptr; }
    std::vector<NRipSource*>::const_iterator Begin() const { return _sources.begin(); }
    std::vector<NRipSource*>::const_iterator End() const { return _sources.end(); }
    // Takes ownership.
    void PushBack(NRipSource* source);
    NString NewSourceId();
    // The first source whose refactored "Id" equals `id` without regard to
    // ASCII case; null when none. Answered from an index of the ids made on
    // the first look-up after the sources change, so a page's objects find
    // theirs without reading every source each.
    NRipSource* SourceById(const NString& id);

private:
    void _deleteSources();
    void _copySources(const NRipSources& other);
    int32_t _provider(const std::string& name, NString& value, uint64_t flags);
    NRipSource* _scanById(const NString& id) const;
    void _forgetIds() { _byId.reset(); }

    std::vector<NRipSource*> _sources;
    // The index of the first source of each id (its folded text); none
    // until a look-up asks, dropped whenever the sources change.
    std::unique_ptr<std::unordered_map<std::string, size_t>> _byId;
    NRipSourceHandler _callback = nullptr;
    void* _callbackData = nullptr;
};
