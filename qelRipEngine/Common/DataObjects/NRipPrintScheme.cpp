/*
 * Splits a print scheme's XML into the scheme's own element and six members that each hold one
 * part of "JobSettings". SetData hands the children of that element to the members and removes it
 * from the loaded copy, and GetData puts a "JobSettings" element back into the copy it returns.
 * The attributes of "JobSettings" belong to no member, so they are held separately in
 * _settingsAttributes. Refactoring runs through the members in a fixed order, because the later
 * ones are given the working paths as a provider.
 */
#include "NRipPrintScheme.h"

#include "NRipBasePtr.h"
#include "NRipErrorBoundary.h"
#include "NXML.h"

#include <strings.h>

#include <iterator>
#include <type_traits>

NIMPLEMENT_DYNAMIC(NRipPrintScheme, NRipPlainElement)

namespace {

constexpr const char* kName = "PrintScheme";
constexpr const char* kJobSettings = "JobSettings";
// The members' elements under "JobSettings", in member order.
constexpr const char* kSettings[] = {"WorkingPaths", "ProcessingOptions",     "Variables",
                                     "Output",       "OutputEncodingOptions", "Notifications"};

} // namespace

NRipChildRead NRipPrintScheme::ReadsElement(const std::string& name)
{
    // The name is compared without regard to case; everything but "JobSettings" is carried in the
    // scheme's own XML.
    return strcasecmp(name.c_str(), kJobSettings) == 0 ? NRipChildRead::kFirst : NRipChildRead::kCarried;
}

NRipChildRead NRipPrintScheme::ReadsSetting(const std::string& name)
{
    return ReadsOneOf(name, kSettings, NRipChildRead::kEach);
}

NRipPrintScheme::NRipPrintScheme() : NRipPlainElement(kName, nullptr), _variables("Variables", nullptr)
{
    _adopt();
}

NRipPrintScheme::NRipPrintScheme(const NPath& folder, NBaseObject* parent)
    : NRipPlainElement(kName, parent), _workingPaths(folder, nullptr), _variables(folder, "Variables", nullptr)
{
    _adopt();
}

// The result of SetData is not passed on. Null data gives the same scheme as the constructor with
// a folder and parent.
NRipPrintScheme::NRipPrintScheme(NDataContainer* data, const NPath& folder, NBaseObject* parent)
    : NRipPrintScheme(folder, parent)
{
    SetData(data);
}

// Starts with an empty folder, which Clone then replaces with the other scheme's; the parent is
// the one given here, not the other's.
NRipPrintScheme::NRipPrintScheme(const NRipPrintScheme& other, NBaseObject* parent)
    : NRipPrintScheme(NPath(), parent)
{
    Clone(const_cast<NRipPrintScheme&>(other));
}

NRipPrintScheme::~NRipPrintScheme() = default;

// The members are constructed with a null parent, so each constructor body has to call this,
// directly or by delegation, before the members can reach the scheme through their parent.
void NRipPrintScheme::_adopt()
{
    for (NRipBaseObject* member : std::initializer_list<NRipBaseObject*>{
             &_workingPaths, &_processingOptions, &_variables, &_output, &_encodingOptions, &_notificationLinks})
        member->SetParent(this);
}

int32_t NRipPrintScheme::SetData(NDataContainer* data)
{
    // Null fails before anything is cleared, so the present content stays. A container that fails
    // to load returns -1 as well, but by then the earlier content is gone.
    if (!data)
        return -1;
    NRipBaseObject::Clear();
    for (NRipBaseObject* member : std::initializer_list<NRipBaseObject*>{
             &_workingPaths, &_processingOptions, &_variables, &_output, &_encodingOptions, &_notificationLinks})
        member->Clear();
    _settingsAttributes.clear();
    if (_load(data) != 0)
        return -1;
    return HandledOr<int32_t>(-1, [&]() -> int32_t {
        NDataContainer* loaded = _getById(kLoaded);
        const std::string root = loaded->GetMainKey();
        const std::string settings = root + "." + kJobSettings;
        NDataContainerArray children;
        if (!loaded->GetObjectsForKey(settings, children))
            return 0;
        // Has to be read before the element is removed from the loaded copy below.
        loaded->GetAttributesForKey(settings, _settingsAttributes);
        // In the order of kSettings.
        NRipBaseObject* const members[] = {&_workingPaths, &_processingOptions, &_variables,
                                           &_output,       &_encodingOptions,   &_notificationLinks};
        // Checks the counts only; the order must be kept by hand. A child "variables" matches
        // kSettings[2] whatever its case and so loads members[2], which is _variables.
        static_assert(std::extent_v<decltype(members)> == std::size(kSettings));
        for (NDataContainer* child : children)
            for (size_t i = 0; i < std::size(kSettings); ++i)
                if (strcasecmp(child->GetMainKey().c_str(), kSettings[i]) == 0) {
                    // A member that does not load is left as it is; the
                    // scheme itself still loads.
                    members[i]->SetData(child);
                    break;
                }
        // The members now hold this part. GetData sets the element anew from them, so the scheme's
        // own XML keeps just the rest.
        loaded->RemoveObjectForKey(root, std::vector<std::string>{kJobSettings});
        return 0;
    });
}

