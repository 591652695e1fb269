/*
 * Loads, resolves, checks and writes back an Output element. On load its children are split: the
 * known setting elements go to member objects, the transformations to a manager and the remaining
 * children to a table of keys and texts, while the base keeps the emptied root. Loaded and
 * refactored state stand side by side; Refactor fills the second from the first, and Unrefactor
 * drops it and passes the call on to the parent. Saving and validating put the parts together
 * again. The setters for profile, colour engine and bit depth write the loaded state, so a new
 * Refactor must follow before the refactored copy shows their values.
 */
#include "NRipOutput.h"

#include "NRipErrorBoundary.h"
#include "NRipFileResolution.h"
#include "NRipTicketFile.h"
#include "NRipTransform.h"
#include "NRipTransformManager.h"
#include "NRipValidator.h"
#include "NXML.h"
#include "QelRipEngineExceptions.h"

#include <strings.h>

NIMPLEMENT_DYNAMIC(NRipOutput, NRipBaseObject)

const char* const NRipOutput::kSettingElements[] = {
    "WorkingProfile", "OutputEncodingOptions", "OutputProfile",     "InkSet", "Chromund",
    "ChromundCMM",    "RipSettings",           "RenderPdfSettings", "RipCMM", "MapLut"};

// Each word list ends with nullptr because no count goes with it into the validator table.
const char* const NRipOutput::kSpaceWords[] = {"sRGB",         "RGB",   "CMY",   "CMYK",  "LAB",  "GRAY",
                                               "MULTICHANNEL", "HSB",   "HSV",   "HSL",   "XYZ",  "LCH",
                                               "NCHA5",        "NCHA6", "NCHA7", "NCHA8", nullptr};
const char* const NRipOutput::kFormatWords[] = {"tif", "tiff", "jpg",  "jpeg", "png",  "psd",
                                                "psb", "v",    "vips", "ppm",  nullptr};
const char* const NRipOutput::kUnitWords[] = {"dpi", "pixel/cm", nullptr};
const char* const NRipOutput::kBitsWords[] = {"1", "2", "8", "16", nullptr};

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;
constexpr const char* kTransformations = "Transformations";

using Value = NRipOutput::Value;
const char* const kValueElements[] = {
    Value::kOutputPath,       Value::kOutputFileName, Value::kOutputFormat, Value::kSpace,
    Value::kBitsPerComponent, Value::kResolutionX,    Value::kResolutionY,  Value::kResolutionUnits,
    Value::kCopies,           Value::kCollate,        Value::kSplit,        Value::kAntialiasing};

