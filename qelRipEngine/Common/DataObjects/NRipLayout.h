#pragma once

// The element "Layout" of a job ticket: the job's pages, one NRipPage per
// "Page" child (any case), owned in ticket order with the layout as parent.
// The loaded copy keeps the layout's attributes and its other children; a
// page that does not load fails the layout's load (the pages before it
// stay). Saving writes what was kept, then each page's view of the same
// copy.
//
// Refactoring refactors the layout, then its pages in order (the first
// failure gives -1); the layout's own attributes are not replaced.
// Unrefactor with kUnrefactorMembers unrefactors the pages too, and always
// the parent. Pages are found by position among the elements named "Page"
// that a walk of the kind asked reaches (PageAddr).
//
// Observers: the pages are registered with the notification centre reached
// through the parents whenever the layout is made, copied or asked to.

#include "NRipBaseObject.h"
#include "NRipChildRead.h"

#include <cstdint>
#include <memory>
#include <vector>

class NRipPage;

class NRipLayout : public NRipBaseObject {
    NDECLARE_DYNAMIC(NRipLayout)
public:
    // Each "Page" child is a page; any other child is kept, unread.
    static NRipChildRead ReadsElement(const std::string& name);

    NRipLayout();
    explicit NRipLayout(NBaseObject* parent);
    NRipLayout(NDataContainer* container, NBaseObject* parent);
    NRipLayout(const NRipLayout& other, NBaseObject* parent);
    ~NRipLayout() override;
    NRipLayout& operator=(const NRipLayout& other);
    using NRipBaseObject::operator=;

    void Clone(NRipBaseObject& other) override;
    // 0, or -1 (null container, a page that does not load, an exception).
    int32_t SetData(NDataContainer* container) override;
    NDataContainer* GetData(int32_t index) override;
    void AddObservers() override;
    void RemoveObservers() override;
    void Clear() override;
    bool Empty(int32_t index) override;
    // The layout itself when asked for its name, else its pages' walks; a
    // page's non-zero answer stops the walk with -1.
    int32_t IterateObjects(const std::string& name, IterateCallback callback, int32_t kind,
                           void* data) override;
    int32_t Refactor(uint64_t flags, NRipBasePtrArray* providers) override;
    void Unrefactor(uint64_t flags) override;

    size_t Size() const { return _pages.size(); }
    NRipBaseObject* operator[](size_t i) const;
    const std::unique_ptr<NRipBaseObject>* Begin() const { return _pages.data(); }
    const std::unique_ptr<NRipBaseObject>* End() const { return _pages.data() + _pages.size(); }
    // Takes ownership and becomes the parent.
    void PushBack(NRipBaseObject* element);
    // Appends the pages a walk of `kind` reaches; 0, or -1 when the walk failed.
    int32_t PagesAddr(std::vector<NRipPage*>& pages, int32_t kind);
    // The page at `number` (from 0) of that list; null when out of range.
    NRipBaseObject* PageAddr(int32_t number, int32_t kind);

protected:
    int32_t _load(NDataContainer* container);
    NDataContainer* _save(int32_t index);
    void _copy(const NRipLayout& other);
    int32_t _refactor(uint64_t flags, NRipBasePtrArray* providers) override;

private:
    void _clear() { _pages.clear(); }
    void _addObservers();
    void _removeObservers();

    std::vector<std::unique_ptr<NRipBaseObject>> _pages;
    bool _observing = false;
};
