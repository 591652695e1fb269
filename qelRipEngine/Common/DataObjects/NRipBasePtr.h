#pragma once

// The pointer objects of a refactor's list of variable providers. A direct
// pointer names an element that somebody else owns (an element of the job's
// tree) and never deletes it; a shared pointer keeps an element made only for
// the list alive while any copy of the pointer exists. NRipBasePtrArray owns
// its pointer objects (not what a direct pointer names) and keeps them in the
// order they were appended, which is the order in which providers are asked.

#include "NBaseObject.h"
#include "NSharedPtr.h"

#include <list>

class NRipBasePtr : public NBaseObject {
    NDECLARE_DYNAMIC(NRipBasePtr)
public:
    NRipBasePtr() = default;
    ~NRipBasePtr() override;
    // The element pointed to; null in the base.
    virtual NBaseObject* Ptr() const;
    // Makes this pointer point where `other` points; nothing in the base.
    using NBaseObject::Clone;
    virtual void Clone(NRipBasePtr* other);
};

class NRipBaseDirectPtr : public NRipBasePtr {
    NDECLARE_DYNAMIC(NRipBaseDirectPtr)
public:
    NRipBaseDirectPtr() = default;
    explicit NRipBaseDirectPtr(NBaseObject* element) : _element(element) {}
    NRipBaseDirectPtr(const NRipBaseDirectPtr& other) = default;
    ~NRipBaseDirectPtr() override;
    NBaseObject* Ptr() const override { return _element; }
    // `other` should be a direct pointer; any other kind leaves this one null.
    void Clone(NRipBasePtr* other) override;

private:
    NBaseObject* _element = nullptr;
};

class NRipBaseSharedPtr : public NRipBasePtr {
    NDECLARE_DYNAMIC(NRipBaseSharedPtr)
public:
    NRipBaseSharedPtr() = default;
    // Takes over the element with a count of 1.
    explicit NRipBaseSharedPtr(NBaseObject* element) : _shared(element) {}
    NRipBaseSharedPtr(const NRipBaseSharedPtr& other) = default;
    ~NRipBaseSharedPtr() override;
    NBaseObject* Ptr() const override { return _shared.get(); }
    // One more reference to what `other` holds when it is a shared pointer;
    // any other kind leaves this one as it was.
    void Clone(NRipBasePtr* other) override;
    const NSharedPtr<NBaseObject>& Shared() const { return _shared; }

private:
    NSharedPtr<NBaseObject> _shared;
};

class NRipBasePtrArray : public std::list<NRipBasePtr*> {
public:
    NRipBasePtrArray() = default;
    NRipBasePtrArray(const NRipBasePtrArray&) = delete;
    NRipBasePtrArray& operator=(const NRipBasePtrArray&) = delete;
    virtual ~NRipBasePtrArray();

    // Appends a new direct or shared pointer.
    void PushDirect(NBaseObject* element);
    void PushShared(NBaseObject* element);
    // Appends a copy of each entry of `other`: a new pointer of the entry's
    // class pointing where the entry points.
    void Append(const NRipBasePtrArray& other);

protected:
    // Deletes every entry and empties the list.
    void _release();
};