// Element names and keys are compared without regard to case: `outputprofile` matches
// `OutputProfile`.
bool same(const std::string& a, const char* b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

constexpr double kMaxResolution = 99999999.99;

// A row pairs a path below the Output root with its permitted words or range and the exception for
// a bad value. Because the rows are paths, Validate first has to put the value table back as child
// elements. The empty last row ends the table, since ValidateTable is given no length.
const NRipValidationManager kOutputValidators[] = {
    {"Output.Space", nullptr, 2, NRipOutput::kSpaceWords,
     QelInvalidOutputSpaceException(QelInvalidOutputSpaceException::eCode)},
    {"Output.ResolutionUnits", nullptr, 2, NRipOutput::kUnitWords,
     QelArgumentNotValidException(QelArgumentNotValidException::eCode)},
    {"Output.BitsPerComponent", nullptr, 2, NRipOutput::kBitsWords,
     QelInvalidOutputBitsPerComponentException(QelInvalidOutputBitsPerComponentException::eCode)},
    {"Output.ResolutionX", nullptr, 2, 0.0, kMaxResolution,
     QelOutOfRangeException(QelOutOfRangeException::eCode)},
    {"Output.ResolutionY", nullptr, 2, 0.0, kMaxResolution,
     QelOutOfRangeException(QelOutOfRangeException::eCode)},
    {},
};

// The profile's colour-space code as the output's space word; "" for a code
// that names none.
std::string spaceWord(int32_t code)
{
    // Codes 5 to 8 and 13 to 16 share one word: 6 gives MULTICHANNEL, while 3 or 9 gives the empty
    // string, which makes SetOutputProfile return false.
    switch (code) {
    case 0:
        return "RGB";
    case 1:
        return "GRAY";
    case 2:
        return "LAB";
    case 4:
        return "CMYK";
    default:
        return (code >= 5 && code <= 8) || (code >= 13 && code <= 16) ? "MULTICHANNEL" : "";
    }
}

// One element `name` whose text is `value`, appended to `items`.
void appendValue(NDataContainerArray& items, const std::string& key, const NString& value)
{
    // Saving and validating both call this inside HandledOr, so the exception below becomes their
    // failure result and no value is dropped silently. The element belongs to `item` until it is
    // released into the list.
    auto item = std::make_unique<NXML>();
    if (item->Create(key) < 0 || !item->SetValueForKey(key, value.Data(kUTF8)))
        throw QelRuntimeException("Output value '" + key + "' cannot be written", 0);
    items.push_back(item.release());
}

void appendValues(NDataContainerArray& items, const NDictionary<NString>& table)
{
    for (size_t i = 0; i < table.Count(); ++i) {
        // The key's bytes as they were read, whatever their encoding.
        std::string key;
        NString value;
        if (table.ObjectForIndex(static_cast<int>(i), key, value))
            appendValue(items, key, value);
    }
}

const char* flagWord(bool on)
{
    return on ? "true" : "false";
}

} // namespace

// --- Construction ----------------------------------------------------------------------------

NRipOutput::NRipOutput() : NRipBaseObject("Output", nullptr)
{
    // The members are default-built here, so _init is what makes this object their parent.
    _init(NPath(), nullptr, nullptr);
}

// The initialiser list names the members that take a folder, the same five that SetParentURL
// updates later. The others are default-built and get their parent in _init.
NRipOutput::NRipOutput(const NPath& folder, NBaseObject* parent, NRipSourceHandler callback, void* userData)
    : NRipBaseObject("Output", parent), _workingProfiles(folder, this, callback, userData),
      _outputProfile(folder, this, callback, userData), _chromundCMM(folder, this, nullptr, nullptr),
      _ripSettings(folder, this), _maplut(folder, this)
{
    _init(folder, callback, userData);
}

NRipOutput::NRipOutput(NDataContainer* data, const NPath& folder, NBaseObject* parent,
                       NRipSourceHandler callback, void* userData)
    : NRipOutput(folder, parent, callback, userData)
{
    // The delegated constructor has finished by now, so the members have their folder and parent
    // before any data reaches them.
    _load(data);
}

NRipOutput::NRipOutput(const NRipOutput& other, NBaseObject* parent) : NRipBaseObject("Output", parent)
{
    // _init gives the default-built members their parent first; Clone then replaces the empty
    // folder and handler with those of `other`. The cast is needed because Clone takes a non-const
    // reference.
    _init(NPath(), nullptr, nullptr);
    Clone(const_cast<NRipOutput&>(other));
}

NRipOutput::~NRipOutput() = default;

void NRipOutput::_init(const NPath& folder, NRipSourceHandler callback, void* userData)
{
    _folder = folder;
    _callback = callback;
    _callbackData = userData;
    _values[kLoaded].Clear();
    _values[kRefactored].Clear();
    for (NRipBaseObject* member : _members(true)) {
        member->Clear();
        member->SetParent(this);
    }
    _transforms.reset();
}

// The order must stay that of kSettingElements, because _load pairs the two lists by index: index
// 3 is both `InkSet` and _inkset. _maplut stands last so that leaving it out shifts no other
// member. ChildAttributeForKey leaves it out, so that look-up does not answer from it.
std::vector<NRipBaseObject*> NRipOutput::_members(bool withMaplut)
{
    std::vector<NRipBaseObject*> members = {&_workingProfiles, &_encodingOptions, &_outputProfile,
                                            &_inkset,          &_chromund,        &_chromundCMM,
                                            &_ripSettings,     &_pdfSettings,     &_ripCMM};
    if (withMaplut)
        members.push_back(&_maplut);
    return members;
}

