#pragma once

#include "NColorBaseXML.h"
#include "NWPath.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// The ordered working paths of a job's settings, stored as a "WorkingPaths"
// element whose "Path" children (exactly that name) are the entries. On load
// the entries are taken out of the kept element; on save they are written
// after the children it kept. The list owns its entries.
class NWorkingPaths : public NColorBaseXML {
    NDECLARE_DYNAMIC(NWorkingPaths)

public:
    using TEntries = std::vector<std::unique_ptr<NWPath>>;

    NWorkingPaths();
    explicit NWorkingPaths(NXML& element);
    NWorkingPaths(const char* text, unsigned length);
    NWorkingPaths(const NWorkingPaths& other);
    ~NWorkingPaths() override;

    NWorkingPaths& operator=(const NWorkingPaths& other);
    // The same number of entries, pairwise equal in order.
    bool operator==(const NWorkingPaths& other) const;
    bool operator!=(const NWorkingPaths& other) const;

    std::string MainKey() const override;
    // The element with the entries written after its kept children; an empty
    // list writes nothing at all (an empty document).
    NXML Data() override;
    // Keeps a copy of the element and appends its "Path" children as entries
    // (entries already in the list stay). 0, or -1 when an exception arose.
    int32_t SetData(NXML& element) override;
    // True when there are no entries.
    bool Empty() const override;
    // Every entry's checksum in list order.
    void UpdateChecksum(NChecksum* checksum) override;

    size_t Size() const { return _entries.size(); }
    TEntries::const_iterator Begin() const { return _entries.begin(); }
    TEntries::const_iterator End() const { return _entries.end(); }
    // Appends the entry and takes it over; a null entry is ignored.
    void PushBack(NWPath* entry);
    // Deletes every entry.
    void Clear();
    // A copy of the entry at the index; a default entry past the end.
    NWPath operator[](size_t index) const;
    // The first entry whose "var" equals the name without regard to ASCII
    // case, or null; the entry stays the list's.
    NWPath* GetVar(const std::string& name);
    const NWPath* GetVar(const std::string& name) const;

protected:
    void _init();
    void _dispose();
    void _copy(const NWorkingPaths& other);
    bool _comp(const NWorkingPaths& other) const;
    int32_t _load(NXML& element);
    void _save(NXML& output);

private:
    TEntries _entries;
};
