/*
 * Keeps a coloration as an XML element plus members read from its children: information, profile,
 * proofing, ink settings, curve and an owned list of items. Loading fills the members and then
 * strips those children from the kept element; saving writes the element and puts the children
 * back from the members. Items are held as base-object pointers, and every access goes through a
 * checked cast. Two kinds of position exist: indexes into the list, and visible positions that
 * leave out background items while the parent collection hides them. The parent also answers
 * profile requests that the coloration cannot serve itself.
 */
#include "NColoration.h"

#include "NColorationSettings.h"
#include "NColorations.h"
#include "UProfileRef.h"
#include "qelCMM.h"
#include "ULogFailure.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

NIMPLEMENT_DYNAMIC(NColoration, NColorBaseXML)

namespace {

// Indexed by the kLocation codes, so the order of the names must follow those constants.
const char* const kLocationNames[] = {"Embeded", "Local", "Remote", "", "Binary"};

// The children that the coloration reads into its members; the kept element
// loses them so that a save does not write them twice.
const std::vector<std::string> kMemberChildren = {"IData",       "ProfileInfo", "ProofingInfo",
                                                  "InkSettings", "Curve",       "ColorationItem"};

// The attributes that the settings carry to a coloration, in their order.
const char* const kSettingsAttributes[] = {"ForePredominance", "BackPredominance", "DarkPredominance",
                                           "DarkMode",         "MaxInk",           "SupportDensity",
                                           "SimulationType",   "Location"};

} // namespace

// --- Construction -------------------------------------------------------------------------------------

NColoration::NColoration(int engine, NColorBaseXML* parent)
    : _engine(engine), _profile(engine, "ProfileInfo", this), _proofing(engine, this), _parent(parent)
{
    _init();
}

// The delegated constructor has already set the defaults when _load runs. The code that _load
// returns is not kept here; a caller who needs it constructs an empty coloration and calls
// SetData.
NColoration::NColoration(NXML& element, TProfileResolverProc resolver, void* user, int engine,
                         NColorBaseXML* parent)
    : NColoration(engine, parent)
{
    _load(element, resolver, user, engine);
}

NColoration::NColoration(const char* text, unsigned length, TProfileResolverProc resolver, void* user,
                         int engine, NColorBaseXML* parent)
    : NColoration(engine, parent)
{
    NXML parsed;
    // Null text or text that does not parse leaves the coloration with its defaults.
    if (text && parsed.SetAsString(std::string(text, length)))
        _load(parsed, resolver, user, engine);
}

NColoration::NColoration(int space, const NString& profileName, int engine, NColorBaseXML* parent)
    : NColoration(engine, parent)
{
    try {
        // The space counts only when no name is given; a named profile makes it irrelevant. A
        // standard exception from either call is logged and the coloration stays constructed.
        if (profileName.Empty())
            _profile.SetSpace(static_cast<unsigned>(space));
        else
            _profile.SetProfile(profileName, NPath());
    } catch (const std::exception& e) {
        ULogFailure("coloration profile not set", e);
    }
}

// The new coloration belongs to the parent passed in, not to the parent of `other`.
NColoration::NColoration(const NColoration& other, NColorBaseXML* parent) : NColoration(other._engine, parent)
{
    _copy(other);
}

NColoration::~NColoration()
{
    // Told before anything is released, so the observer still finds the items in place.
    if (_destroyObserver)
        _destroyObserver(this);
    _dispose();
}

NColoration& NColoration::operator=(const NColoration& other)
{
    if (this != &other)
        _copy(other);
    return *this;
}

NColoration& NColoration::operator=(const NColorationSettings& settings)
{
    _copy(settings);
    return *this;
}

void NColoration::_init()
{
    // Runs from the constructor, where the virtual MainKey() resolves to this class's own version,
    // even when a derived object is being built.
    NColorationSettings::SetColorationDefaults(_defaults, MainKey());
}

void NColoration::_dispose()
{
    _clear();
    // Clear() goes no further than _clear and leaves these transforms open; they are closed here.
    // Emptying the list afterwards keeps a second call from closing them again.
    for (void*& transform : _transforms)
        qelCMM_CloseTransform(&transform, nullptr);
    _transforms.clear();
}

void NColoration::_clear()
{
    for (NBaseObject* entry : _items)
        delete entry;
    _items.clear();
    _cache.Clear();
    if (_callback) {
        // The member is reset before the call, so that a callback which clears this coloration
        // again is not notified twice. The data pointer is reset afterwards because the call still
        // needs it.
        const TSubstitutionProc callback = _callback;
        _callback = nullptr;
        callback(TSubstitution::kForget, nullptr, _callbackData);
        _callbackData = nullptr;
    }
}