// Null for an index that is neither copy, so that the look-ups answer false instead of reading
// outside the array.
NDictionary<NString>* NRipOutput::_table(int32_t index)
{
    return index == kLoaded || index == kRefactored ? &_values[index] : nullptr;
}

// The parent is set after the cloning, so that the member ends up under this Output whatever Clone
// did to it.
void NRipOutput::_assign(NRipBaseObject& member, NRipBaseObject& other)
{
    if (&member == &other)
        return;
    member.Clone(other);
    member.SetParent(this);
}

// --- Copies ------------------------------------------------------------------------------------

void NRipOutput::_copy(const NRipOutput& other)
{
    _folder = other._folder;
    _callback = other._callback;
    _callbackData = other._callbackData;
    _values[kLoaded] = other._values[kLoaded];
    _values[kRefactored] = other._values[kRefactored];
    // The cast is needed because _members is not const. Both lists come from that one method, so
    // index i names the same member in each.
    auto& theirs = const_cast<NRipOutput&>(other);
    const std::vector<NRipBaseObject*> mine = _members(true);
    const std::vector<NRipBaseObject*> source = theirs._members(true);
    for (size_t i = 0; i < mine.size(); ++i)
        _assign(*mine[i], *source[i]);
    _transforms.reset();
    if (other._transforms) {
        // The new manager has this Output as its parent and is filled before it is stored; if its
        // Clone throws, _transforms stays null instead of half filled.
        auto transforms = std::make_unique<NRipTransformManager>(this, nullptr);
        transforms->Clone(*other._transforms);
        _transforms = std::move(transforms);
    }
}

void NRipOutput::Clone(NRipBaseObject& other)
{
    // Without this check _copy would reset _transforms first and then find nothing left to copy
    // from the same object.
    if (&other == this)
        return;
    // The base part is copied from an object of any class; the folder, tables, members and
    // transformations follow only from another Output.
    NRipBaseObject::Clone(other);
    if (const auto* output = dynamic_cast<const NRipOutput*>(&other))
        HandledOr<int>(0, [&] {
            _copy(*output);
            return 0;
        });
}

NRipBaseObject& NRipOutput::operator=(const NRipBaseObject& other)
{
    Clone(const_cast<NRipBaseObject&>(other));
    return *this;
}

NRipOutput& NRipOutput::operator=(const NRipOutput& other)
{
    Clone(const_cast<NRipOutput&>(other));
    return *this;
}

// --- Load and save -------------------------------------------------------------------------------

NRipChildRead NRipOutput::ReadsElement(const std::string& name)
{
    // The answers match how _load reads: one child is fetched for each setting element, while
    // value elements are taken one by one in its loop over the children.
    if (same(name, kTransformations) ||
        ReadsOneOf(name, kSettingElements, NRipChildRead::kFirst) != NRipChildRead::kUnread)
        return NRipChildRead::kFirst;
    return ReadsOneOf(name, kValueElements, NRipChildRead::kEach);
}

int32_t NRipOutput::SetData(NDataContainer* data)
{
    return _load(data);
}

