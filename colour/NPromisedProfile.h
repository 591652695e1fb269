#pragma once

#include "NBaseObject.h"
#include "NPath.h"
#include "NProfileResolver.h"
#include "NString.h"

class NColorBaseXML;

// A colour object's ICC profile, held either as a framework handle or as a
// promise (a description name and an alias, a path or file name) that is
// looked up the first time somebody asks for the handle. A profile that
// cannot be found on this machine stays a promise and keeps its name and
// alias, so its document is written back unchanged.
//
// States: resolved (a handle is held; name and alias are empty), promised (no
// handle; a name or an alias) and open (neither), which stands for the
// working profile of the stored space: the owner's, else the framework's.
//
// Asking for the handle may resolve the promise, so even reading changes the
// object: one promised profile is used by one thread at a time.
//
// A promise made on a thread whose profile paths are judged (a job's, see
// qelCMM_SetThreadProfileGate) is the judged document's: it is resolved only
// on a thread that judges paths too. Asked on a thread without a judge (an
// image engine's worker drawing the job's pixels) it looks nothing up, opens
// nothing and answers null, reported as a profile not found; the object is
// not changed, so such threads may ask at once. Copies keep the mark.
class NPromisedProfile : public NBaseObject {
    NDECLARE_DYNAMIC(NPromisedProfile)

public:
    // Search mask of the lookups by file name and by description.
    static constexpr unsigned kSearchMask = 0x70000D1;

    // Open, no space.
    explicit NPromisedProfile(NColorBaseXML* owner = nullptr);
    // As SetProfile(handle).
    NPromisedProfile(void* handle, NColorBaseXML* owner);
    // Promised, no space.
    NPromisedProfile(const NString& name, const NPath& alias, NColorBaseXML* owner);
    // As operator=, with the owner given.
    NPromisedProfile(const NPromisedProfile& other, NColorBaseXML* owner);
    // A copy without owner.
    NPromisedProfile(const NPromisedProfile& other);
    ~NPromisedProfile() override;

    // Holds a reference of its own to the handle; a null handle leaves the
    // object open. 0.
    int32_t SetProfile(void* handle);
    // A promise; nothing is looked up. 0.
    int32_t SetProfile(const NString& name, const NPath& alias);
    // A promise resolved at once (the resolver given here is not consulted):
    // 0 when found; -1, with the promise kept and the failure reported to the
    // error handler, when not.
    int32_t SetProfile(const NString& name, const NPath& alias, TProfileResolverProc resolver, void* user);

    // The handle, or null: a promise is resolved (a failure is reported each
    // time; a judged promise on a thread without a judge is refused, see
    // above), an open object takes the working profile of its space. With
    // retain the caller receives a reference of its own and closes it.
    void* ProfileAddr(bool retain) const;

    // With a handle the framework's space code of the profile; without, the
    // stored native space.
    unsigned Space() const;
    int32_t SetSpace(unsigned space);
    // The framework's description or file path with a handle (the output
    // unchanged when the framework cannot tell), else the promise's.
    void ProfileName(NString& name) const;
    void ProfileAlias(NPath& alias) const;
    // No handle is held.
    bool IsPromised() const;
    // A promise made while its thread judged profile paths.
    bool IsJudged() const { return _judged; }
    // Releases the handle and forgets space, name and alias.
    void CloseProfile();

    NColorBaseXML* Owner() const { return _owner; }
    void SetOwner(NColorBaseXML* owner) { _owner = owner; }

    // Takes the other's handle, space, name and alias; the owner stays.
    NPromisedProfile& operator=(const NPromisedProfile& other);
    // Handles: the same framework profile. Otherwise the same space, name and
    // alias (case counts).
    bool operator==(const NPromisedProfile& other) const;
    bool operator!=(const NPromisedProfile& other) const;

    // Finds a profile: by the alias as a path, by its file name among the
    // installed profiles, through the resolver, and by description name, in
    // that order. A new reference, or null; unless quiet, a profile not found
    // is reported to the error handler as "Profile '<alias or name>' not
    // found". The engine does not influence the search. Never throws.
    static void* _resolveColorProfile(const NPath& alias, const NString& name, TProfileResolverProc resolver,
                                      void* user, int engine, bool quiet);

private:
    // Tells the error handler that the profile the alias or else the name
    // promises was not found.
    static void _reportNotFound(const NPath& alias, const NString& name);
    // The framework's text under the selector with a handle, else the promise's.
    void _answer(int selector, const NString& promised, NString& out) const;

    mutable void* _handle = nullptr;
    mutable unsigned _space;
    mutable NString _name;
    mutable NPath _alias;
    // Made while its thread judged profile paths (see above).
    mutable bool _judged = false;
    NColorBaseXML* _owner = nullptr;
};