void NColoration::Clear()
{
    _clear();
}

// `other` must be a different object: the items here are deleted before the other's are read,
// which is why operator= tests for self-assignment. Nothing here assigns the parent, the
// transforms or the destroy observer. The callback and its data are shared with the source
// afterwards, and each of the two reports kForget when it is cleared.
void NColoration::_copy(const NColoration& other)
{
    NColorBaseXML::_copy(other);
    for (NBaseObject* entry : _items)
        delete entry;
    _items.clear();
    for (NBaseObject* entry : other._items)
        if (NColorationItem* item = _item(entry))
            PushBack(new NColorationItem(*item, nullptr), false);
    _information = other._information;
    _takeProfile(other._profile);
    _proofing = other._proofing;
    _inkSetting = other._inkSetting;
    _curve = other._curve;
    _engine = other._engine;
    _cache._copy(other._cache);
    _userMark = other._userMark;
    _loadPath = other._loadPath;
    _callback = other._callback;
    _callbackData = other._callbackData;
}

// Only attributes that the settings hold are written; for example, settings without "MaxInk" leave
// the present value. Items, curve and information are untouched.
void NColoration::_copy(const NColorationSettings& settings)
{
    for (const char* name : kSettingsAttributes) {
        NString value;
        if (settings.AttributeForKey(name, value))
            SetAttributeForKey(name, value);
    }
    _takeProfile(settings.Profile());
    _proofing = settings.Proofing();
    _inkSetting = settings.InkSetting();
    _engine = settings.Engine();
}

// The member must carry the key "ProfileInfo", the one that _load reads and _save writes. A
// profile kept under another key is rebuilt under this one, with this coloration as its parent.
void NColoration::_takeProfile(const NProfile& profile)
{
    if (profile.MainKey() == "ProfileInfo")
        _profile = profile;
    else
        _profile = NProfile(profile, "ProfileInfo", this);
}

std::string NColoration::MainKey() const
{
    return "Coloration";
}

bool NColoration::IsSecretAttribute(const std::string& name)
{
    return NString(name, NString::kEncodingUTF8).CompareNoCase("Password") == 0;
}

// --- Loading and saving ------------------------------------------------------------------------------------

int32_t NColoration::SetData(NXML& element)
{
    // Engine 0 is handed to the profile, the proofing and the items; _engine itself is not changed
    // by loading.
    return _load(element, nullptr, nullptr, 0);
}

int32_t NColoration::SetData(NXML& element, TProfileResolverProc resolver, void* user, int engine)
{
    return _load(element, resolver, user, engine);
}

// Returns 0 or the first code other than 0, and lets no exception out. A failure part way keeps
// what was read before it, and the children then remain in the kept element, because they are
// removed only at the end.
int32_t NColoration::_load(NXML& element, TProfileResolverProc resolver, void* user, int engine)
{
    try {
        NColorBaseXML::_load(element);
        const std::string key = MainKey();
        NXML child;
        // A child that is not found leaves its member as it was and is no error.
        const auto read = [&](const char* name) {
            return _data.GetObjectForKey(key + "." + name, child, -1);
        };
        int32_t result = 0;
        if (read("IData"))
            result = _information.SetData(child);
        if (result == 0 && read("ProfileInfo"))
            result = _profile.SetData(child, resolver, user, engine);
        if (result == 0 && read("ProofingInfo"))
            result = _proofing.SetData(child, resolver, user, engine);
        if (result == 0 && read("InkSettings"))
            result = _inkSetting.SetData(child);
        if (result == 0 && read("Curve"))
            result = _curve.SetData(child, resolver, user);
        if (result != 0)
            return result;

        // One reference to the coloration's profile serves all the items below, so the profile has
        // to be loaded before them.
        UProfileRef profile(_profile.ProfileAddr(true));
        NDataContainerArray children;
        _data.GetObjectsForKey(key, children);
        for (NDataContainer* entry : children) {
            if (!entry || entry->GetMainKey() != "ColorationItem")
                continue;
            auto* item = new NColorationItem(engine, this);
            result = item->SetData(*static_cast<NXML*>(entry), profile.get(), resolver, user, engine);
            // Until PushBack takes it over, the item belongs to this loop and has to be deleted on
            // failure.
            if (result != 0) {
                delete item;
                return result;
            }
            // Replaces the ID read from the element with the item's place in the list: into an
            // empty list, the first item gets 0 and the second 1. The order of the elements thus
            // decides the order of the items.
            item->SetAttributeForKey("ID", static_cast<int>(_items.size()));
            PushBack(item, false);
        }
        profile.reset(nullptr);
        // Sorting has to come before renumbering; the other way round, the new IDs would merely
        // confirm the present order.
        SortByID();
        UpdateIDs();
        // Done once everything has been read, since the children are taken from this same element.
        // Cached gradients may stem from the earlier content, so they go too.
        _data.RemoveObjectForKey(key, kMemberChildren);
        _cache.Clear();
        return 0;
    } catch (int32_t code) {
        return code;
    } catch (...) {
        return -1;
    }
}