int32_t NRipOutput::_load(NDataContainer* data)
{
    // Null is refused before anything is cleared, so the present content survives. Past this point
    // the old content is gone, even when the load then fails.
    if (!data)
        return -1;
    return HandledOr<int32_t>(-1, [&]() -> int32_t {
        NRipBaseObject::Clear();
        _values[kLoaded].Clear();
        _values[kRefactored].Clear();
        for (NRipBaseObject* member : _members(true))
            member->Clear();
        _transforms.reset();
        if (NRipBaseObject::_load(data) != 0)
            return -1;
        // This is the base's own copy, not a duplicate: what is removed from it below is already
        // held by the members, the manager or the value table.
        NDataContainer* loaded = _getById(kLoaded);
        const std::string root = loaded->GetMainKey();

        std::vector<std::string> handled;
        const std::vector<NRipBaseObject*> members = _members(true);
        for (size_t i = 0; i < members.size(); ++i) {
            NXML child;
            // A missing element leaves its member empty, as cleared above.
            if (data->GetObjectForKey(root + "." + kSettingElements[i], child, -1))
                members[i]->SetData(&child);
            handled.push_back(kSettingElements[i]);
        }
        auto transforms = std::make_unique<NRipTransformManager>(this, nullptr);
        if (const int32_t result = transforms->SetData(data))
            return result;
        // An empty list is not kept, so an Output without transformations has a null _transforms
        // after loading.
        if (!transforms->GetTransformationsPtr()->empty())
            _transforms = std::move(transforms);
        handled.push_back(kTransformations);
        // Exact names: a member spelled otherwise was loaded (the look-up
        // ignores case) and also stays a value.
        loaded->RemoveObjectForKey(root, handled);

        // A copy of one child at a time: a ticket may hold many.
        std::vector<std::string> keys;
        // The keys are gathered here and removed after the loop, so that the children do not
        // change while they are being walked.
        loaded->ForEachObjectForKey(root, [&](NDataContainer& child) {
            const std::string key = child.GetMainKey();
            _values[kLoaded].SetObjectForKey(key, NString(child.GetMainValue(), kUTF8));
            keys.push_back(key);
            std::string collate;
            // A Copies element with the text 3 and the attribute collate=true gives two entries,
            // Copies = 3 and collate = true; _save later writes the second as an element of its
            // own.
            if (same(key, "Copies") && child.GetMainAttributeByName("collate", collate))
                _values[kLoaded].SetObjectForKey("collate", NString(collate, kUTF8));
        });
        // If the children stayed, _save would write each value twice, once from the base's copy
        // and once from the table.
        if (!keys.empty())
            loaded->RemoveObjectForKey(root, keys);
        // A bad value makes the load return non-zero, but what was read stays in place.
        return Validate(kLoaded);
    });
}

NDataContainer* NRipOutput::GetData(int32_t index)
{
    return _save(index);
}

// Starts from the base's copy and adds the non-empty members, the transformations and the value
// table. The caller owns the result. Null means that the copy does not exist or that a part could
// not be added; a half-filled element is not handed out.
NDataContainer* NRipOutput::_save(int32_t index)
{
    std::unique_ptr<NDataContainer> out(NRipBaseObject::_save(index));
    if (!out)
        return nullptr;
    const bool saved = HandledOr<bool>(false, [&] {
        const std::string root = out->GetMainKey();
        NDataContainerArray collected;
        for (NRipBaseObject* member : _members(true))
            if (!member->Empty(index))
                if (NDataContainer* data = member->GetData(index))
                    collected.push_back(data);
        // Transformations are held here in loaded form alone. Their resolved copies go to the
        // manager given to TransformManagerRefactor, so a save of the refactored copy leaves them
        // out.
        if (index == kLoaded && _transforms && !_transforms->GetTransformationsPtr()->empty()) {
            std::unique_ptr<NDataContainer> list(_transforms->GetData());
            if (!list || !out->SetObjectForKey(root + "." + kTransformations, *list))
                return false;
        }
        appendValues(collected, _values[index]);
        return collected.empty() || out->InsertObjectsIntoKey(root, collected);
    });
    return saved ? out.release() : nullptr;
}

// --- Look-ups -------------------------------------------------------------------------------------

bool NRipOutput::ValueForKey(const std::string& key, NString& value, int32_t index)
{
    // Asks this Output's own table and no member; ChildAttributeForKey is the look-up that goes on
    // to the members.
    NDictionary<NString>* table = _table(index);
    return table && table->ObjectForKey(key, value);
}

