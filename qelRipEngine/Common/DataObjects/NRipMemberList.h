#pragma once

// The owned members of an element that holds one member element per child
// of a kind (the working profiles' "Profile", the ink set's "Ink"): loading
// builds a member from each such child and moves the children out of the
// loaded copy; saving puts the members' own copies back under the element,
// in order. The list deletes its members.

#include "NDataContainer.h"
#include "NRipBaseObject.h"

#include <strings.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

template <class Member> class NRipMemberList {
public:
    using Make = std::function<Member*(NDataContainer* child)>;

    NRipMemberList() = default;
    NRipMemberList(const NRipMemberList&) = delete;
    NRipMemberList& operator=(const NRipMemberList&) = delete;
    ~NRipMemberList() { clear(); }

    size_t size() const { return _members.size(); }
    bool empty() const { return _members.empty(); }
    Member* at(size_t index) const { return index < _members.size() ? _members[index] : nullptr; }
    typename std::vector<Member*>::const_iterator begin() const { return _members.begin(); }
    typename std::vector<Member*>::const_iterator end() const { return _members.end(); }

    void push_back(Member* member, NBaseObject* owner)
    {
        member->SetParent(owner);
        _members.push_back(member);
    }
    void clear()
    {
        for (Member* member : _members)
            delete member;
        _members.clear();
    }

    // Builds a member from each child of `copy` named `child` (without
    // regard to case; every child when `child` is empty), then removes
    // those children from `copy`.
    void load(NDataContainer& copy, const std::string& child, NBaseObject* owner, const Make& make)
    {
        NDataContainerArray children;
        copy.GetObjectsForKey(copy.GetMainKey(), children);
        std::vector<std::string> moved;
        for (NDataContainer* item : children) {
            const std::string name = item->GetMainKey();
            if (!child.empty() && strcasecmp(name.c_str(), child.c_str()) != 0)
                continue;
            std::unique_ptr<Member> member(make(item));
            push_back(member.release(), owner);
            moved.push_back(name);
        }
        if (!moved.empty())
            copy.RemoveObjectForKey(copy.GetMainKey(), moved);
    }

    // The members' copies at `index`, in order, under the root of `saved`.
    void save(NDataContainer& saved, int32_t index) const
    {
        NDataContainerArray items;
        for (Member* member : _members)
            if (NDataContainer* item = member->GetData(index))
                items.push_back(item);
        if (!items.empty())
            saved.InsertObjectsIntoKey(saved.GetMainKey(), items);
    }

    // Replaces the members by copies of `other`'s, each of its own class.
    void copy(const NRipMemberList& other, NBaseObject* owner)
    {
        clear();
        for (Member* source : other._members) {
            auto* made = dynamic_cast<Member*>(source->GetRuntimeClass()->CreateObject());
            std::unique_ptr<Member> member(made ? made : new Member);
            member->Clone(*source);
            push_back(member.release(), owner);
            _members.back()->AddObservers();
        }
    }

private:
    std::vector<Member*> _members;
};
