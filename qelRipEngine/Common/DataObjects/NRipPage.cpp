/*
 * Holds a page as a stored element plus the parts taken out of it: owned objects, a repeat record
 * and the transformations kept by managers. Loading moves those children out of the stored
 * element, and saving rebuilds their groups around a copy of it. A refactor settles variables
 * first, then the repeat record and objects, then the page size, which may depend on the objects,
 * and last the transformations. Notifications reach the page through static handlers that set its
 * matrix or replace its proofing step; a new proofing step also drops the refactored state.
 */
#include "NRipPage.h"

#include "NErrorHandler.h"
#include "NNotificationCenter.h"
#include "NRipCMMProofingTransform.h"
#include "NRipBasePtr.h"
#include "NRipConditional.h"
#include "NRipErrorBoundary.h"
#include "NRipFourDecimals.h"
#include "NRipJob.h"
#include "NRipLeadingNumber.h"
#include "NRipRepetition.h"
#include "NRipTransform.h"
#include "NRipTransformManager.h"
#include "NRipUnresolvedValues.h"
#include "NRipUtils.h"
#include "NRipSources.h"
#include "NRipValidator.h"
#include "NRipVariables.h"
#include "NUnitConvert.h"
#include "NXML.h"
#include "QelRipEngineExceptions.h"
#include "TProofingInfo.h"

#include <strings.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <sstream>

NIMPLEMENT_DYNAMIC(NRipPage, NRipTransformable)

const char* const NRipPage::kOwnedElements[3] = {"Objects", "RapportInfo", "Transformations"};