bool NRipOutput::SetValueForKey(const std::string& key, const NString& value, int32_t index)
{
    // Writes one copy only: a value set on the loaded table reaches the refactored one when
    // _refactor next copies the whole table.
    NDictionary<NString>* table = _table(index);
    return table && table->SetObjectForKey(key, value);
}

bool NRipOutput::ChildAttributeForKey(const std::string& key, NString& value, int32_t index)
{
    // As every look-up: a copy that does not exist answers nothing, also
    // from members that keep one table for both copies.
    if (!_getById(index))
        return false;
    // A plain key is asked of the value table first and then of the members in their order, so
    // `Space` comes from the table even when the output profile has a Space too.
    if (key.find('.') == std::string::npos) {
        if (ValueForKey(key, value, index))
            return true;
        for (NRipBaseObject* member : _members(false))
            if (member->ChildAttributeForKey(key, value, index))
                return true;
        return false;
    }
    // `Output.Space` is asked of the value table as `Space`, and `OutputProfile.intent` of the
    // member whose main key matches. The first matching member decides, even when its answer is
    // false.
    std::string element, rest;
    int32_t n = -1;
    DecomposeKey(key, element, rest, n);
    if (same(element, "Output"))
        return ValueForKey(rest, value, index);
    for (NRipBaseObject* member : _members(false))
        if (same(element, member->MainKey().c_str()))
            return member->ChildAttributeForKey(rest, value, index);
    return false;
}

// The folder and the source handler are kept, so that SetData can fill the object again.
void NRipOutput::Clear()
{
    NRipBaseObject::Clear();
    for (NRipBaseObject* member : _members(true))
        member->Clear();
    // A cleared Output answers no value of what it held before.
    _values[kLoaded].Clear();
    _values[kRefactored].Clear();
    _transforms.reset();
}

bool NRipOutput::Empty(int32_t index)
{
    if (!NRipBaseObject::Empty(index))
        return false;
    for (NRipBaseObject* member : _members(true))
        if (!member->Empty(index))
            return false;
    if (NDictionary<NString>* table = _table(index); table && !table->Empty())
        return false;
    // Transformations count for the loaded copy only, in step with _save, which writes them for no
    // other.
    return !(index == kLoaded && _transforms && !_transforms->GetTransformationsPtr()->empty());
}

// --- Validation ------------------------------------------------------------------------------------

int32_t NRipOutput::Validate(int32_t index)
{
    // The check runs on a temporary element. _load has taken the values out of the base's copy, so
    // they are put back here for the validator's paths to find them. A copy that does not exist
    // has nothing to check and gives 0.
    std::unique_ptr<NDataContainer> copy(NRipBaseObject::_save(index));
    if (!copy)
        return 0;
    return HandledOr<int32_t>(-1, [&] {
        NDataContainerArray items;
        appendValues(items, _values[kLoaded]);
        if (!items.empty() && !copy->InsertObjectsIntoKey(copy->GetMainKey(), items))
            return -1;
        return NRipValidationManager::ValidateTable(kOutputValidators, *copy);
    });
}

// --- Refactor --------------------------------------------------------------------------------------

int32_t NRipOutput::Refactor(uint64_t flags, NRipBasePtrArray* providers)
{
    // The work is in _refactor; going through the base keeps it from running again before
    // Unrefactor.
    return _refactorOnce(flags, providers);
}

int32_t NRipOutput::_refactor(uint64_t flags, NRipBasePtrArray* providers)
{
    return HandledOr<int32_t>(-1, [&]() -> int32_t {
        // Values are output settings as written: they are not searched for variables.
        _values[kRefactored] = _values[kLoaded];
        // The first member with a non-zero answer stops the work, and its code is returned
        // unchanged.
        for (NRipBaseObject* member : _members(true))
            if (const int32_t result = member->Refactor(flags, providers))
                return result;
        return Validate(kRefactored);
    });
}

