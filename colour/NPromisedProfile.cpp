/*
 * Every search for a profile goes through _resolveColorProfile, which ProfileAddr calls on demand
 * and the SetProfile overload with a resolver calls at once. When it finds something, both store
 * the handle and clear space, name, alias and mark, so the object moves from promised to resolved;
 * when it finds nothing, the promise stays as it was. CloseProfile takes the object back to open
 * and runs before each new SetProfile and on destruction. The fields are mutable because
 * ProfileAddr is const and still replaces a promise by its handle.
 */
#include "NPromisedProfile.h"

#include "NColor.h"
#include "NColorBaseXML.h"
#include "NErrorHandler.h"
#include "NException.h"
#include "qelCMM.h"
#include "ULogFailure.h"

#include <cstdlib>

NIMPLEMENT_DYNAMIC(NPromisedProfile, NBaseObject)

NPromisedProfile::NPromisedProfile(NColorBaseXML* owner) : _space(NColor::kSpaceNone), _owner(owner) {}

NPromisedProfile::NPromisedProfile(void* handle, NColorBaseXML* owner) : NPromisedProfile(owner)
{
    SetProfile(handle);
}

namespace {

bool threadJudgesPaths()
{
    // The gate is read from the calling thread, so the same object can get a different answer here
    // when another thread asks.
    return qelCMM_GetThreadProfileGate().judge != nullptr;
}

} // namespace

NPromisedProfile::NPromisedProfile(const NString& name, const NPath& alias, NColorBaseXML* owner)
    : NPromisedProfile(owner)
{
    SetProfile(name, alias);
}

NPromisedProfile::NPromisedProfile(const NPromisedProfile& other, NColorBaseXML* owner)
    : NPromisedProfile(owner)
{
    *this = other;
}

NPromisedProfile::NPromisedProfile(const NPromisedProfile& other) : NPromisedProfile(other, nullptr) {}

NPromisedProfile::~NPromisedProfile()
{
    CloseProfile();
}

void NPromisedProfile::CloseProfile()
{
    // The name overload of SetProfile relies on _handle being null after this call; with a handle
    // left in place ProfileAddr would return it and never look at the new name.
    qelCMM_CloseProfile(&_handle);
    _space = NColor::kSpaceNone;
    _name.Clear();
    _alias.Clear();
    _judged = false;
}

int32_t NPromisedProfile::SetProfile(void* handle)
{
    // Retained before the own handle goes: the handle given may be the one held.
    void* kept = handle ? qelCMM_RetainProfile(handle) : nullptr;
    CloseProfile();
    _handle = kept;
    return 0;
}

int32_t NPromisedProfile::SetProfile(const NString& name, const NPath& alias)
{
    CloseProfile();
    _name = name;
    _alias = alias;
    // With name and alias both empty the object is open, not promised, and stays unmarked, so
    // ProfileAddr can still take a working profile on any thread.
    _judged = !(name.Empty() && alias.Empty()) && threadJudgesPaths();
    return 0;
}

int32_t NPromisedProfile::SetProfile(const NString& name, const NPath& alias, TProfileResolverProc, void*)
{
    SetProfile(name, alias);
    // The mark needs no check here: it was set a moment ago on this same thread. A failure returns
    // with name, alias and mark still in place, so a later ProfileAddr searches again.
    void* found = _resolveColorProfile(_alias, _name, nullptr, nullptr, 0, false);
    if (!found)
        return -1;
    _handle = found;
    _space = NColor::kSpaceNone;
    _name.Clear();
    _alias.Clear();
    _judged = false;
    return 0;
}

void* NPromisedProfile::ProfileAddr(bool retain) const
{
    if (!_handle) {
        // Only an open object falls back to a working profile, the owner's first. A promise that
        // fails never does, so the caller gets null instead of a different profile.
        if (_name.Empty() && _alias.Empty()) {
            if (_owner)
                _handle = _owner->WorkingProfileBySpace(_space);
            if (!_handle)
                _handle = qelCMM_GetWorkingProfile(int(NColor::SpaceNative2CMM(_space)));
        } else if (_judged && !threadJudgesPaths()) {
            // The judge of the promise's document is not on this thread:
            // what its name leads to here is never read.
            _reportNotFound(_alias, _name);
        } else if (void* found = _resolveColorProfile(_alias, _name, nullptr, nullptr, 0, false)) {
            _handle = found;
            _space = NColor::kSpaceNone;
            _name.Clear();
            _alias.Clear();
            _judged = false;
        }
    }
    // Without retain the handle is borrowed: it is the object's own reference, which CloseProfile,
    // an assignment or the destructor gives up.
    return retain && _handle ? qelCMM_RetainProfile(_handle) : _handle;
}