NXML NColoration::Data()
{
    NXML output;
    _save(output);
    return output;
}

// The base class writes the element first, and the items and members are then inserted under its
// key. Failures are not reported to the caller: Data() returns whatever was written.
void NColoration::_save(NXML& output)
{
    try {
        NColorBaseXML::_save(output);
        const std::string key = MainKey();
        NDataContainerArray items;
        for (NBaseObject* entry : _items)
            if (NColorationItem* item = _item(entry))
                items.push_back(new NXML(item->Data()));
        if (!items.empty() && !output.InsertObjectsIntoKey(key, items))
            return;
        // The && chain stops at the first member that cannot be written: if "ProofingInfo" fails,
        // "InkSettings" and "Curve" are not attempted.
        _saveMember(output, key, "IData", _information) &&
            _saveMember(output, key, "ProfileInfo", _profile) &&
            _saveMember(output, key, "ProofingInfo", _proofing) &&
            _saveMember(output, key, "InkSettings", _inkSetting) && _saveMember(output, key, "Curve", _curve);
    } catch (const std::exception& e) {
        // The element keeps what was written so far.
        ULogFailure("coloration element saved in part", e);
    }
}

// --- Profiles and checksum
// ------------------------------------------------------------------------------------

void* NColoration::WorkingProfileBySpace(unsigned space)
{
    // Without a parent there is nobody to ask and the answer is null; EmbeddedProfile works alike.
    return _parent ? _parent->WorkingProfileBySpace(space) : nullptr;
}

void* NColoration::EmbeddedProfile(unsigned checksum)
{
    return _parent ? _parent->EmbeddedProfile(checksum) : nullptr;
}

// The order of the attributes, and of the items before the profiles, is part of the result:
// changing it changes existing checksums. Missing attributes are passed over. Comments, password,
// information and ink settings do not take part, so equal checksums do not mean that operator==
// holds.
void NColoration::UpdateChecksum(NChecksum* checksum)
{
    if (!checksum)
        return;
    for (const char* name : {"Name", "ForePredominance", "BackPredominance", "DarkPredominance", "DarkMode",
                             "MaxInk", "SupportDensity", "SimulationType"}) {
        NString text;
        if (AttributeForKey(name, text))
            checksum->Update(text.Data());
    }
    checksum->Update(NString::StringWithInt(_engine));
    for (NBaseObject* entry : _items)
        if (NColorationItem* item = _item(entry))
            item->UpdateChecksum(checksum);
    _profile.UpdateChecksum(checksum);
    _proofing.UpdateChecksum(checksum);
    _curve.UpdateChecksum(checksum);
}

uint32_t NColoration::Checksum()
{
    NChecksum checksum;
    UpdateChecksum(&checksum);
    return checksum.Checksum();
}

// A detached copy: changing it does not reach this coloration until it is handed to SetProfile.
NProfile NColoration::Profile() const
{
    return NProfile(_profile, nullptr);
}

NProofing NColoration::Proofing() const
{
    return NProofing(_proofing, nullptr);
}

void NColoration::SetProofing(const NProofing& proofing)
{
    _proofing = proofing;
}

// With a callback installed, the given profile is only a proposal: an answer of 0 with a usable
// path makes the profile of that file the one taken. In every other case the given profile is
// used.
void NColoration::SetProfile(const NProfile& profile)
{
    if (_callback) {
        // Cleared, so that an answer that leaves fields alone reads as none.
        std::vector<unsigned char> record(TSubstitution::kSize, 0);
        if (_callback(TSubstitution::kProfile, record.data(), _callbackData) == 0) {
            const char* path = reinterpret_cast<const char*>(&record[TSubstitution::kPath]);
            // strnlen keeps the read inside the path field when no terminator was written. A
            // length equal to kPathSize means just that, and the test below turns such a path down
            // along with an empty one.
            const std::string answered(path, strnlen(path, TSubstitution::kPathSize));
            if (!answered.empty() && answered.size() < TSubstitution::kPathSize) {
                _takeProfile(NProfile(NPath(NString(answered)), _engine, nullptr));
                return;
            }
        }
    }
    _takeProfile(profile);
}