namespace {

// Validate runs these limits over the loaded copy at the end of a load and over the refactored
// copy at the end of a refactor. An Id of 1000000 or a negative width lies outside them.
const NRipValidationManager kPageValidators[] = {
    {"Page", "Id", 2, 0, 999999, QelOutOfRangeException(QelOutOfRangeException::eCode)},
    {"Page", "width", 10, 0.0, DBL_MAX, QelOutOfRangeException(QelOutOfRangeException::eCode)},
    {"Page", "height", 10, 0.0, DBL_MAX, QelOutOfRangeException(QelOutOfRangeException::eCode)},
    {},
};

// Must name what _addObservers registers, since _removeObservers works from this list.
// "ProofingProfile" is included although some pages do not register for it.
const char* const kObserved[] = {"Zoom", "RestoreDefaults", "RestoreDefaultMatrix", "ProofingProfile"};

bool same(const std::string& a, const char* b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

// A void pointer carries no type, so it is first read as NBaseObject, after which the dynamic_cast
// can check for a page. Null or another kind of object gives null, and the handlers then do
// nothing.
NRipPage* pageOf(void* observer)
{
    return observer ? dynamic_cast<NRipPage*>(static_cast<NBaseObject*>(observer)) : nullptr;
}

// Adds the children of `data` to `items` when it is the group `group`,
// else `data` itself; `items` takes ownership.
void addFlattened(NDataContainer* data, const char* group, NDataContainerArray& items)
{
    // Keeps a group from ending up inside a group: for "Objects", data that is itself an "Objects"
    // group with three children adds three entries, while a single element adds one.
    if (!same(data->GetMainKey(), group)) {
        items.push_back(data);
        return;
    }
    // The children are collected before their group is deleted, and the caller must not use `data`
    // after this call.
    data->GetObjectsForKey(data->GetMainKey(), items);
    delete data;
}

// Sets a new element `name` holding `items` as the child `name` of `out`.
bool setGroup(NDataContainer& out, const char* name, NDataContainerArray& items)
{
    NXML group;
    if (group.Create(name) < 0)
        return false;
    // An empty list skips the insertion but still produces an empty group.
    if (!items.empty() && !group.InsertObjectsIntoKey(name, items))
        return false;
    return out.SetObjectForKey(out.GetMainKey() + "." + name, group);
}

} // namespace

NRipPage::NRipPage() : NRipTransformable("Page", nullptr), _rapportInfo(this)
{
    _addObservers();
}

// _rapportInfo has to exist before _load, which fills it along with the objects.
NRipPage::NRipPage(NDataContainer* data, NBaseObject* parent)
    : NRipTransformable("Page", parent), _rapportInfo(this)
{
    _addObservers();
    _load(data);
}

// Copying runs inside HandledOr, so a failure is dealt with there and the page keeps what was
// copied up to that point.
NRipPage::NRipPage(const NRipPage& other, NBaseObject* parent)
    : NRipTransformable("Page", parent), _rapportInfo(this)
{
    _addObservers();
    HandledOr<int32_t>(-1, [&] {
        _copy(other);
        return 0;
    });
}

NRipPage::~NRipPage()
{
    _dispose();
    _removeObservers();
}

// Chooses the class for a child of the page by its name, ignoring case. Loading and copying both
// use it, so a new kind of child has to be added here; for other names it returns null and both
// callers pass the child over.
std::unique_ptr<NRipBaseObject> NRipPage::_makeElement(const std::string& name, NBaseObject* parent)
{
    const char* const* names = NRipContainer::kMemberElements;
    if (same(name, names[NRipContainer::kObject]))
        return std::make_unique<NRipObject>("Object", parent);
    if (same(name, names[NRipContainer::kConditional]))
        return std::make_unique<NRipConditional>(parent);
    if (same(name, names[NRipContainer::kRepetition]))
        return std::make_unique<NRipRepetition>(parent);
    return nullptr;
}

// --- Copies and clearing -------------------------------------------------------------

void NRipPage::_clear()
{
    // Resets just what the page adds to its base. Clear, _dispose and _copy share it and deal with
    // the base part themselves.
    _clearManagers();
    _objects.clear();
    _transformation = QelVTransform();
    _rapportInfo.Clear();
}

void NRipPage::_dispose()
{
    NRipBaseObject::_dispose();
    _clear();
}

void NRipPage::Clear()
{
    NRipBaseObject::Clear();
    _clear();
}

bool NRipPage::Empty(int32_t index)
{
    // The repeat record and the transformations are not asked, so they do not by themselves make a
    // page count as filled.
    return NRipBaseObject::Empty(index) && _objects.empty();
}

void NRipPage::_copy(const NRipPage& other)
{
    // Without this check _clear would destroy the very objects that are about to be copied.
    if (&other == this)
        return;
    _clear();
    NRipBaseObject::_copy(other);
    _copyManagers(other);
    for (const auto& object : other._objects) {
        // The source's main key selects the class, so a conditional or a repetition is copied as
        // its own kind and not as a plain object.
        std::unique_ptr<NRipBaseObject> copy = _makeElement(object->MainKey(), this);
        if (!copy)
            continue;
        copy->Clone(*object);
        // The page may have registered before it had these objects, as in the copy constructor, so
        // each copy is registered as it is made.
        copy->AddObservers();
        _objects.push_back(std::move(copy));
    }
    // Assigned directly and not through SetTransformation, so copying posts no
    // "PageMatrixChanged".
    _transformation = other._transformation;
    _rapportInfo = other._rapportInfo;
}

void NRipPage::Clone(NRipBaseObject& other)
{
    try {
        // A source that is not a page supplies its base part alone; the objects and
        // transformations here are left in place.
        if (auto* page = dynamic_cast<NRipPage*>(&other))
            _copy(*page);
        else
            NRipBaseObject::Clone(other);
    } catch (...) {
        // A partial copy is what Clone promises on failure; nothing escapes.
        NErrorHandler::handle();
    }
}

NRipPage& NRipPage::operator=(const NRipBaseObject& other)
{
    // Clone takes a non-const reference, hence the cast. Both assignment operators go through it
    // and so share its handling of failures.
    Clone(const_cast<NRipBaseObject&>(other));
    return *this;
}

NRipPage& NRipPage::operator=(const NRipPage& other)
{
    Clone(const_cast<NRipPage&>(other));
    return *this;
}

// --- Load and save ------------------------------------------------------------------

NRipChildRead NRipPage::ReadsElement(const std::string& name)
{
    // Uses the same table as the removal in _loadMembers, which keeps the names reported as read
    // and the names taken out of the stored element in step.
    return ReadsOneOf(name, kOwnedElements, NRipChildRead::kFirst);
}

// Null data leaves the page untouched. With data, the old content is disposed of before the new is
// read, so a load that fails does not bring the earlier page back.
int32_t NRipPage::_load(NDataContainer* data)
{
    if (!data)
        return -1;
    return HandledOr<int32_t>(-1, [&]() -> int32_t {
        _dispose();
        if (NRipBaseObject::_load(data) != 0)
            return -1;
        return _loadMembers();
    });
}

// Follows the same steps as _load but gives up ownership of the element to the base, so the caller
// has no element left afterwards, even on failure.
int32_t NRipPage::SetDataTaken(std::unique_ptr<NDataContainer> data)
{
    if (!data)
        return -1;
    return HandledOr<int32_t>(-1, [&]() -> int32_t {
        _dispose();
        if (NRipBaseObject::_loadTaken(std::move(data)) != 0)
            return -1;
        return _loadMembers();
    });
}

// Call this only after the base has stored its element: the loaded copy is used without a null
// check. It fills the objects, the repeat record and the loaded transformation manager from that
// copy.
int32_t NRipPage::_loadMembers()
{
    NDataContainer* loaded = _getById(kLoaded);
    const std::string key = loaded->GetMainKey();
    // Each object's element is copied out of the page's copy as its object
    // loads, and that copy goes once the object holds it: a page of many
    // objects holds their elements in its own copy and one at a time
    // besides, never a list of copies of them all at once.
    bool failed = false;
    loaded->ForEachObjectForKey(key + ".Objects", [&](NDataContainer& child) {
        // The callback has no result with which to stop the walk, so after a failure the flag
        // makes the remaining calls return at once.
        if (failed)
            return;
        std::unique_ptr<NRipBaseObject> element = _makeElement(child.GetMainKey(), this);
        // A child of an unknown kind is passed over and does not fail the page.
        if (!element)
            return;
        if (element->SetData(&child) != 0) {
            failed = true;
            return;
        }
        _objects.push_back(std::move(element));
    });
    if (failed)
        return -1;
    NXML rapport;
    if (loaded->GetObjectForKey(key + ".RapportInfo", rapport, -1))
        _rapportInfo.SetData(&rapport);
    ResetTransformationManager(kLoaded);
    // The manager reads from the stored element itself, so this must come before the removal
    // below, which takes "Transformations" away.
    if (GetTransformationManager(kLoaded)->SetData(loaded) != 0)
        return -1;
    // What the members own leaves the page's copy once they hold it.
    loaded->RemoveObjectForKey(
        key, std::vector<std::string>(std::begin(kOwnedElements), std::end(kOwnedElements)));
    // Its result is the result of the load: a page with an out-of-range value reports failure
    // although its members are already in place.
    return Validate(kLoaded);
}

int32_t NRipPage::SetData(NDataContainer* data)
{
    return _load(data);
}

// Builds a new element that the caller owns, or returns null. The base supplies the page's own
// content, and the children removed at load are added again from the members. Until the final
// release the unique_ptr owns the result, so a half-built element is deleted on failure.
NDataContainer* NRipPage::_save(int32_t index)
{
    std::unique_ptr<NDataContainer> out(NRipBaseObject::_save(index));
    if (!out)
        return nullptr;
    const bool saved = HandledOr<bool>(false, [&] {
        if (!_objects.empty()) {
            NDataContainerArray items;
            // An object that returns no data is left out. One that returns a whole "Objects" group
            // has its children merged into the page's single group.
            for (const auto& object : _objects)
                if (NDataContainer* data = object->GetData(index))
                    addFlattened(data, "Objects", items);
            if (!setGroup(*out, "Objects", items))
                return false;
        }
        std::unique_ptr<NDataContainer> rapport;
        if (!_rapportInfo.Empty(index))
            rapport.reset(_rapportInfo.GetData(index));
        NRipTransformManager* manager = GetTransformationManager(index);
        // A missing manager or an empty list writes no "Transformations" group at all. The pre and
        // post lists are not written here.
        if (manager && !manager->GetTransformationsPtr()->empty()) {
            NDataContainerArray items;
            for (NRipTransform* t : *manager->GetTransformationsPtr())
                if (NDataContainer* data = t->GetData(kLoaded))
                    addFlattened(data, "Transformations", items);
            if (!setGroup(*out, "Transformations", items))
                return false;
        }
        if (rapport) {
            NDataContainerArray one;
            // The insertion works on an array, so the single record is wrapped in one, and the
            // release hands its ownership to that array.
            one.push_back(rapport.release());
            return out->InsertObjectsIntoKey(out->GetMainKey(), one);
        }
        return true;
    });
    return saved ? out.release() : nullptr;
}

NDataContainer* NRipPage::GetData(int32_t index)
{
    return _save(index);
}

// A lighter form of _save: the page's own element with the repeat record, without objects or
// transformations. The caller owns the result.
NDataContainer* NRipPage::_info(int32_t index)
{
    std::unique_ptr<NDataContainer> out(NRipBaseObject::_save(index));
    if (!out)
        return nullptr;
    const bool made = HandledOr<bool>(false, [&] {
        if (_rapportInfo.Empty(index))
            return true;
        NString isDefault;
        // A repeat record marked as default is left out, which still counts as success and returns
        // the page element.
        if (_rapportInfo.AttributeForKey("default", isDefault, index) && _isTrueWord(isDefault))
            return true;
        NDataContainerArray one;
        if (NDataContainer* rapport = _rapportInfo.GetData(index))
            one.push_back(rapport);
        return one.empty() || out->InsertObjectsIntoKey(out->GetMainKey(), one);
    });
    return made ? out.release() : nullptr;
}

NDataContainer* NRipPage::GetPageInfo(uint64_t)
{
    return _info(kRefactored);
}

int32_t NRipPage::Refactor(uint64_t flags, NRipBasePtrArray* providers)
{
    return _refactorOnce(flags, providers);
}

// The steps depend on their order, and the first non-zero result ends the refactor, leaving the
// later steps undone.
int32_t NRipPage::_refactor(uint64_t flags, NRipBasePtrArray* providers)
{
    return HandledOr<int32_t>(-1, [&]() -> int32_t {
        // A page that was not filled by _loadMembers may have no loaded manager yet.
        if (!GetTransformationManager(kLoaded))
            ResetTransformationManager(kLoaded);
        // Has to precede the check for unresolved values, which would otherwise meet variables
        // that the providers can still fill in.
        if (providers)
            _replacePageVariables(*providers);
        // The check needs the job's variable values, so a page outside a job goes without it.
        if (auto* job = dynamic_cast<NRipJob*>(ParentKindOf(NRipJob::GetThisClass()))) {
            NString id;
            AttributeForKey("Id", id, kLoaded);
            RefuseUnresolvedValues(*this, "Page", PageValuesKey(id.Data(NString::kEncodingUTF8)),
                                   job->VariableValues());
        }
        // The page answers its own "Id" and "index" to its members.
        NRipBasePtrArray scope;
        // The page is put ahead of the outer providers. This scope goes to the repeat record and
        // the objects; the transformations further down get the plain `providers` instead.
        scope.PushDirect(this);
        if (providers)
            scope.Append(*providers);
        if (const int32_t result = _rapportInfo.Refactor(flags, &scope))
            return result;
        // The members first: what they place is what the page's transforms receive.
        for (const auto& object : _objects)
            if (const int32_t result = object->Refactor(flags, &scope))
                return result;
        // Must follow the objects, because a missing width or height is worked out from their
        // refactored bounds.
        if (const int32_t result = _settleSize())
            return result;
        NString title;
        if (AttributeForKey("title", title, kLoaded))
            SetAttributeForKey("title", title, kRefactored);
        // The manager is fetched after the reset, and its lists are the ones refactored and handed
        // to the output below.
        ResetTransformationManager(kRefactored);
        NRipTransformManager* manager = GetTransformationManager(kRefactored);
        // The post list too: a transformation that was never refactored has
        // no settings to run with (a Flip set on the page would fail).
        for (NRipTransformList* list : {manager->GetTransformationsPtr(), manager->GetPreTransformationsPtr(),
                                        manager->GetPostTransformationsPtr()})
            for (NRipTransform* transform : *list)
                if (const int32_t result = transform->Refactor(flags, providers))
                    return result;
        auto* job = dynamic_cast<NRipJob*>(ParentKindOf(NRipJob::GetThisClass()));
        // The job's output receives the manager after the page's own transformations have been
        // refactored. Without a job this step is skipped.
        if (job)
            if (const int32_t result = job->OutputAddr()->TransformManagerRefactor(manager, flags, providers))
                return result;
        // Checked again because the size may have been calculated or converted since the load.
        return Validate(kRefactored);
    });
}

// Works on the refactored copy as text: the element is written out, the variables are replaced in
// the string and the result is read back into the same object. Variables are thus found wherever
// they stand in the element, without going through its attributes one by one.
void NRipPage::_replacePageVariables(NRipBasePtrArray& providers)
{
    NDataContainer* copy = _getById(kRefactored);
    if (!copy)
        return;
    std::ostringstream out;
    if (!copy->SaveToStream(out, 0))
        return;
    std::string text = out.str();
    // Text without "${" has nothing to replace, which saves the passes over the providers and the
    // second parse.
    if (text.find("${") == std::string::npos)
        return;
    for (NRipBasePtr* pointer : providers) {
        // A null entry leaves `element` null, both casts below then give null, and the entry is
        // skipped. Other kinds of provider, such as a page, take no part here.
        auto* element = pointer ? dynamic_cast<NRipBaseObject*>(pointer->Ptr()) : nullptr;
        if (dynamic_cast<NRipVariables*>(element) || dynamic_cast<NRipSources*>(element))
            element->ReplaceStringVariables(text, -1, 0, true);
    }
    std::istringstream in(text);
    copy->LoadFromStream(in);
}

int32_t NRipPage::_settleSize()
{
    NString width, height;
    const bool hasWidth = AttributeForKey("width", width, kRefactored);
    const bool hasHeight = AttributeForKey("height", height, kRefactored);
    // A number read with a point for its decimals whatever the process's
    // locale (NRipLeadingNumber.h), as every other length is.
    auto points = [&](const NString& text, double resolution) {
        // Pixels become points through the resolution: 300 pixels at a resolution of 150 give 300
        // / 150 * 72 = 144 points. Other units do not depend on the resolution.
        if (NUnitConvert::seeUnits(text) == NUnitConvert::kPixel)
            return RipNumberOf(NUnitConvert::getValue(text.Data(NString::kEncodingUTF8))) / resolution * 72.0;
        return NUnitConvert::unit2eps(text, NUnitConvert::kNoUnit);
    };
    auto write = [&](const char* key, double value) {
        NString text;
        text.InitWithDoubleFP(value);
        SetAttributeForKey(key, NString(text.Data(NString::kEncodingUTF8) + " points", NString::kEncodingUTF8), kRefactored);
    };
    // With both sizes given, each is converted using the resolution of its own axis and the
    // objects are not consulted.
    if (hasWidth && hasHeight) {
        write("width", points(width, OutputResolutionX()));
        write("height", points(height, OutputResolutionY()));
        return 0;
    }
    std::vector<NRipObject*> objects;
    if (ObjectsAddr(&objects, kRefactored) != 0)
        return -1;
    // Starting at zero keeps the page origin inside the box. One object with left 10 and width 50
    // gives 0 to 60, so a width of 60; with left -5 it gives -5 to 45, so a width of 50. A page
    // without objects comes out as 0 by 0.
    double left = 0, top = 0, right = 0, bottom = 0;
    for (NRipObject* object : objects) {
        if (!object)
            return -1;
        double t = 0, l = 0, w = 0, h = 0;
        // The order is top, left, width, height, so the vertical position comes before the
        // horizontal one.
        object->GetBounds(&t, &l, &w, &h, kRefactored);
        left = std::min(left, l);
        top = std::min(top, t);
        right = std::max(right, l + w);
        bottom = std::max(bottom, t + h);
    }
    // Only the missing side is filled in; a side that was given is not replaced by the objects'
    // extent.
    if (!hasWidth)
        write("width", right - left);
    if (!hasHeight)
        write("height", bottom - top);
    return 0;
}

int32_t NRipPage::ReplaceValue(const std::string& key, NString& value, int32_t, uint64_t flags)
{
    return _provider(key, value, flags);
}

// Answers keys of the form "Page.Id" and "Page.index", ignoring case. Zero means `value` was set.
// A key for another element returns -1 without an error being reported.
int32_t NRipPage::_provider(const std::string& key, NString& value, uint64_t flags)
{
    std::string element, attribute;
    int32_t n = -1;
    DecomposeKey(key, element, attribute, n);
    if (!same(element, "Page"))
        return -1;
    NString id;
    AttributeForKey("Id", id, kRefactored);
    if (same(attribute, "Id")) {
        value = id;
        return 0;
    }
    if (same(attribute, "index")) {
        // The index is the Id plus one: Id "4" gives "5". An Id that is empty or not a number is
        // read as 0 by atoi and gives "1".
        value = NString(NString::StringWithInt(std::atoi(id.Data(NString::kEncodingUTF8).c_str()) + 1), NString::kEncodingUTF8);
        return 0;
    }
    // Non-zero flags from the caller take the place of the page's own mode. With bit 1 set, an
    // unknown page attribute becomes an empty string and counts as answered.
    const uint64_t mode = flags != 0 ? flags : static_cast<uint64_t>(ReplaceMode());
    if (mode & 1) {
        value = NString("", NString::kEncodingUTF8);
        return 0;
    }
    // The exception is not thrown but passed to the handler, so the caller sees just the -1.
    NErrorHandler::handle(QelRuntimeException("NRipPage::_provider of var '" + key + "' not found", 0));
    return -1;
}

void NRipPage::Unrefactor(uint64_t flags)
{
    // Besides saving work, this stops a call that comes back from a child: once the page's
    // refactored copy is gone, the second call returns here.
    if (!_getById(kRefactored))
        return;
    // The page's own copy goes before the objects are told, so that an object notifying its parent
    // in turn meets the check above.
    NRipBaseObject::Unrefactor(flags);
    if (flags & kUnrefactorMembers)
        for (const auto& object : _objects)
            object->Unrefactor(flags);
    // The parent is told after the page itself, with the flags passed on unchanged.
    if (auto* parent = dynamic_cast<NRipBaseObject*>(Parent()))
        parent->Unrefactor(flags);
}

int32_t NRipPage::Validate(int32_t index)
{
    NDataContainer* copy = _getById(index);
    // A copy that does not exist counts as valid, so validating before a refactor returns 0.
    if (!copy)
        return 0;
    return HandledOr<int32_t>(-1,
                              [&] { return NRipValidationManager::ValidateTable(kPageValidators, *copy); });
}

NString NRipPage::GetTitle()
{
    NString title;
    AttributeForKey("title", title, kRefactored);
    return title;
}

// --- Objects -----------------------------------------------------------------------------

NRipBaseObject* NRipPage::operator[](size_t index) const
{
    // Counts the direct children, so a repetition is one entry however many objects it holds;
    // ObjectAddr counts the objects found by walking them. The page keeps ownership of the result.
    return index < _objects.size() ? _objects[index].get() : nullptr;
}

// Takes ownership of the pointer, which must come from new and must not be owned elsewhere. Null
// is ignored. No observers are registered here.
void NRipPage::PushBack(NRipBaseObject* object)
{
    if (!object)
        return;
    object->SetParent(this);
    _objects.emplace_back(object);
}

int32_t NRipPage::IterateObjects(const std::string& name, IterateCallback callback, int32_t index, void* data)
{
    // Asking for the page's own name visits the page and does not go down into its objects. A null
    // callback is accepted in this case.
    if (same(name, MainKey().c_str()))
        return callback ? callback(this, data) : 0;
    for (const auto& object : _objects)
        if (object->IterateObjects(name, callback, index, data) != 0)
            return -1;
    return 0;
}

// Appends to `out` without emptying it, so pass a fresh vector for a plain list. The pointers are
// borrowed from the page's tree. If the walk fails, `out` is left unchanged.
int32_t NRipPage::ObjectsAddr(std::vector<NRipObject*>* out, int32_t index)
{
    if (!out)
        return -1;
    std::vector<NRipBaseObject*> found;
    if (IterateObjects("Object", &NRipBaseObject::_iterateObjects, index, &found) != 0)
        return -1;
    for (NRipBaseObject* element : found)
        if (auto* object = dynamic_cast<NRipObject*>(element))
            out->push_back(object);
    return 0;
}

// The position counts through the walked list of objects, and a negative or too large one gives
// null. The list is built anew on each call, so a loop over positions is better served by
// ObjectsAddr.
NRipBaseObject* NRipPage::ObjectAddr(int32_t position, int32_t index)
{
    std::vector<NRipObject*> objects;
    if (position < 0 || ObjectsAddr(&objects, index) != 0 || size_t(position) >= objects.size())
        return nullptr;
    return objects[size_t(position)];
}

// --- Repeat record ---------------------------------------------------------------------------

bool NRipPage::ChildAttributeForKey(const std::string& key, NString& value, int32_t index)
{
    std::string element, rest;
    int32_t n = -1;
    DecomposeKey(key, element, rest, n);
    // A key without a dot is taken as an attribute of the repeat record itself. With a dot, the
    // part before it must be the record's own name, and the rest is looked up in the record.
    if (key.find('.') == std::string::npos)
        return _rapportInfo.AttributeForKey(key, value, index);
    if (!same(element, _rapportInfo.MainKey().c_str()))
        return false;
    return _rapportInfo.AttributeForKey(rest, value, index);
}

// The result tells whether the repeat is a real one: false means the record is marked as default.
// Missing attributes do not change it, and the five strings are looked up in either case.
bool NRipPage::GetRapportInfo(NString& direction, NString& fractionHigh, NString& fractionLow, NString& width,
                              NString& height)
{
    const std::pair<const char*, NString*> fields[] = {{"direction", &direction},
                                                       {"fraction_high", &fractionHigh},
                                                       {"fraction_low", &fractionLow},
                                                       {"width", &width},
                                                       {"height", &height}};
    for (const auto& [name, text] : fields)
        _rapportInfo.AttributeForKey(name, *text, kRefactored);
    NString isDefault;
    return !(_rapportInfo.AttributeForKey("default", isDefault, kRefactored) && _isTrueWord(isDefault));
}

// --- Matrix and notifications ------------------------------------------------------------------

NNotificationCenter* NRipPage::_centre()
{
    // Null when there is no notification centre, so callers must check the result.
    return dynamic_cast<NNotificationCenter*>(NotificationCenter());
}

void NRipPage::SetTransformation(const QelVTransform& matrix)
{
    _transformation = matrix;
    // Observers receive the address of the page's own matrix and not a copy, so it is good only
    // while the page exists and changes with the next call.
    if (NNotificationCenter* centre = _centre())
        centre->postNotification(new NNotification("PageMatrixChanged", this), &_transformation);
}

void NRipPage::AddObservers()
{
    _addObservers();
}

void NRipPage::RemoveObservers()
{
    _removeObservers();
}

void NRipPage::_addObservers()
{
    // Removing first makes a repeated call harmless: the page is not registered twice for the same
    // notification.
    _removeObservers();
    NNotificationCenter* centre = _centre();
    // Returns before _observing is set, so without a centre the page does not count as registered
    // and a later call can try again.
    if (!centre)
        return;
    for (const auto& object : _objects)
        object->AddObservers();
    centre->addObserver(this, new NNotification("Zoom", this), &NRipPage::OnZoomDocument);
    centre->addObserver(this, new NNotification("RestoreDefaults", this), &NRipPage::OnRestoreDefaults);
    centre->addObserver(this, new NNotification("RestoreDefaultMatrix", this),
                        &NRipPage::OnRestoreDefaultMatrix);
    // A nested job's pages leave proofing to the job that renders them.
    auto* job = dynamic_cast<NRipJob*>(ParentKindOf(NRipJob::GetThisClass()));
    if (job && !job->ParentKindOf(NRipJob::GetThisClass()))
        centre->addObserver(this, new NNotification("ProofingProfile", this), &NRipPage::OnProofingProfile);
    _observing = true;
    NRipBaseObject::AddObservers();
}

void NRipPage::_removeObservers()
{
    // The flag set by _addObservers makes this do nothing on a page that is not registered,
    // including on its first registration.
    if (!_observing)
        return;
    if (NNotificationCenter* centre = _centre()) {
        for (const auto& object : _objects)
            object->RemoveObservers();
        for (const char* name : kObserved)
            centre->removeObserver(this, name);
    }
    // Cleared even if the centre is no longer there, since no registration is left to remove.
    _observing = false;
    NRipBaseObject::RemoveObservers();
}

int NRipPage::OnZoomDocument(void* observer, void* payload)
{
    NRipPage* page = pageOf(observer);
    if (!page || !payload)
        return 0;
    // The payload must be at least two doubles: the horizontal factor and then the vertical one.
    const auto* factors = static_cast<const double*>(payload);
    // Starts from the identity, so a zoom replaces the earlier one: 2 followed by 3 gives 3, not
    // 6. Factors that the check turns down leave the identity, which resets the page's matrix.
    QelVTransform matrix;
    if (riprules::ScalesAtFourDecimals(factors[0], factors[1]))
        matrix.qelScale(factors[0], factors[1]);
    page->SetTransformation(matrix);
    return 0;
}

int NRipPage::OnRestoreDefaultMatrix(void* observer, void*)
{
    if (NRipPage* page = pageOf(observer))
        page->SetTransformation(QelVTransform());
    return 0;
}

int NRipPage::OnRestoreDefaults(void*, void*)
{
    return 0;
}

int NRipPage::OnProofingProfile(void* observer, void* payload)
{
    NRipPage* page = pageOf(observer);
    if (!page || !payload)
        return 0;
    const auto& info = *static_cast<const TProofingInfo*>(payload);
    // Owned here and deleted at the end of the handler; the transformation just reads from it.
    std::unique_ptr<NDataContainer> data(
        NRipUtils::_createProofingData(info.cmm, info.profileFile, info.outputProfile, info.intent,
                                       info.blackPoint, info.whiteProof, info.blackProof));
    if (!data)
        return 0;
    if (!page->GetTransformationManager(kLoaded))
        page->ResetTransformationManager(kLoaded);
    NRipTransformManager* manager = page->GetTransformationManager(kLoaded);
    auto transform = std::make_unique<NRipCMMProofingTransform>();
    // Returns before the list is touched, so a request that cannot be read leaves the present
    // proofing step in place.
    if (transform->SetData(data.get()) != 0)
        return 0;
    // The manager becomes the parent before the refactor, which runs at once and without
    // providers.
    transform->SetParent(manager);
    transform->Refactor(0, nullptr);
    // A new request replaces the page's proofing: two proofing steps would
    // proof the proof.
    NRipTransformList* list = manager->GetTransformationsPtr();
    for (auto at = list->begin(); at != list->end();) {
        if (dynamic_cast<NRipCMMProofingTransform*>(*at)) {
            // The list holds raw pointers, so the object is deleted by hand before its entry goes.
            // erase returns the next position, which is why the iterator advances only in the
            // other branch.
            delete *at;
            at = list->erase(at);
        } else {
            ++at;
        }
    }
    // The release passes ownership to the manager, whose list frees it like the ones removed
    // above.
    manager->AddTransform(transform.release(), -1);
    // The refactored state was built without the new step, so it is dropped. With flags 0 the page
    // does not tell its objects to unrefactor, but its parent is told.
    page->Unrefactor(0);
    return 0;
}