void NRipOutput::Unrefactor(uint64_t flags)
{
    // This check also ends the round trip between holder and members: a member that unrefactors
    // its parent in turn comes back here after the base has dropped the copy.
    if (!_getById(kRefactored))
        return;
    NRipBaseObject::Unrefactor(flags);
    // Without the flag the members keep their resolved state; this Output's refactored values are
    // dropped and the parent is told either way.
    if (flags & kUnrefactorMembers)
        for (NRipBaseObject* member : _members(true))
            member->Unrefactor(flags);
    _values[kRefactored].Clear();
    if (auto* parent = dynamic_cast<NRipBaseObject*>(Parent()))
        parent->Unrefactor(flags);
}

// Adds resolved copies of this Output's transformations to `manager`, followed by whatever the
// RipCMM member adds. Copies are used so that the loaded list stays as it was read, for later
// saves and for the next call.
int32_t NRipOutput::TransformManagerRefactor(NRipTransformManager* manager, uint64_t flags,
                                             NRipBasePtrArray* providers)
{
    if (!manager)
        return -1;
    return HandledOr<int32_t>(-1, [&]() -> int32_t {
        if (_transforms)
            for (NRipTransform* transform : *_transforms->GetTransformationsPtr()) {
                // The runtime class supplies an object of the transformation's own derived type,
                // which Clone then fills.
                auto* made = dynamic_cast<NRipTransform*>(transform->GetRuntimeClass()->CreateObject());
                if (!made)
                    return -1;
                std::unique_ptr<NRipTransform> copy(made);
                copy->Clone(*transform);
                copy->SetParent(manager);
                // The copy has its parent before it is refactored and enters the manager only if
                // that succeeds; until then `copy` deletes it on a return or an exception.
                if (const int32_t result = copy->Refactor(flags, providers))
                    return result;
                manager->AddTransform(copy.release(), -1);
            }
        return _ripCMM.TransformManagerRefactor(manager, flags, providers);
    });
}

int32_t NRipOutput::Export(NPath& folder, NString& name, uint64_t flags, NRipBasePtrArray* providers)
{
    return HandledOr<int32_t>(-1, [&]() -> int32_t {
        // Folder and name go by reference from member to member, so a change made by one is seen
        // by the next. The first non-zero answer ends the export.
        for (NRipBaseObject* member : _members(true))
            if (const int32_t result = member->Export(folder, name, flags, providers))
                return result;
        return 0;
    });
}

// --- Members -------------------------------------------------------------------------------------

// clang-format off
std::unique_ptr<NRipWorkingProfiles> NRipOutput::WorkingProfiles() const { return std::make_unique<NRipWorkingProfiles>(_workingProfiles, nullptr); }
// These getters build a new object with no parent, owned by the caller. Settings meant for this
// Output have to go through its setters instead.
std::unique_ptr<NRipEncodingOptions> NRipOutput::EncodingOptions() const { return std::make_unique<NRipEncodingOptions>(_encodingOptions, nullptr); }
std::unique_ptr<NRipOutputProfile> NRipOutput::OutputProfile() const { return std::make_unique<NRipOutputProfile>(_outputProfile, nullptr); }
std::unique_ptr<NRipInkset> NRipOutput::Inkset() const { return std::make_unique<NRipInkset>(_inkset, nullptr); }
std::unique_ptr<NRipChromund> NRipOutput::Chromund() const { return std::make_unique<NRipChromund>(_chromund, nullptr); }
std::unique_ptr<NRipChromundCMM> NRipOutput::ChromundCMM() const { return std::make_unique<NRipChromundCMM>(_chromundCMM, nullptr); }
std::unique_ptr<NRipSettings> NRipOutput::RipSettings() const { return std::make_unique<NRipSettings>(_ripSettings, nullptr); }
std::unique_ptr<NRipRenderPdfSettings> NRipOutput::PdfSettings() const { return std::make_unique<NRipRenderPdfSettings>(_pdfSettings, nullptr); }
std::unique_ptr<NRipCMM> NRipOutput::RipCMM() const { return std::make_unique<NRipCMM>(_ripCMM, nullptr); }
std::unique_ptr<NRipOutputMaplut> NRipOutput::OutputMaplut() const { return std::make_unique<NRipOutputMaplut>(_maplut, nullptr); }
// clang-format on