unsigned NPromisedProfile::Space() const
{
    if (!_handle)
        return _space;
    int32_t space = -1;
    if (qelCMM_GetProfileInformation(_handle, qelCMM_InfoSpace, &space, sizeof space) != 0)
        return NColor::kSpaceNone;
    return static_cast<unsigned>(space);
}

int32_t NPromisedProfile::SetSpace(unsigned space)
{
    _space = space;
    return 0;
}

void NPromisedProfile::_answer(int selector, const NString& promised, NString& out) const
{
    if (!_handle) {
        out = promised;
        return;
    }
    // Text goes through a fixed buffer of 512 bytes. On failure the output keeps what the caller
    // had in it, so callers should not take it for an empty text.
    char text[512] = {};
    if (qelCMM_GetProfileInformation(_handle, selector, text, sizeof text) == 0)
        out.Assign(text, NString::kEncodingUTF8);
}

void NPromisedProfile::ProfileName(NString& name) const
{
    _answer(qelCMM_InfoDescription, _name, name);
}

void NPromisedProfile::ProfileAlias(NPath& alias) const
{
    _answer(qelCMM_InfoPath, _alias, alias);
}

bool NPromisedProfile::IsPromised() const
{
    return _handle == nullptr;
}

NPromisedProfile& NPromisedProfile::operator=(const NPromisedProfile& other)
{
    // Retained before the own handle goes, so assigning to itself is safe.
    void* handle = other._handle ? qelCMM_RetainProfile(other._handle) : nullptr;
    qelCMM_CloseProfile(&_handle);
    _handle = handle;
    _space = other._space;
    _name = other._name;
    _alias = other._alias;
    _judged = other._judged;
    return *this;
}

bool NPromisedProfile::operator==(const NPromisedProfile& other) const
{
    // Comparing resolves nothing. A held handle against a promise falls through to the texts,
    // where the resolved side has empty ones, so the two differ even if the promise would lead to
    // the same profile.
    if (_handle && other._handle)
        return qelCMM_CompareProfiles(_handle, other._handle) == 0;
    return _space == other._space && _name.Compare(other._name) == 0 && _alias.Compare(other._alias) == 0;
}

bool NPromisedProfile::operator!=(const NPromisedProfile& other) const
{
    return !(*this == other);
}

void* NPromisedProfile::_resolveColorProfile(const NPath& alias, const NString& name,
                                             TProfileResolverProc resolver, void* user, int, bool quiet)
{
    try {
        void* found = nullptr;
        if (!alias.Empty()) {
            // From the most exact to the loosest: for "/a/b/x.icc" the path itself is tried, then
            // "x.icc" among the installed profiles, then the resolver. An empty alias skips all
            // three and leaves only the description name.
            found = qelCMM_LoadProfileFromFile(alias.DataBOM().c_str());
            if (!found)
                found = qelCMM_LoadProfileFromFileName(alias.GetFileName().DataBOM().c_str(), kSearchMask);
            if (!found && resolver) {
                // The callback is handed the path as UTF-8 with its byte-order mark.
                const std::string path = alias.DataBOM(NString::kEncodingUTF8);
                char* resolved = nullptr;
                const int answer = resolver(path.c_str(), path.c_str(), &resolved, user);
                if (answer > 0 && resolved)
                    found = qelCMM_LoadProfileFromFile(resolved);
                // Freed whatever the answer was, since a path may have been set along with an
                // answer of 0 or less.
                if (resolved)
                    std::free(resolved);
            }
        }
        if (!found && !name.Empty())
            found = qelCMM_LoadProfileFromName(name.DataBOM().c_str(), kSearchMask);
        if (found)
            return found;
        // Quiet silences this report only; an NException thrown during the search still reaches
        // the error handler below.
        if (!quiet)
            _reportNotFound(alias, name);
    } catch (const NException& e) {
        NErrorHandler::handle(e);
    } catch (const std::exception& e) {
        ULogFailure("promised profile not opened", e);
    }
    return nullptr;
}

void NPromisedProfile::_reportNotFound(const NPath& alias, const NString& name)
{
    const NString& shown = alias.Empty() ? name : alias;
    NErrorHandler::handle(
        QelRuntimeException("Profile '" + shown.Data(NString::kEncodingUTF8) + "' not found"));
}
