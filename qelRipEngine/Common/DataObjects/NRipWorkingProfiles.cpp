/*
 * Keeps a list of NRipProfile objects in step with the element they are read from. SetData fills
 * the list from the loaded copy, GetData writes it back into the copy it returns, and Refactor and
 * Export walk it in list order and stop at the first profile that fails. The parent URL, the
 * callback and its data are held here because SetData passes them to each profile it makes, so
 * they must be set before it runs.
 */
#include "NRipWorkingProfiles.h"

#include "NRipErrorBoundary.h"

NIMPLEMENT_DYNAMIC(NRipWorkingProfiles, NRipBaseObject)

NRipWorkingProfiles::NRipWorkingProfiles() : NRipBaseObject("WorkingProfile", nullptr) {}

NRipWorkingProfiles::NRipWorkingProfiles(const NPath& parentURL, NBaseObject* parent, NRipSourceHandler callback,
                                         void* data)
    : NRipBaseObject("WorkingProfile", parent)
{
    _init(parentURL, callback, data);
}

NRipWorkingProfiles::NRipWorkingProfiles(NDataContainer* container, const NPath& parentURL, NBaseObject* parent,
                                         NRipSourceHandler callback, void* data)
    : NRipBaseObject("WorkingProfile", parent)
{
    // Must come before SetData, which hands these values to the new profiles; the other way round
    // they would get an empty URL and a null callback, and _init would then clear the list just
    // loaded.
    _init(parentURL, callback, data);
    SetData(container);
}

NRipWorkingProfiles::NRipWorkingProfiles(const NRipWorkingProfiles& other, NBaseObject* parent)
    : NRipBaseObject("WorkingProfile", parent)
{
    Clone(const_cast<NRipWorkingProfiles&>(other));
}

NRipWorkingProfiles::~NRipWorkingProfiles() = default;

void NRipWorkingProfiles::_init(const NPath& parentURL, NRipSourceHandler callback, void* data)
{
    _parentURL = parentURL;
    _callback = callback;
    _callbackData = data;
    _profiles.clear();
}

void NRipWorkingProfiles::Clone(NRipBaseObject& other)
{
    // Copying an object onto itself would copy the list from itself, so it ends here.
    if (&other == this)
        return;
    NRipBaseObject::Clone(other);
    // An object of another class gives only its base part; the URL, callback and profiles held
    // here then stay as they were.
    if (const auto* list = dynamic_cast<const NRipWorkingProfiles*>(&other)) {
        _parentURL = list->_parentURL;
        _callback = list->_callback;
        _callbackData = list->_callbackData;
        HandledOr<int>(0, [&] {
            _profiles.copy(list->_profiles, this);
            return 0;
        });
    }
}

NRipWorkingProfiles& NRipWorkingProfiles::operator=(const NRipWorkingProfiles& other)
{
    Clone(const_cast<NRipWorkingProfiles&>(other));
    return *this;
}

int32_t NRipWorkingProfiles::SetData(NDataContainer* container)
{
    if (!container)
        return -1;
    return HandledOr<int32_t>(-1, [&] {
        // Cleared before the load, so a load that fails leaves no profiles of the former element
        // behind. A null container returns earlier and leaves the list untouched.
        _profiles.clear();
        if (const int32_t result = _load(container))
            return result;
        NDataContainer* copy = _getById(kLoaded);
        _profiles.load(*copy, std::string(), this, [&](NDataContainer* child) {
            return new NRipProfile(child, _parentURL, this, _callback, _callbackData);
        });
        return 0;
    });
}

NDataContainer* NRipWorkingProfiles::GetData(int32_t index)
{
    return HandledOr<NDataContainer*>(nullptr, [&]() -> NDataContainer* {
        NDataContainer* saved = _save(index);
        if (saved)
            _profiles.save(*saved, index);
        return saved;
    });
}

bool NRipWorkingProfiles::ChildAttributeForKey(const std::string& key, NString& value, int32_t index)
{
    return AttributeForKey(key, value, index);
}

void NRipWorkingProfiles::Clear()
{
    NRipBaseObject::Clear();
    _profiles.clear();
}

bool NRipWorkingProfiles::Empty(int32_t index)
{
    return NRipBaseObject::Empty(index) && _profiles.empty();
}

void NRipWorkingProfiles::SetParentURL(const NPath& url)
{
    // Stored as well as passed on, because profiles loaded later take the URL from here.
    _parentURL = url;
    for (NRipProfile* profile : _profiles)
        profile->SetParentURL(url);
}

NRipProfile* NRipWorkingProfiles::ProfileBySpace(const std::string& space, int32_t index)
{
    for (NRipProfile* profile : _profiles) {
        NString found;
        // `index` names the copy to read, not a place in the list. A profile without "Space" in
        // that copy is passed over.
        if (profile->AttributeForKey("Space", found, index) && found.CompareNoCase(space) == 0)
            return profile;
    }
    return nullptr;
}

int32_t NRipWorkingProfiles::_next(const std::string& name, int32_t index)
{
    // Lets a caller feed each result back in until -1. Without this test size_t(-1) + 1 would wrap
    // to 0 and the search would start over. With matches at 0 and 2, the calls -2, 0 and 2 give 0,
    // 2 and -1.
    if (index == -1)
        return -1;
    return HandledOr<int32_t>(-1, [&] {
        const size_t first = index == -2 ? 0 : size_t(index) + 1;
        for (size_t i = first; i < _profiles.size(); ++i) {
            NString var;
            if (_profiles.at(i)->AttributeForKey("var", var, kRefactored) && var.CompareNoCase(name) == 0)
                return int32_t(i);
        }
        return -1;
    });
}

int32_t NRipWorkingProfiles::Refactor(uint64_t flags, NRipBasePtrArray* providers)
{
    if (_getById(kRefactored))
        return 0;
    // The element's own copy comes first; when that fails, its code is returned and no profile is
    // refactored.
    if (const int32_t result = NRipBaseObject::Refactor(flags, providers))
        return result;
    return HandledOr<int32_t>(-1, [&] {
        for (NRipProfile* profile : _profiles)
            if (profile->Refactor(flags, providers) != 0)
                return -1;
        return 0;
    });
}

int32_t NRipWorkingProfiles::Export(NPath& folder, NString& name, uint64_t flags, NRipBasePtrArray* providers)
{
    // The same `folder` and `name` objects go to each profile in turn, so a change one makes is
    // seen by the next. The failing profile's own code is returned, and an empty list gives 0.
    for (NRipProfile* profile : _profiles)
        if (const int32_t result = profile->Export(folder, name, flags, providers))
            return result;
    return 0;
}