void NRipOutput::SetParentURL(const NPath& folder)
{
    // _folder serves _profileSpace, while the members below were given a folder of their own at
    // construction. They have to change together, or relative names would be looked up in
    // different places.
    _folder = folder;
    _workingProfiles.SetParentURL(folder);
    _outputProfile.SetParentURL(folder);
    _chromundCMM.SetParentURL(folder);
    _ripSettings.SetParentURL(folder);
    _maplut.SetParentURL(folder);
}

// --- The engine's changes ----------------------------------------------------------------------

std::string NRipOutput::_profileSpace(const NString& filename)
{
    // More than a query: for a multichannel profile it may also reset the inkset. An empty result
    // means that the profile did not load, that its code has no word or that the inkset could not
    // be written.
    const NPath given(filename);
    NPath path;
    if (NRipTicketFile::BuiltInName(filename.Data(kUTF8))) {
        // A built-in profile of the framework: its name alone, never a file.
        path = NPath(given.GetFileName());
    } else {
        const NRipFileResolver resolver{_folder, _callback, _callbackData};
        path = resolver.ResolvePath(filename, _folder, this);
    }
    const NRipCMM::TProfile profile(NRipCMM::LoadProfile(this, path));
    if (!profile)
        return {};
    const std::string space = spaceWord(NRipCMM::Space(profile.get()));
    if (space == "MULTICHANNEL") {
        const int32_t channels = NRipCMM::Channels(profile.get());
        // With 4 inks and a 6-channel profile the set is emptied and NumChannels becomes 6; a set
        // of 6 inks is kept as it is. The sign is tested first because the cast would turn -1 into
        // a huge size.
        if (channels >= 0 && _inkset.Size() != static_cast<size_t>(channels)) {
            // The inks no longer match the device: an explicit reset, so that
            // nothing else of the loaded state is dropped.
            _inkset.Clear();
            if (!_inkset.SetAttributeForKey("NumChannels", channels, kLoaded))
                return {};
        }
    }
    return space;
}

bool NRipOutput::SetOutputProfile(const NString& filename, const NString& cmm, NString& space,
                                  const NString& intent, bool blackPoint, bool whiteProof, bool blackProof,
                                  bool hiResPreCalc, bool loResPreCalc, const NString& quality,
                                  bool gamutCheck)
{
    auto set = [&](const char* name, const NString& value) {
        return _outputProfile.SetAttributeForKey(name, value, kLoaded);
    };
    auto setFlag = [&](const char* name, bool on) {
        return _outputProfile.SetAttributeForKey(name, flagWord(on), kLoaded);
    };
    if (!set("Filename", filename))
        return false;
    // Empty text leaves these three attributes as they are, whereas the file name and the flags
    // are written whatever they hold.
    if ((!cmm.Empty() && !set("CMM", cmm)) || (!intent.Empty() && !set("intent", intent)) ||
        (!quality.Empty() && !set("quality", quality)))
        return false;
    if (!setFlag("blackPoint", blackPoint) || !setFlag("whiteProof", whiteProof) ||
        !setFlag("blackProof", blackProof) || !setFlag("hiResPreCalc", hiResPreCalc) ||
        !setFlag("loResPreCalc", loResPreCalc) || !setFlag("GamutCheck", gamutCheck))
        return false;
    // `space` is input and output. A word from the caller is used as given, without opening the
    // profile or touching the inkset; an empty one is filled from the profile and handed back.
    if (space.Empty() && !filename.Empty())
        space = NString(_profileSpace(filename), kUTF8);
    if (space.Empty())
        return false;
    // The word is stored twice: on the profile element, and in the value table, which answers
    // `Output.Space` and is what the validator checks.
    if (!set("Space", space) || !_values[kLoaded].SetObjectForKey("Space", space))
        return false;
    Unrefactor(kUnrefactorMembers);
    return true;
}

