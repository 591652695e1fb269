#include "NColorations.h"

#include "UColorAttributes.h"
#include "UProfileRef.h"
#include "qelCMM.h"
#include "ULogFailure.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

NIMPLEMENT_DYNAMIC(NColorations, NColorBaseXML)

namespace {

// The "Space" text of a working profile for a native space; lookups know
// XYZ too, stores only the four spaces of the profile setting.
std::string spaceName(unsigned space, bool lookup)
{
    switch (space) {
    case NColor::kSpaceRGB:
        return "RGB";
    case NColor::kSpaceGray:
        return "GRAY";
    case NColor::kSpaceLab:
        return "LAB";
    case NColor::kSpaceCMYK:
        return "CMYK";
    case NColor::kSpaceXYZ:
        return lookup ? "XYZ" : "";
    default:
        return "";
    }
}

std::string upperSpace(const NProfile& profile)
{
    NString text;
    profile.AttributeForKey("Space", text);
    text.Uppercase();
    return text.Data();
}

bool sameLocation(NColoration& coloration, const void* wanted)
{
    const int location = *static_cast<const int*>(wanted);
    if (location == -1)
        return true;
    NString text;
    coloration.AttributeForKey("Location", text);
    switch (location) {
    case NColoration::kLocationEmbeded:
        return text.Empty() || text.CompareNoCase("Embeded") == 0;
    case NColoration::kLocationLocal:
        return text.CompareNoCase("Local") == 0;
    case NColoration::kLocationRemote:
        return text.CompareNoCase("Remote") == 0;
    case NColoration::kLocationBinary:
        return text.CompareNoCase("Binary") == 0;
    default:
        return false;
    }
}

bool sameName(NColoration& coloration, const void* wanted)
{
    NString name;
    return coloration.AttributeForKey("Name", name) &&
           name.Compare(*static_cast<const NString*>(wanted)) == 0;
}

} // namespace

// --- Construction -------------------------------------------------------------------------------------

NColorations::NColorations(int engine) : _engine(engine)
{
    _init();
}

NColorations::NColorations(const NPath& file, int index, TProfileResolverProc resolver, void* user,
                           int engine)
    : NColorations(engine)
{
    SetData(file, index, resolver, user, engine);
}

NColorations::NColorations(NXML& element, int index, TProfileResolverProc resolver, void* user, int engine)
    : NColorations(engine)
{
    _load(element, index, resolver, user, engine);
}

NColorations::NColorations(const char* text, unsigned length, int index, TProfileResolverProc resolver,
                           void* user, int engine)
    : NColorations(engine)
{
    SetData(text, length, index, resolver, user, engine);
}

NColorations::NColorations(const NColorations& other) : NColorations(other._engine)
{
    _copy(other);
}

NColorations::~NColorations()
{
    _dispose();
}

NColorations& NColorations::operator=(const NColorations& other)
{
    if (this != &other)
        _copy(other);
    return *this;
}

NColorations& NColorations::operator+=(const NColorations& other)
{
    if (this != &other)
        _append(other);
    return *this;
}

void NColorations::_init()
{
    UColorAttributes::SetDefaults(_defaults, MainKey(), {{"Name", ""}, {"UseCompositeChannels", "Y"}});
}

void NColorations::_dispose()
{
    _clear();
}

void NColorations::_clear()
{
    _clearColorations();
    _clearWokingProfiles();
    _clearEmbeddedProfiles();
}

void NColorations::Clear()
{
    _clear();
}

void NColorations::_clearColorations()
{
    for (NBaseObject* entry : _colorations)
        delete entry;
    _colorations.clear();
}

void NColorations::_clearWokingProfiles()
{
    for (NProfile* profile : _working)
        delete profile;
    _working.clear();
}

void NColorations::_clearEmbeddedProfiles()
{
    for (NProfile* profile : _embedded)
        delete profile;
    _embedded.clear();
}