void NColoration::SetMonitorProfile(void* profile)
{
    for (NBaseObject* entry : _items)
        if (NColorationItem* item = _item(entry))
            item->SetMonitorProfile(profile);
}

NGradient* NColoration::GradientProfileAddr(NGradient* gradient, NProfile* target, int engine,
                                            void** transform)
{
    return _cache.Gradient(gradient, 255, target, engine, transform);
}

NGradient* NColoration::GradientInkSchemeAddr(NGradient* gradient, NInkScheme* scheme)
{
    return _cache.Gradient(gradient, 255, scheme);
}

void NColoration::Profiles(NDataContainerArray& array, unsigned long flags)
{
    // Narrowed to unsigned: where long has 64 bits, the upper flag bits are dropped.
    const unsigned bits = static_cast<unsigned>(flags);
    // Item profiles are appended first, then the coloration's own and the proofing, hidden
    // background items included.
    for (NBaseObject* entry : _items) {
        if (NColorationItem* item = _item(entry)) {
            NProfile profile = item->Profile();
            NProfile::AppendToArray(profile, array, bits);
        }
    }
    NProfile::AppendToArray(_profile, array, bits);
    NProfile::AppendToArray(_proofing, array, bits);
}

// --- Items
// ----------------------------------------------------------------------------------------------------

NColorationItem* NColoration::_item(NBaseObject* entry)
{
    return entry && entry->IsKindOf(NColorationItem::GetThisClass()) ? static_cast<NColorationItem*>(entry)
                                                                     : nullptr;
}

// Only a parent that is an NColorations can hide the background. With no parent the cast yields
// null, and the background counts as visible.
bool NColoration::HidesBackground() const
{
    const auto* collection = dynamic_cast<const NColorations*>(_parent);
    return collection && collection->HideBackground();
}

bool NColoration::_skipped(NBaseObject* entry) const
{
    const NColorationItem* item = _item(entry);
    return item && item->IsBackground() && HidesBackground();
}

// Turns a visible position into a list index. With a hidden background first and two channels
// after it, position 0 gives 1, position 1 gives 2, and position 2 gives 3, the list size, meaning
// none. When nothing is hidden the position comes back unchecked, so callers must compare the
// result with the list size.
size_t NColoration::_index(unsigned position) const
{
    if (!HidesBackground())
        return position;
    // Walks the list counting only what is shown, so that several background
    // items are all stepped over.
    unsigned shown = 0;
    for (size_t raw = 0; raw < _items.size(); ++raw) {
        if (_skipped(_items[raw]))
            continue;
        if (shown == position)
            return raw;
        ++shown;
    }
    return _items.size();
}

int NColoration::Size(int kind) const
{
    // Hidden items (the background items, when the parent hides them) are
    // left out of the visible counts, all of them, so that the counts agree
    // with the visible positions.
    const bool hides = HidesBackground();
    int count = 0;
    // Starts at -1 so that a list without items gives a channel count of 0. The count is the
    // highest channel number plus one, not the number of items: channels 0, 1 and 3 give 4.
    int highest = -1;
    for (NBaseObject* entry : _items) {
        const NColorationItem* item = _item(entry);
        if (!item)
            continue;
        const bool background = item->IsBackground();
        const bool shown = !(background && hides);
        const bool enabled = !item->IsDisabled();
        switch (kind) {
        case kSizeVisible:
            count += shown;
            break;
        case kSizeEnabled:
            count += shown && enabled;
            break;
        // The two channel counts leave the background out whether or not the parent hides it.
        case kSizeChannels:
            count += !background;
            break;
        case kSizeEnabledChannels:
            count += !background && enabled;
            break;
        case kSizeChannelCount:
            highest = std::max(highest, item->ChannelNo());
            break;
        case kSizeAll:
            ++count;
            break;
        default:
            return 0;
        }
    }
    return kind == kSizeChannelCount ? highest + 1 : count;
}

// Finds the first background item even while it is hidden, when GetAt would step over it.
NColorationItem* NColoration::Background() const
{
    for (NBaseObject* entry : _items)
        if (NColorationItem* item = _item(entry); item && item->IsBackground())
            return item;
    return nullptr;
}