NDataContainer* NRipPrintScheme::GetData(int32_t index)
{
    // Owned here until everything has been put in; a failure on the way frees it and returns null,
    // so the caller gets a complete container or none. On success the caller owns it.
    std::unique_ptr<NDataContainer> out(NRipBaseObject::GetData(index));
    if (!out)
        return nullptr;
    const bool saved = HandledOr<bool>(false, [&] {
        NDataContainerArray collected;
        for (NRipBaseObject* member :
             std::initializer_list<NRipBaseObject*>{&_workingPaths, &_processingOptions, &_variables})
            if (!member->Empty(index))
                if (NDataContainer* data = member->GetData(index))
                    collected.push_back(data);
        NXML settings;
        if (settings.Create(kJobSettings) < 0)
            return false;
        // The attributes are held once, not per copy, so the loaded and the refactored copy are
        // both written with the same ones.
        if (!_settingsAttributes.empty() && !settings.SetAttributesForKey(kJobSettings, _settingsAttributes))
            return false;
        if (!collected.empty() && !settings.InsertObjectsIntoKey(kJobSettings, collected))
            return false;
        // Set even when no member had data and there are no attributes, so the result then has an
        // empty "JobSettings".
        return out->SetObjectForKey(out->GetMainKey() + "." + kJobSettings, settings);
    });
    return saved ? out.release() : nullptr;
}

void NRipPrintScheme::Clear()
{
    NRipBaseObject::Clear();
    for (NRipBaseObject* member : std::initializer_list<NRipBaseObject*>{
             &_workingPaths, &_processingOptions, &_variables, &_output, &_encodingOptions, &_notificationLinks})
        member->Clear();
    _settingsAttributes.clear();
}

bool NRipPrintScheme::Empty(int32_t index)
{
    return EmptyBesidesVariables(index) && _variables.Empty(index);
}

// Variables are left out so that a caller can tell a scheme that holds nothing but variables from
// one with other content. Attributes kept from "JobSettings" do not count as content here.
bool NRipPrintScheme::EmptyBesidesVariables(int32_t index)
{
    if (!NRipBaseObject::Empty(index))
        return false;
    for (NRipBaseObject* member : std::initializer_list<NRipBaseObject*>{
             &_workingPaths, &_processingOptions, &_output, &_encodingOptions, &_notificationLinks})
        if (!member->Empty(index))
            return false;
    return true;
}

int32_t NRipPrintScheme::Refactor(uint64_t flags, NRipBasePtrArray* providers)
{
    return _refactorOnce(flags, providers);
}

int32_t NRipPrintScheme::_refactor(uint64_t flags, NRipBasePtrArray* providers)
{
    return HandledOr<int32_t>(-1, [&]() -> int32_t {
        // Working paths and processing options come first and see only the caller's providers. The
        // first result other than 0 ends the run and is returned; members refactored before it
        // stay so.
        if (const int32_t result = _workingPaths.Refactor(flags, providers))
            return result;
        if (const int32_t result = _processingOptions.Refactor(flags, providers))
            return result;
        // A local list, so the caller's providers are not changed and the scheme's working paths
        // are offered only to the members refactored below. They are appended after the caller's,
        // and only if their refactored copy has content.
        NRipBasePtrArray withPaths;
        if (providers)
            withPaths.Append(*providers);
        if (!_workingPaths.Empty(kRefactored))
            withPaths.PushDirect(&_workingPaths);
        for (NRipBaseObject* member :
             std::initializer_list<NRipBaseObject*>{&_variables, &_output, &_encodingOptions, &_notificationLinks})
            if (const int32_t result = member->Refactor(flags, &withPaths))
                return result;
        return 0;
    });
}