bool NRipOutput::SetOutputRipCMM(const NString& engine, const NString& filename, const NString& curve,
                                 unsigned long flags)
{
    // Any other engine is refused before anything is written.
    if (engine.CompareNoCase("tarvena") != 0)
        return false;
    const bool written = _ripCMM.SetAttributeForKey("engine", engine, kLoaded) &&
                         _ripCMM.SetAttributeForKey("filename", filename, kLoaded) &&
                         _ripCMM.SetAttributeForKey("curve", curve, kLoaded) &&
                         _ripCMM.SetAttributeForKey("flags", std::to_string(flags).c_str(), kLoaded);
    // This runs even if one of the writes failed, since those before it have already changed the
    // loaded state.
    Unrefactor(kUnrefactorMembers);
    return written;
}

// Here 1 means success and 0 failure, unlike the loading methods. The number is not checked at
// this point: 12 is stored, and fails at the next Validate because kBitsWords does not list it.
int32_t NRipOutput::SetOutputBPC(int32_t bitsPerComponent)
{
    Unrefactor(kUnrefactorMembers);
    return _values[kLoaded].SetObjectForKey("BitsPerComponent",
                                            NString(std::to_string(bitsPerComponent), kUTF8))
               ? 1
               : 0;
}

// Collects from the refactored copies, so Refactor has to come first. The caller owns the element;
// null means that its root could not be created.
NXML* NRipOutput::OutputScheme()
{
    auto scheme = std::make_unique<NXML>();
    if (scheme->Create("PrintScheme") < 0)
        return nullptr;
    HandledOr<bool>(false, [&] {
        NDataContainerArray collected;
        for (NRipBaseObject* member : std::initializer_list<NRipBaseObject*>{
                 &_outputProfile, &_inkset, &_chromund, &_chromundCMM, &_maplut})
            if (!member->Empty(kRefactored))
                if (NDataContainer* data = member->GetData(kRefactored))
                    collected.push_back(data);
        return collected.empty() || scheme->InsertObjectsIntoKey("PrintScheme", collected);
    });
    return scheme.release();
}

// Lets `other` win where it has something. The three members below are replaced whole, and values
// key by key: Copies = 1 and Space = RGB merged with Space = CMYK gives Copies = 1 and Space =
// CMYK. The remaining members and the transformations are not merged.
void NRipOutput::Merge(NRipOutput& other)
{
    if (&other == this)
        return;
    if (!other._encodingOptions.Empty(kLoaded))
        _assign(_encodingOptions, other._encodingOptions);
    if (!other._outputProfile.Empty(kLoaded))
        _assign(_outputProfile, other._outputProfile);
    if (!other._inkset.Empty(kLoaded))
        _assign(_inkset, other._inkset);
    const NDictionary<NString>& theirs = other._values[kLoaded];
    for (size_t i = 0; i < theirs.Count(); ++i) {
        std::string key;
        NString value;
        if (theirs.ObjectForIndex(static_cast<int>(i), key, value))
            _values[kLoaded].SetObjectForKey(key, value);
    }
}

// --- What the job reads ----------------------------------------------------------------------------

void NRipOutput::Inks(int32_t index, NDataContainerArray& inks)
{
    // Appends to `inks` without emptying it first; an ink that gives no data for that copy is left
    // out.
    for (auto ink = _inkset.Begin(); ink != _inkset.End(); ++ink)
        if (NDataContainer* data = (*ink)->GetData(index))
            inks.push_back(data);
}

bool NRipOutput::WorkingProfileFile(const std::string& space, int32_t index, NString& file)
{
    // False covers two cases: no working profile for the space, or one without a file name in that
    // copy.
    NRipProfile* profile = _workingProfiles.ProfileBySpace(space, index);
    return profile && profile->AttributeForKey("Filename", file, index);
}