// With `copy`, the caller keeps its item and the list gets a duplicate numbered by its place.
// Without it, the list takes ownership of the pointer and leaves the ID alone, so the item must
// not belong to another list. Null is ignored.
void NColoration::PushBack(NColorationItem* item, bool copy)
{
    if (!item)
        return;
    if (copy) {
        item = new NColorationItem(*item, nullptr);
        item->SetAttributeForKey("ID", static_cast<int>(_items.size()));
    }
    item->SetParent(this);
    _items.push_back(item);
}

// Takes a visible position and throws when there is none. The remaining items keep their IDs,
// which leaves a gap until UpdateIDs is called.
void NColoration::Erase(unsigned position)
{
    const size_t raw = _index(position);
    if (raw >= _items.size())
        throw std::out_of_range("NColoration::Erase");
    delete _items[raw];
    _items.erase(_items.begin() + static_cast<std::ptrdiff_t>(raw));
}

// An item that is not in the list is neither deleted nor reported. One that is found is deleted,
// so the caller's pointer must not be used afterwards.
void NColoration::Erase(NColorationItem* item)
{
    const auto found = std::find(_items.begin(), _items.end(), static_cast<NBaseObject*>(item));
    if (found == _items.end())
        return;
    delete *found;
    _items.erase(found);
}

// Both arguments are list indexes, not visible positions, and `to` names the entry before which
// the moved one is placed, counted before the move; the list size means the end. In A B C D,
// moving 0 to 2 gives B A C D, and moving 3 to 1 gives A D B C. IDs are not renumbered.
void NColoration::Move(unsigned from, unsigned to)
{
    if (from >= _items.size() || to > _items.size())
        throw std::out_of_range("NColoration::Move");
    NBaseObject* entry = _items[from];
    if (!_item(entry))
        return;
    if (to < from) {
        _items.erase(_items.begin() + from);
        _items.insert(_items.begin() + to, entry);
    } else {
        // Inserting first keeps `to` valid, and since it lies at or after `from`, the old entry is
        // still at `from` for the erase. When both are equal the list ends up unchanged.
        _items.insert(_items.begin() + to, entry);
        _items.erase(_items.begin() + from);
    }
}

NColorationItem* NColoration::GetAt(unsigned position) const
{
    const size_t raw = _index(position);
    return raw < _items.size() ? _item(_items[raw]) : nullptr;
}

// Returns a detached copy, so changes to it do not reach the list. A position without an item
// yields an item made with engine 0 instead of an exception.
NColorationItem NColoration::operator[](unsigned position) const
{
    if (const NColorationItem* item = GetAt(position))
        return NColorationItem(*item, nullptr);
    return NColorationItem(0, nullptr);
}

// The index counts hidden items too, so it suits Move but not always GetAt: behind one hidden
// background, the first channel has index 1 here and position 0 there.
int NColoration::GetPosition(const NColorationItem* item) const
{
    const auto found = std::find(_items.begin(), _items.end(), static_cast<const NBaseObject*>(item));
    return found == _items.end() ? -1 : static_cast<int>(found - _items.begin());
}

NColorationItem* NColoration::GetChannelNo(int channel) const
{
    for (NBaseObject* entry : _items)
        if (NColorationItem* item = _item(entry); item && item->ChannelNo() == channel)
            return item;
    return nullptr;
}

// The position is a visible one and moves on even when no item is found there. With two items,
// Next returns them at 0 and 1, then null at 2 while the position becomes 3; from there each call
// returns null and leaves it alone. Previous ends in the same way at -1.
NColorationItem* NColoration::_cursor(int* position, int direction) const
{
    if (!position || *position < 0 || static_cast<size_t>(*position) > _items.size())
        return nullptr;
    const size_t raw = _index(static_cast<unsigned>(*position));
    *position += direction;
    return raw < _items.size() ? _item(_items[raw]) : nullptr;
}

NColorationItem* NColoration::Next(int* position) const
{
    return _cursor(position, 1);
}

NColorationItem* NColoration::Previous(int* position) const
{
    return _cursor(position, -1);
}

NColorationItem* NColoration::_step(const NColorationItem* item, int direction) const
{
    const int start = GetPosition(item);
    if (start < 0)
        return nullptr;
    // Over list positions, one at a time, passing what the positions skip.
    for (long raw = start + direction; raw >= 0 && raw < static_cast<long>(_items.size()); raw += direction)
        if (NColorationItem* found = _item(_items[raw]); found && !_skipped(found))
            return found;
    return nullptr;
}