void NColorations::_append(const NColorations& other)
{
    NColorBaseXML::_copy(other);
    for (NBaseObject* entry : other._colorations)
        if (NColoration* coloration = _coloration(entry))
            PushBack(new NColoration(*coloration, nullptr), false);
}

void NColorations::_copy(const NColorations& other)
{
    _clear();
    _append(other);
    for (const NProfile* profile : other._working)
        _working.push_back(new NProfile(*profile, this));
    for (const NProfile* profile : other._embedded)
        _embedded.push_back(new NProfile(*profile, this));
    _hideBackground = other._hideBackground;
}

std::string NColorations::MainKey() const
{
    return "Colorations";
}

// --- Loading and saving -------------------------------------------------------------------------------

int32_t NColorations::SetData(NXML& element)
{
    return _load(element, kAll, nullptr, nullptr, 0);
}

int32_t NColorations::SetData(NXML& element, int index, TProfileResolverProc resolver, void* user, int engine)
{
    return _load(element, index, resolver, user, engine);
}

int32_t NColorations::SetData(const char* text, unsigned length, int index, TProfileResolverProc resolver,
                              void* user, int engine)
{
    try {
        NXML parsed;
        if (!text || !parsed.SetAsString(std::string(text, length)))
            return -1;
        return _load(parsed, index, resolver, user, engine);
    } catch (...) {
        return -1;
    }
}

int32_t NColorations::SetData(const NPath& file, int index, TProfileResolverProc resolver, void* user,
                              int engine)
{
    try {
        NXML parsed;
        if (!parsed.LoadFromFile(file.Data(NString::kEncodingUTF8), false))
            return kErrUnreadable;
        return _load(parsed, index, resolver, user, engine);
    } catch (...) {
        return kErrUnreadable;
    }
}

int32_t NColorations::_load(NXML& element, int index, TProfileResolverProc resolver, void* user, int engine)
{
    _clearEmbeddedProfiles();
    NColorBaseXML::_load(element);
    try {
        const std::string key = MainKey();
        NDataContainerArray children;
        if (_data.GetObjectsForKey(key, children)) {
            if (index != kNoEmbedded) {
                for (NDataContainer* child : children) {
                    if (!child || child->GetMainKey() != "Profiles")
                        continue;
                    NDataContainerArray profiles;
                    static_cast<NXML*>(child)->GetObjectsForKey(child->GetMainKey(), profiles);
                    for (NDataContainer* profile : profiles)
                        if (profile)
                            _embedded.push_back(new NProfile(*static_cast<NXML*>(profile), engine, this));
                }
            }
            int counter = 0;
            for (NDataContainer* child : children) {
                if (!child)
                    continue;
                NXML& xml = *static_cast<NXML*>(child);
                const std::string name = xml.GetMainKey();
                if (name == "Coloration") {
                    if (index == kAll || index == counter) {
                        auto coloration = std::make_unique<NColoration>(engine, this);
                        if (const int32_t result = coloration->SetData(xml, resolver, user, engine))
                            return result;
                        PushBack(coloration.release(), false);
                    }
                    ++counter;
                } else if (name == "WorkingProfiles") {
                    NDataContainerArray profiles;
                    xml.GetObjectsForKey(name, profiles);
                    for (NDataContainer* entry : profiles) {
                        if (!entry || entry->GetMainKey() != "Profile")
                            continue;
                        const NProfile profile(*static_cast<NXML*>(entry), engine, this);
                        SetWorkingProfileBySpace(profile, profile.Space());
                    }
                }
            }
        }
        _data.RemoveObjectForKey(key, {"Coloration", "WorkingProfiles", "Profiles"});
        return 0;
    } catch (...) {
        return -1;
    }
}

NXML NColorations::Data()
{
    return Data(kAll, 0);
}

NXML NColorations::Data(int index, unsigned long flags)
{
    NXML output;
    _save(output, index, flags);
    return output;
}