void NRipPrintScheme::Unrefactor(uint64_t flags)
{
    // Without a refactored copy the call ends here and the parent is not told either. Otherwise
    // the flags go on to the parent, while the scheme's own base gets 0.
    if (!_getById(kRefactored))
        return;
    NRipBaseObject::Unrefactor(0);
    if (auto* parent = dynamic_cast<NRipBaseObject*>(Parent()))
        parent->Unrefactor(flags);
}

void NRipPrintScheme::Clone(NRipBaseObject& other)
{
    if (&other == this)
        return;
    NRipBaseObject::Clone(other);
    // An element of another type gives only its base content; the members and the folder stay as
    // they were.
    auto* scheme = dynamic_cast<NRipPrintScheme*>(&other);
    if (!scheme)
        return;
    // Named with its class to set this element's folder alone; the scheme's own version would also
    // push it into the working paths and variables, which are cloned from their counterparts next.
    NRipPlainElement::SetParentURL(scheme->ParentURL());
    _workingPaths.Clone(scheme->_workingPaths);
    _processingOptions.Clone(scheme->_processingOptions);
    _variables.Clone(scheme->_variables);
    _output.Clone(scheme->_output);
    _encodingOptions.Clone(scheme->_encodingOptions);
    _notificationLinks.Clone(scheme->_notificationLinks);
    _settingsAttributes = scheme->_settingsAttributes;
    // Makes this scheme the parent again, whatever the members' Clone did with theirs.
    _adopt();
}

NRipPrintScheme& NRipPrintScheme::operator=(const NRipBaseObject& other)
{
    Clone(const_cast<NRipBaseObject&>(other));
    return *this;
}

NRipPrintScheme& NRipPrintScheme::operator=(const NRipPrintScheme& other)
{
    Clone(const_cast<NRipPrintScheme&>(other));
    return *this;
}

// Goes on to the two members that also take a folder when constructed.
void NRipPrintScheme::SetParentURL(const NPath& folder)
{
    NRipPlainElement::SetParentURL(folder);
    _workingPaths.SetParentURL(folder);
    _variables.SetParentURL(folder);
}

// Chooses by the object's real type, so a scheme passed as a base reference is still merged member
// by member; anything else replaces the content as a plain element does.
void NRipPrintScheme::Merge(NRipBaseObject& other)
{
    if (auto* scheme = dynamic_cast<NRipPrintScheme*>(&other))
        Merge(*scheme);
    else
        NRipPlainElement::Merge(other);
}

void NRipPrintScheme::Merge(NRipPrintScheme& other)
{
    if (&other == this)
        return;
    // The result is ignored, so the members are merged even if the attributes could not be.
    // Attributes are taken over only when both schemes have a loaded copy and the other's root has
    // some.
    HandledOr<bool>(false, [&] {
        NDataContainer* theirs = other._getById(kLoaded);
        NDataContainer* mine = _getById(kLoaded);
        NDataContainerAttributesList* attributes = theirs ? theirs->GetMainAttributesPtr() : nullptr;
        if (mine && attributes && !attributes->empty())
            mine->SetAttributesForKey(mine->GetMainKey(), *attributes);
        return true;
    });
    _workingPaths.Merge(other._workingPaths);
    _set(_processingOptions, other._processingOptions);
    _variables.Merge(other._variables);
    _output.Merge(other._output);
    _encodingOptions.Merge(other._encodingOptions);
    _notificationLinks.Merge(other._notificationLinks);
}

// Returns a new object built from the member, with no parent and owned by the caller, as the two
// getters below do.
std::unique_ptr<NRipWorkingPaths> NRipPrintScheme::WorkingPaths() const
{
    return std::make_unique<NRipWorkingPaths>(_workingPaths, nullptr);
}

std::unique_ptr<NRipProcessingOptions> NRipPrintScheme::ProcessingOptions() const
{
    return std::make_unique<NRipProcessingOptions>(_processingOptions, nullptr);
}

std::unique_ptr<NRipVariables> NRipPrintScheme::Variables() const
{
    return std::make_unique<NRipVariables>(_variables, nullptr);
}