NColorationItem* NColoration::Next(const NColorationItem* item) const
{
    return _step(item, 1);
}

NColorationItem* NColoration::Previous(const NColorationItem* item) const
{
    return _step(item, -1);
}

void NColoration::UpdateIDs()
{
    int id = 0;
    for (NBaseObject* entry : _items)
        if (NColorationItem* item = _item(entry))
            item->SetAttributeForKey("ID", id++);
}

// Entries that are not items sort as ID 0. The stable sort keeps items with equal IDs in their
// present order.
void NColoration::SortByID()
{
    const auto idOf = [](NBaseObject* entry) {
        int id = 0;
        if (const NColorationItem* item = _item(entry))
            item->AttributeForKey("ID", &id);
        return id;
    };
    std::stable_sort(_items.begin(), _items.end(),
                     [&](NBaseObject* a, NBaseObject* b) { return idOf(a) < idOf(b); });
}

// --- Comparison
// ----------------------------------------------------------------------------------------------

bool NColoration::_compAttributes(const NColorBaseXML& other) const
{
    if (!CompareNoCaseAttributeForKey("Comments", other) || !CompareBoolAttributeForKey("LockEdit", other))
        return false;
    for (const char* name : {"BackPredominance", "ForePredominance", "DarkPredominance", "SupportDensity",
                             "MaxInk", "SimulationType", "DarkMode", "Password"})
        if (!CompareAttributeForKey(name, other))
            return false;
    return true;
}

// Items are compared pairwise by place, so the same items in another order make the colorations
// unequal, as does any entry that is not an item. Hidden items count as well. _engine and the
// "Location" attribute are not compared.
bool NColoration::_comp(const NColoration& other) const
{
    if (!CompareNoCaseAttributeForKey("Name", other) || !_compAttributes(other))
        return false;
    if (_information != other._information || _profile != other._profile || _proofing != other._proofing ||
        _curve != other._curve || _inkSetting != other._inkSetting)
        return false;
    if (_items.size() != other._items.size())
        return false;
    for (size_t i = 0; i < _items.size(); ++i) {
        const NColorationItem* mine = _item(_items[i]);
        const NColorationItem* theirs = _item(other._items[i]);
        if (!mine || !theirs || *mine != *theirs)
            return false;
    }
    return true;
}

bool NColoration::_comp(const NColorationSettings& settings) const
{
    // The settings' own comparison, so that the answer does not depend on
    // the side: settings hold no comments, lock or password to compare.
    return settings == *this;
}

bool NColoration::operator==(const NColoration& other) const
{
    return _comp(other);
}

bool NColoration::operator!=(const NColoration& other) const
{
    return !_comp(other);
}

bool NColoration::operator==(const NColorationSettings& settings) const
{
    return _comp(settings);
}

bool NColoration::operator!=(const NColorationSettings& settings) const
{
    return !_comp(settings);
}

// --- Codes of locations and simulations
// ------------------------------------------------------------------------

int NColoration::LocationFromString(const std::string& text)
{
    const NString location(text, NString::kEncodingUTF8);
    for (int code : {kLocationLocal, kLocationRemote, kLocationBinary})
        if (location.CompareNoCase(kLocationNames[code]) == 0)
            return code;
    return kLocationEmbeded;
}

std::string NColoration::LocationToString(int location)
{
    // Only codes tested here are used as an index, which keeps an arbitrary number from reading
    // outside the table.
    const bool known =
        location == kLocationLocal || location == kLocationRemote || location == kLocationBinary;
    return kLocationNames[known ? location : kLocationEmbeded];
}

// "ProductionDarken" shares a code with "Production", so SimulationToString gives back
// "Production" for both. Unknown text becomes kSimulationMethods.
int NColoration::SimulationFromString(const std::string& text)
{
    const NString simulation(text, NString::kEncodingUTF8);
    if (simulation.CompareNoCase("Production") == 0 || simulation.CompareNoCase("ProductionDarken") == 0)
        return kSimulationProduction;
    if (simulation.CompareNoCase("ProductionPigment") == 0)
        return kSimulationPigment;
    return kSimulationMethods;
}

std::string NColoration::SimulationToString(int simulation)
{
    switch (simulation) {
    case kSimulationProduction:
        return "Production";
    case kSimulationPigment:
        return "ProductionPigment";
    default:
        return "Methods";
    }
}