int32_t NColorations::Data(const NPath& file, int index, unsigned long flags)
{
    try {
        NXML output = Data(index, flags);
        return output.SaveToFile(file.Data(NString::kEncodingUTF8)) ? 0 : -1;
    } catch (...) {
        return -1;
    }
}

void NColorations::_save(NXML& output, int index, unsigned long flags)
{
    try {
        NColorBaseXML::_save(output);
        NDataContainerArray children;
        if (flags & (kSaveProfiles | kSaveProfilesNotInstalled)) {
            auto* profiles = new NXML();
            children.push_back(profiles);
            profiles->Create("Profiles");
            NDataContainerArray collected;
            Profiles(collected, flags | NProfile::kSkipStandard);
            if (!collected.empty())
                profiles->InsertObjectsIntoKey("Profiles", collected);
        }
        auto* working = new NXML();
        children.push_back(working);
        working->Create("WorkingProfiles");
        NDataContainerArray workingProfiles;
        for (NProfile* profile : _working)
            workingProfiles.push_back(new NXML(profile->Data(0)));
        if (!workingProfiles.empty())
            working->InsertObjectsIntoKey("WorkingProfiles", workingProfiles);
        int count = 0;
        for (NBaseObject* entry : _colorations) {
            NColoration* coloration = _coloration(entry);
            if (!coloration)
                continue;
            if (index == kAll || index == count)
                children.push_back(new NXML(coloration->Data()));
            ++count;
        }
        output.InsertObjectsIntoKey(MainKey(), children);
    } catch (const std::exception& e) {
        // The element keeps what was written so far.
        ULogFailure("colorations element saved in part", e);
    }
}

// --- Profiles ----------------------------------------------------------------------------------------------

bool NColorations::WorkingProfileBySpace(NProfile& out, unsigned space)
{
    const std::string name = spaceName(space, true);
    for (NProfile* profile : _working) {
        if (upperSpace(*profile) == name) {
            out = *profile;
            return true;
        }
    }
    if (space != NColor::kSpaceLab)
        return false;
    void* standard = qelCMM_LoadStandardProfile(0);
    out.SetProfile(standard);
    qelCMM_CloseProfile(&standard);
    return true;
}

void* NColorations::WorkingProfileBySpace(unsigned space)
{
    try {
        NProfile found(_engine, "Profile", this);
        return WorkingProfileBySpace(found, space) ? found.ProfileAddr(true) : nullptr;
    } catch (...) {
        return nullptr;
    }
}

void NColorations::SetWorkingProfileBySpace(const NProfile& profile, unsigned space)
{
    const std::string name = spaceName(space, false);
    auto* copy = new NProfile(profile, "Profile", this);
    for (NProfile*& held : _working) {
        if (upperSpace(*held) == name) {
            delete held;
            held = copy;
            return;
        }
    }
    _working.push_back(copy);
}

void NColorations::SetWorkingProfileBySpace(void* profile, unsigned space)
{
    SetWorkingProfileBySpace(NProfile(profile, _engine, nullptr), space);
}

void NColorations::SetWorkingProfileBySpace(const NPath& file, unsigned space)
{
    SetWorkingProfileBySpace(NProfile(file, _engine, nullptr), space);
}

void NColorations::SetWorkingProfile(const NProfile& profile)
{
    SetWorkingProfileBySpace(profile, profile.Space());
}

void* NColorations::EmbeddedProfile(unsigned checksum)
{
    for (NProfile* profile : _embedded)
        if (profile->ProfileChecksum() == checksum)
            return profile->ProfileAddr(true);
    return nullptr;
}

void NColorations::Profiles(NDataContainerArray& array, unsigned long flags)
{
    for (NBaseObject* entry : _colorations)
        if (NColoration* coloration = _coloration(entry))
            coloration->Profiles(array, flags);
}

// --- The collection ----------------------------------------------------------------------------------------

NColoration* NColorations::_coloration(NBaseObject* entry)
{
    return entry && entry->IsKindOf(NColoration::GetThisClass()) ? static_cast<NColoration*>(entry) : nullptr;
}

int NColorations::Size(int mask) const
{
    int count = 0;
    for (NBaseObject* entry : _colorations) {
        const NColoration* coloration = _coloration(entry);
        if (!coloration)
            continue;
        if (mask == -1) {
            ++count;
            continue;
        }
        NString location;
        coloration->AttributeForKey("Location", location);
        count += (NColoration::LocationFromString(location.Data()) & mask) != 0;
    }
    return count;
}

void NColorations::PushBack(NColoration* coloration, bool copy)
{
    if (!coloration)
        return;
    if (copy)
        coloration = new NColoration(*coloration, nullptr);
    coloration->SetParent(this);
    _colorations.push_back(coloration);
}

void NColorations::Erase(unsigned index)
{
    if (index >= _colorations.size())
        throw std::out_of_range("NColorations::Erase");
    delete _colorations[index];
    _colorations.erase(_colorations.begin() + index);
}

void NColorations::Erase(NColoration* coloration)
{
    const auto found =
        std::find(_colorations.begin(), _colorations.end(), static_cast<NBaseObject*>(coloration));
    if (found == _colorations.end())
        return;
    delete *found;
    _colorations.erase(found);
}

int NColorations::IndexOf(const NColoration* coloration) const
{
    const auto found =
        std::find(_colorations.begin(), _colorations.end(), static_cast<const NBaseObject*>(coloration));
    return found == _colorations.end() ? -1 : static_cast<int>(found - _colorations.begin());
}

NColoration* NColorations::GetAt(unsigned index) const
{
    return index < _colorations.size() ? _coloration(_colorations[index]) : nullptr;
}

NColoration NColorations::operator[](unsigned index) const
{
    if (const NColoration* coloration = GetAt(index))
        return NColoration(*coloration, nullptr);
    return NColoration(0, nullptr);
}

NColoration* NColorations::_walk(int* position, bool (*match)(NColoration&, const void*),
                                 const void* wanted) const
{
    if (!position)
        return nullptr;
    const int count = static_cast<int>(_colorations.size());
    while (*position >= 0 && *position <= count) {
        const int at = (*position)++;
        if (at == count)
            return nullptr;
        if (NColoration* coloration = _coloration(_colorations[at]); coloration && match(*coloration, wanted))
            return coloration;
    }
    return nullptr;
}

NColoration* NColorations::Next(int* position, int location) const
{
    return _walk(position, sameLocation, &location);
}

NColoration* NColorations::Search(int* position, const NString& name) const
{
    return _walk(position, sameName, &name);
}

int32_t NColorations::MakeAbsolutePath(NPath& path) const
{
    if (path.IsRelative() && !_relativePath.Empty())
        path = NPath(NPath(_relativePath).MakeAbsolute(), path);
    return 0;
}

int32_t NColorations::MakeRelativePath(NPath& path) const
{
    if (path.IsAbsolute() && !_relativePath.Empty())
        path = path.Relative(NPath(_relativePath).MakeAbsolute());
    return 0;
}

// --- Comparison
// ----------------------------------------------------------------------------------------------

bool NColorations::_comp(const NColorations& other) const
{
    if (!CompareNoCaseAttributeForKey("Name", other) ||
        !CompareBoolAttributeForKey("UseCompositeChannels", other))
        return false;
    if (_colorations.size() != other._colorations.size())
        return false;
    for (size_t i = 0; i < _colorations.size(); ++i) {
        const NColoration* mine = _coloration(_colorations[i]);
        const NColoration* theirs = _coloration(other._colorations[i]);
        if (!mine || !theirs || *mine != *theirs)
            return false;
    }
    return true;
}

bool NColorations::operator==(const NColorations& other) const
{
    return _comp(other);
}

bool NColorations::operator!=(const NColorations& other) const
{
    return !_comp(other);
}
