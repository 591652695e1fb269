/*
 * Loads, saves, copies and answers questions about one placed picture. A load splits the element:
 * the transform list and the three members go to their own holders and leave the loaded copy,
 * which is then validated and flattened; a save joins the pieces again in a new container. A
 * refactor gives a second copy with resolved values, and the typed queries read that one, while
 * the key into the job's tables is built from the loaded one. Load, save, validation and the job
 * look-ups run inside HandledOr, whose first argument is the answer when a step throws.
 */
#include "NRipObject.h"

#include "NRImageCallback.h"
#include "NRipErrorBoundary.h"
#include "NRipJob.h"
#include "NRipLeadingNumber.h"
#include "NRipPage.h"
#include "NRipTransform.h"
#include "NRipTransformManager.h"
#include "NRipValidator.h"
#include "NUnitConvert.h"
#include "NXML.h"
#include "QelRipEngineExceptions.h"
#include "QelVImage.h"

#include <strings.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <iterator>

NIMPLEMENT_DYNAMIC(NRipObject, NRipTransformable)

const char* const NRipObject::kBlendWords[] = {"normal", "multiply", "screen", nullptr};

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;
constexpr const char* kTransformations = "Transformations";

// The lists end in a null because the records below pass no length with them. A new word goes
// before the null.
const char* const kAspectWords[] = {"yes", "no", "true", "false", nullptr};
const char* const kFitWords[] = {"none", "auto", nullptr};
const char* const kInterpolationWords[] = {"default", "nearest", "bilinear", "bicubic", nullptr};
const char* const kScaleWords[] = {"after", "before", "clip", nullptr};
const char* const kRepeatWords[] = {"none", "rapport", nullptr};
const char* const kResizeMethodWords[] = {"none", "auto", nullptr};
const char* const kResizeMaskWords[] = {"left", "top", "right", "bottom", "width", "height", nullptr};

// The exception given to the records that hold a range of numbers; notValid is its counterpart for
// the records that hold a word list.
QelOutOfRangeException outOfRange()
{
    return QelOutOfRangeException(QelOutOfRangeException::eCode);
}

QelArgumentNotValidException notValid()
{
    return QelArgumentNotValidException(QelArgumentNotValidException::eCode);
}

// 0x40 required, 0x08 a unit allowed, 0x04 a "|" list; 0x02 on every entry.
const NRipValidationManager kObjectValidators[] = {
    {"Object", "Id", 0x42, 0, INT32_MAX, outOfRange()},
    {"Object", "top", 0x0A, 0.0, DBL_MAX, outOfRange()},
    {"Object", "left", 0x0A, 0.0, DBL_MAX, outOfRange()},
    {"Object", "width", 0x0A, 0.0, DBL_MAX, outOfRange()},
    {"Object", "height", 0x0A, 0.0, DBL_MAX, outOfRange()},
    {"Object", "SourceID", 0x02, 0, INT32_MAX, outOfRange()},
    {"Object", "insideWidth", 0x0A, 0.0, DBL_MAX, outOfRange()},
    {"Object", "insideHeight", 0x0A, 0.0, DBL_MAX, outOfRange()},
    {"Object", "insideTop", 0x0A, -DBL_MAX, DBL_MAX, outOfRange()},
    {"Object", "insideLeft", 0x0A, -DBL_MAX, DBL_MAX, outOfRange()},
    {"Object", "MaintainAspectRatio", 0x02, kAspectWords, notValid()},
    {"Object", "fitMode", 0x02, kFitWords, notValid()},
    {"Object", "blendMode", 0x02, NRipObject::kBlendWords, notValid()},
    {"Object", "rotation", 0x02, 0.0, 360.0, outOfRange()},
    {"Object", "alpha", 0x02, 0.0, 100.0, outOfRange()},
    {"Object", "interpolationMethod", 0x02, kInterpolationWords, notValid()},
    {"Object", "scale", 0x02, kScaleWords, notValid()},
    {"Object", "repeat", 0x02, kRepeatWords, notValid()},
    {"Object", "autoResizeMethod", 0x02, kResizeMethodWords, notValid()},
    {"Object", "autoResizeMask", 0x06, kResizeMaskWords, notValid()},
    {},
};

// The interpolation words and their numbers.
const std::pair<const char*, int32_t> g_intModes[] = {
    {"default", 0}, {"nearest", 1}, {"bilinear", 2}, {"bicubic", 3}};

// The order is that of the member arrays in _load and _member, which pair name i with member i and
// count to 3. A change here must be made in both.
const char* const kMemberNames[] = {"SourceSize", "SourceOffset", "RapportInfo"};

bool same(const std::string& a, const char* b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

// The number the text begins with, truncated toward zero and held to the
// integer range; 0 when no number begins it.
int32_t truncated(const std::string& text)
{
    // A decimal comma is accepted: "12,7" becomes "12.7" and gives 12. The first comma alone is
    // replaced.
    std::string number = text;
    if (const size_t comma = number.find(','); comma != std::string::npos)
        number[comma] = '.';
    const double value = RipNumberOf(number);
    if (std::isnan(value))
        return 0;
    // Casting a double outside the integer range is undefined in C++, so both ends are answered
    // before the cast: "3000000000" gives 2147483647.
    if (value >= double(INT32_MAX))
        return INT32_MAX;
    if (value <= double(INT32_MIN))
        return INT32_MIN;
    return int32_t(std::trunc(value));
}

// The callback that TransformsAddr hands to IterateObjects; data is the caller's vector. It stores
// the pointers themselves, not copies, and its -1 for an element of another type ends the walk.
int32_t appendTransform(NRipBaseObject* element, void* data)
{
    auto* transform = dynamic_cast<NRipTransform*>(element);
    if (!transform)
        return -1;
    static_cast<std::vector<NRipTransform*>*>(data)->push_back(transform);
    return 0;
}

} // namespace

// --- Construction --------------------------------------------------------------------------

NRipObject::NRipObject() : NRipObject(static_cast<NBaseObject*>(nullptr)) {}

// The other constructors all come through this one, so the members have their parent and the
// observers are set up before any data is loaded or cloned.
NRipObject::NRipObject(NBaseObject* parent)
    : NRipTransformable("Object", parent), _sourceSize(this), _sourceOffset(this), _rapportInfo(this)
{
    _init();
    _addObservers();
}

NRipObject::NRipObject(NDataContainer* container, NBaseObject* parent) : NRipObject(parent)
{
    // The result is not kept here; SetData returns it to a caller that needs it. While this
    // constructor runs, the virtual Validate that _load calls is this class's own, even when a
    // derived object is being made.
    _load(container);
}

NRipObject::NRipObject(const NRipObject& other, NBaseObject* parent) : NRipObject(parent)
{
    // The cast only fits the signature of Clone: for an NRipObject it goes on to _copy, which
    // takes the source as const.
    Clone(const_cast<NRipObject&>(other));
}

NRipObject::NRipObject(const std::string&, NBaseObject* parent) : NRipObject(parent) {}

NRipObject::NRipObject(const std::string&, NDataContainer* container, NBaseObject* parent)
    : NRipObject(container, parent)
{
}

NRipObject::~NRipObject()
{
    // Both calls stand in the body because the three members are still alive here; they are
    // destroyed after it.
    _disposeTransformable();
    _removeObservers();
}

void NRipObject::_init()
{
    _sourceSize.SetParent(this);
    _sourceOffset.SetParent(this);
    _rapportInfo.SetParent(this);
}

NRipObject& NRipObject::operator=(const NRipObject& other)
{
    // Clone reports an exception and swallows it, so the assignment returns normally even when the
    // copy stopped part way.
    Clone(const_cast<NRipObject&>(other));
    return *this;
}

void NRipObject::_copy(const NRipObject& other)
{
    NRipTransformable::_copy(other);
    _sourceSize = other._sourceSize;
    _sourceOffset = other._sourceOffset;
    _rapportInfo = other._rapportInfo;
    // A copy of an object placed in a cell keeps its place from before the cell's origin was
    // added, which MoveToCell needs. The _observing flag is not copied and stays as the target has
    // it.
    _inCell = other._inCell;
}

void NRipObject::Clone(NRipBaseObject& other)
{
    try {
        // An element of another class has no members to give, so it goes to the base's Clone and
        // this object's three members are not assigned here.
        if (auto* object = dynamic_cast<NRipObject*>(&other))
            _copy(*object);
        else
            NRipTransformable::Clone(other);
    } catch (const std::exception& exc) {
        // Clone answers nothing: what was copied stays, the failure is reported.
        HandleCaught(exc);
    }
}

void NRipObject::Clear()
{
    // This names NRipBaseObject and so passes over the class between; the image and the transform
    // managers are therefore dropped by the two calls that follow.
    NRipBaseObject::Clear();
    _disposeImage();
    _clearManagers();
    _sourceSize.Clear();
    _sourceOffset.Clear();
    _rapportInfo.Clear();
}

// --- Load and save ---------------------------------------------------------------------------

int32_t NRipObject::SetData(NDataContainer* container)
{
    return _load(container);
}

NRipChildRead NRipObject::ReadsElement(const std::string& name)
{
    return same(name, kTransformations) ? NRipChildRead::kFirst
                                        : ReadsOneOf(name, kMemberNames, NRipChildRead::kFirst);
}

NDataContainer* NRipObject::GetData(int32_t index)
{
    return _save(index);
}

int32_t NRipObject::_load(NDataContainer* container)
{
    // Tested before anything is dropped, so a null container leaves the object as it was.
    if (!container)
        return -1;
    return HandledOr<int32_t>(-1, [&]() -> int32_t {
        _disposeTransformable();
        // A member the new element does not hold must not keep the old
        // values. Emptied once the object holds its new element, whose
        // names' pool the empty members then share: before it, each member
        // made a pool of its own, some 3 KB, for every object of a page.
        const int32_t read = NRipBaseObject::_load(container);
        _sourceSize.Clear();
        _sourceOffset.Clear();
        _rapportInfo.Clear();
        // Tested after the three clears, so a base load that fails does not leave the previous
        // element's member values behind.
        if (read != 0)
            return -1;
        ResetTransformationManager(kLoaded);
        // The transform list, like the members below, is read from the caller's container and not
        // from the loaded copy, which loses these children further down.
        if (GetTransformationManager(kLoaded)->SetData(container) != 0)
            return -1;
        NDataContainer* loaded = _getById(kLoaded);
        const std::string root = loaded->GetMainKey();
        NRipBaseObject* members[] = {&_sourceSize, &_sourceOffset, &_rapportInfo};
        for (size_t i = 0; i < 3; ++i) {
            NXML child;
            if (container->GetObjectForKey(root + "." + kMemberNames[i], child, -1))
                members[i]->SetData(&child);
        }
        // These children now live in their own holders. Left in the loaded copy as well, they
        // would be saved twice, once from the copy and once from the holder.
        std::vector<std::string> owned(std::begin(kMemberNames), std::end(kMemberNames));
        owned.insert(owned.begin(), kTransformations);
        loaded->RemoveObjectForKey(root, owned);
        // The records name attributes of "Object" only, so the removed children do not matter to
        // them. A refusal comes after everything has been read: its number is returned, while the
        // object keeps the refused values.
        const int32_t valid = Validate(kLoaded);
        // What is left is the element's attributes, which the page's many
        // objects hold far more cheaply flat than as documents.
        if (valid == 0)
            _flatten(kLoaded);
        return valid;
    });
}

NDataContainer* NRipObject::_save(int32_t index)
{
    // The unique_ptr frees the container on each failing path; release() at the end hands it to
    // the caller, who then owns it.
    std::unique_ptr<NDataContainer> out(NRipBaseObject::_save(index));
    if (!out)
        return nullptr;
    const bool saved = HandledOr<bool>(false, [&] {
        const std::string root = out->GetMainKey();
        NRipTransformManager* manager = GetTransformationManager(index);
        if (manager && !manager->GetTransformationsPtr()->empty()) {
            NDataContainerArray items;
            for (NRipTransform* transform : *manager->GetTransformationsPtr()) {
                // The index chose the manager; each transform is then asked for its own loaded
                // data, whichever copy of the object is being saved.
                std::unique_ptr<NDataContainer> data(transform->GetData(kLoaded));
                if (!data)
                    continue;
                // A transform may answer with a whole list element. Its children are lifted out,
                // or one "Transformations" would be nested inside another.
                if (same(data->GetMainKey(), kTransformations)) {
                    // The list's own elements, each a copy that `items` owns.
                    data->GetObjectsForKey(data->GetMainKey(), items);
                } else {
                    items.push_back(data.release());
                }
            }
            // Made from the runtime class of the output, so the list is the same kind of container
            // as the element it is put into. The pointer named list only borrows what made owns.
            std::unique_ptr<NBaseObject> made(out->GetRuntimeClass()->CreateObject());
            auto* list = dynamic_cast<NDataContainer*>(made.get());
            if (!list || list->Create(kTransformations) < 0)
                return false;
            if (!items.empty() && !list->InsertObjectsIntoKey(kTransformations, items))
                return false;
            if (!out->SetObjectForKey(root + "." + kTransformations, *list))
                return false;
        }
        NDataContainerArray members;
        for (NRipBaseObject* member :
             std::initializer_list<NRipBaseObject*>{&_sourceSize, &_sourceOffset, &_rapportInfo})
            if (!member->Empty(index))
                if (NDataContainer* data = member->GetData(index))
                    members.push_back(data);
        // An object without filled members is a success, and nothing is inserted.
        return members.empty() || out->InsertObjectsIntoKey(root, members);
    });
    // A half-built element is never returned: on failure it is freed with out and the caller gets
    // null.
    return saved ? out.release() : nullptr;
}

int32_t NRipObject::Validate(int32_t index)
{
    NDataContainer* copy = _getById(index);
    // A copy that does not exist counts as valid, so asking for the refactored one before a
    // refactor gives 0.
    if (!copy)
        return 0;
    return HandledOr<int32_t>(-1,
                              [&] { return NRipValidationManager::ValidateTable(kObjectValidators, *copy); });
}

std::string NRipObject::ValuesRefusal(const std::vector<std::pair<std::string, std::string>>& attributes)
{
    // Set up before the validation runs, so that a refusal reported in it is caught here and can
    // be returned as text.
    const TCaughtReports caught;
    const int32_t result = HandledOr<int32_t>(-1, [&] {
        // An element that cannot be made is left to the load's own validation.
        NXML element;
        if (element.Create("Object") < 0)
            return 0;
        for (const auto& [name, value] : attributes)
            if (!element.SetAttributeForKey("Object", name, value))
                return 0;
        return NRipValidationManager::ValidateTable(kObjectValidators, element);
    });
    // Zero also stands for an element that could not be built, so an empty answer does not prove
    // that the values were checked.
    return result == 0 ? std::string() : caught.First();
}

// Spares an object that only changes its place the other records of the table. The walk ends at
// the empty record that closes the table, whose Validator() is null; without that record it would
// run past the end.
int32_t NRipObject::_validatePlace()
{
    NDataContainer* copy = _getById(kRefactored);
    if (!copy)
        return 0;
    return HandledOr<int32_t>(-1, [&] {
        // The records of the table in its order, as the whole table checks them.
        for (const NRipValidationManager* record = kObjectValidators; record->Validator(); ++record) {
            const std::string& attribute = record->Validator()->Attribute();
            // The "top" record stands before "left" in the table, so when both are refused the
            // answer is that of "top".
            if (attribute == "left" || attribute == "top")
                if (const int32_t result = record->Validator()->Validate(*copy))
                    return result;
        }
        return 0;
    });
}

// --- Look-ups and walking ----------------------------------------------------------------------

NRipBaseObject* NRipObject::_member(const std::string& name)
{
    NRipBaseObject* members[] = {&_sourceSize, &_sourceOffset, &_rapportInfo};
    for (size_t i = 0; i < 3; ++i)
        if (same(name, kMemberNames[i]))
            return members[i];
    return nullptr;
}

bool NRipObject::ChildAttributeForKey(const std::string& key, NString& value, int32_t index)
{
    // Only the members are searched: the object's own attributes are not.
    if (key.find('.') == std::string::npos) {
        // The members are asked in this order and the first that holds the attribute answers, so a
        // name held by two of them is read from the earlier one.
        for (NRipBaseObject* member :
             std::initializer_list<NRipBaseObject*>{&_sourceSize, &_sourceOffset, &_rapportInfo})
            if (member->AttributeForKey(key, value, index))
                return true;
        return false;
    }
    // A key such as "RapportInfo.direction" is split into the member's name and the attribute
    // asked of it. The number that comes back in n is not used, as there is one member of each
    // name.
    std::string element, rest;
    int32_t n = -1;
    DecomposeKey(key, element, rest, n);
    NRipBaseObject* member = _member(element);
    return member && member->AttributeForKey(rest, value, index);
}

// The first non-zero answer of the callback stops the walk and becomes the result. An unknown name
// or a missing manager gives 0, just as a complete walk does, so 0 does not show that anything was
// visited.
int32_t NRipObject::IterateObjects(const std::string& name, IterateCallback callback, int32_t index,
                                   void* data)
{
    try {
        if (same(name, MainKey().c_str()))
            return callback(this, data);
        if (!same(name, kTransformations))
            return 0;
        NRipTransformManager* manager = GetTransformationManager(index);
        if (!manager)
            return 0;
        for (NRipTransform* transform : *manager->GetTransformationsPtr())
            if (const int32_t result = callback(transform, data))
                return result;
        return 0;
    } catch (const std::exception& exc) {
        // An exception thrown by the callback itself ends here too and becomes -1.
        HandleCaught(exc);
        return -1;
    }
}

int32_t NRipObject::TransformsAddr(std::vector<NRipTransform*>* out, int32_t index)
{
    if (!out)
        return -1;
    // The vector is not emptied first, and after a failure it keeps the pointers added before it.
    // Every non-zero answer is turned into -1.
    return IterateObjects(kTransformations, appendTransform, index, out) == 0 ? 0 : -1;
}

NRipTransform* NRipObject::TransformAddr(int32_t i, int32_t index)
{
    // The whole list is gathered for one position, so a loop over the transforms is cheaper with a
    // single TransformsAddr call. With two transforms, positions 0 and 1 answer and 2 gives null.
    std::vector<NRipTransform*> list;
    if (i < 0 || TransformsAddr(&list, index) != 0 || size_t(i) >= list.size())
        return nullptr;
    return list[size_t(i)];
}

// --- Refactor ---------------------------------------------------------------------------------

int32_t NRipObject::Refactor(uint64_t flags, NRipBasePtrArray* providers)
{
    const int32_t result = _refactorOnce(flags, providers);
    // The page reads the resolved attributes as it draws; the document the
    // refactor wrote them in goes.
    if (result == 0)
        _flatten(kRefactored);
    return result;
}

void NRipObject::Unrefactor(uint64_t flags)
{
    // This also ends the climb: an object without a refactored copy returns here and does not call
    // its parent.
    if (!_has(kRefactored))
        return;
    // The base and the members get 0; the caller's flags go to the parent alone.
    NRipBaseObject::Unrefactor(0);
    _sourceSize.Unrefactor(0);
    _sourceOffset.Unrefactor(0);
    _rapportInfo.Unrefactor(0);
    if (auto* parent = dynamic_cast<NRipBaseObject*>(Parent()))
        parent->Unrefactor(flags);
}

// --- Typed queries -----------------------------------------------------------------------------

std::string NRipObject::_text(const char* attribute)
{
    NString value;
    // A missing attribute and an empty one look the same to callers of this method. GetAlpha,
    // which must tell them apart, asks AttributeForKey itself.
    if (!AttributeForKey(attribute, value, kRefactored))
        return std::string();
    return value.Data(kUTF8);
}

double NRipObject::_length(const char* attribute)
{
    const std::string text = _text(attribute);
    if (text.empty())
        return 0;
    // The second argument is the unit assumed for a bare number, so "36" gives 36 points.
    return NUnitConvert::unit2eps(text, NUnitConvert::kPoint);
}

bool NRipObject::IsEnabled()
{
    const std::string text = _text("enable");
    // The whole text must match one of these words: "0" disables, "0.0" does not. A missing
    // attribute gives an empty text, which matches none, so the object is enabled.
    for (const char* word : {"no", "false", "off", "disabled", "0", "N"})
        if (same(text, word))
            return false;
    return true;
}

NString NRipObject::GetId()
{
    return NString(_text("Id"), kUTF8);
}

NString NRipObject::GetSourceId()
{
    NString value;
    AttributeForKey("SourceID", value, kRefactored);
    return value;
}

NBaseObject* NRipObject::GetSourceObjectByID(const NString& id)
{
    NBaseObject* resource = NRipTransformable::GetSourceObjectByID(id);
    auto* image = dynamic_cast<NRImage*>(resource);
    // The page choice is made for this object's own source only. Any other id, and any resource
    // that is not an NRImage, gets the job's answer unchanged.
    if (!image || strcasecmp(id.Data(kUTF8).c_str(), GetSourceId().Data(kUTF8).c_str()) != 0)
        return resource;
    return image->PageResource(NRImage::PageIndex(_text("index")));
}

int32_t NRipObject::SourceImagebyID(const NString& id, QelVImage& image, NRipBasePtrArray* providers)
{
    auto* page = dynamic_cast<NRImage*>(GetSourceObjectByID(id));
    // Comparing with the base's answer shows whether the page choice replaced the job's resource.
    // If both are the same pointer, the base reads the image in its usual way.
    if (!page || page == NRipTransformable::GetSourceObjectByID(id))
        return NRipTransformable::SourceImagebyID(id, image, providers);
    // A page of its own, made of the job's resource: read as the job reads
    // that one.
    QelVImage* held = page->GetImage(providers);
    // On failure the caller's image is left as it was passed in.
    if (!held)
        return -1;
    image = *held;
    return 0;
}

int32_t NRipObject::GetRepeatMode()
{
    return same(_text("repeat"), "rapport") ? 1 : 0;
}

int32_t NRipObject::GetScaleMode()
{
    const std::string text = _text("scale");
    if (same(text, "after"))
        return kScaleAfter;
    if (same(text, "before"))
        return kScaleBefore;
    if (same(text, "clip"))
        return kScaleClip;
    // A missing word gives -1 and so stays distinct from "before", whose number is 0.
    return kScaleDefault;
}

int32_t NRipObject::InterpolationMethod(const std::string& name)
{
    for (const auto& [word, mode] : g_intModes)
        if (same(name, word))
            return mode;
    // An empty or unknown name gets the number of "default".
    return 0;
}

int32_t NRipObject::GetInterpolationMethod()
{
    return InterpolationMethod(_text("interpolationMethod"));
}

int32_t NRipObject::GetRotation()
{
    // The fraction is dropped, not rounded: "45.9" gives 45.
    return truncated(_text("rotation"));
}

int32_t NRipObject::GetAspectRatio()
{
    return _isTrueWord(NString(_text("MaintainAspectRatio"), kUTF8)) ? 1 : 0;
}

bool NRipObject::GetFullRapport()
{
    return _isTrueWord(NString(_text("fullRapport"), kUTF8));
}

int32_t NRipObject::GetBlendMode()
{
    const std::string mode = _text("blendMode");
    if (same(mode, "multiply"))
        return 1;
    return same(mode, "screen") ? 2 : 0;
}

double NRipObject::GetAlpha()
{
    NString value;
    // A missing attribute means full opacity, 100. One that is present but does not begin with a
    // number gives 0, and "50.7" gives 50.
    if (!AttributeForKey("alpha", value, kRefactored))
        return 100;
    return truncated(value.Data(kUTF8));
}

// The four inside values are in points, and a missing one is 0, which cannot be told from a
// written "0".
double NRipObject::GetInsideLeft()
{
    return _length("insideLeft");
}

double NRipObject::GetInsideTop()
{
    return _length("insideTop");
}

double NRipObject::GetInsideWidth()
{
    return _length("insideWidth");
}

double NRipObject::GetInsideHeight()
{
    return _length("insideHeight");
}

// --- Source queries ------------------------------------------------------------------------------

NRipJob* NRipObject::_job() const
{
    // The parents are searched upwards. An object without a parent, such as one made by
    // WhiteObject, has no job, so callers must test for null.
    return dynamic_cast<NRipJob*>(ParentKindOf(NRipJob::GetThisClass()));
}

// Both ids come from the loaded copies, so the key stays the same when a refactor resolves
// variables in them. Outside a page the page's part is empty.
std::string NRipObject::_valuesKey()
{
    NString pageId, id;
    if (auto* page = dynamic_cast<NRipPage*>(ParentKindOf(NRipPage::GetThisClass())))
        page->AttributeForKey("Id", pageId, kLoaded);
    AttributeForKey("Id", id, kLoaded);
    return ObjectValuesKey(pageId.Data(kUTF8), id.Data(kUTF8));
}

NString NRipObject::GetSourceUrl()
{
    return HandledOr<NString>(NString(), [&] {
        NRipJob* job = _job();
        const NString id = GetSourceId();
        if (!job || id.Data(kUTF8).empty())
            return NString();
        // This asks the job and not the object's own override, so the name is that of the source's
        // resource, whichever page "index" chooses. A resource that is not an NRImage gives an
        // empty name.
        auto* image = dynamic_cast<NRImage*>(job->GetSourceObjectByID(id));
        return image ? NString(image->GetFileName().Data(kUTF8), kUTF8) : NString();
    });
}

NRipObject::SourceProvider NRipObject::GetSourceProvider()
{
    // The lambda states its return type because its returns differ: nullptr in one, the provider
    // in another. Type deduction would refuse that mix.
    return HandledOr<SourceProvider>(nullptr, [&]() -> SourceProvider {
        NRipJob* job = _job();
        const NString id = GetSourceId();
        if (!job || id.Data(kUTF8).empty())
            return nullptr;
        auto* callback = dynamic_cast<NRImageCallback*>(job->GetSourceObjectByID(id));
        return callback ? callback->GetProviderFunction() : nullptr;
    });
}

NString NRipObject::GetSourceSetId()
{
    return HandledOr<NString>(NString(), [&] {
        NRipJob* job = _job();
        const NString id = GetSourceId();
        if (!job || id.Data(kUTF8).empty())
            return NString();
        NString set;
        // "SetID" is an attribute of the source's element and not of the resource made from it,
        // hence the way through the job's source list.
        if (NRipSource* source = job->SourcesAddr()->SourceById(id))
            source->AttributeForKey("SetID", set, kRefactored);
        return set;
    });
}

NString NRipObject::OutputProfileFilename()
{
    NString icc;
    // The object's own "iccID" decides. If its path cannot be found the answer is empty; the
    // parent is asked only when the attribute is missing.
    if (AttributeForKey("iccID", icc, kRefactored)) {
        NRipJob* job = _job();
        NPath path;
        if (!job || !job->GetSourceURLbyID(icc, path))
            return NString();
        return NString(path.Data(kUTF8), kUTF8);
    }
    auto* parent = dynamic_cast<NRipBaseObject*>(Parent());
    return parent ? parent->OutputProfileFilename() : NString();
}

// --- Geometry ------------------------------------------------------------------------------------

void NRipObject::GetBounds(double* top, double* left, double* width, double* height, int32_t index)
{
    // The unit stays kNoUnit for a length that is absent or not asked for, so the second pass
    // leaves that length alone.
    struct TValue {
        const char* name;
        double* out;
        bool horizontal;
        int32_t unit;
    } values[] = {{"left", left, true, NUnitConvert::kNoUnit},
                  {"top", top, false, NUnitConvert::kNoUnit},
                  {"width", width, true, NUnitConvert::kNoUnit},
                  {"height", height, false, NUnitConvert::kNoUnit}};
    // The first pass reads the lengths and notes their units. The source image is fetched only
    // when one of them depends on it, because that may mean reading the image.
    bool sourceRelative = false;
    for (TValue& v : values) {
        if (!v.out)
            continue;
        *v.out = 0;
        NString text;
        if (!AttributeForKey(v.name, text, index))
            continue;
        const std::string bytes = text.Data(kUTF8);
        *v.out = NUnitConvert::unit2eps(bytes, NUnitConvert::kPoint);
        v.unit = NUnitConvert::seeUnits(bytes);
        if (v.unit == NUnitConvert::kPixel || v.unit == NUnitConvert::kRepeat ||
            v.unit == NUnitConvert::kPercent)
            sourceRelative = true;
    }
    if (!sourceRelative)
        return;
    const NString id = GetSourceId();
    if (id.Data(kUTF8).empty())
        return;
    QelVImage image;
    // Without a usable image the lengths keep what the first pass gave them.
    if (SourceImagebyID(id, image, nullptr) != 0 || !image.isValid())
        return;
    // libvips holds resolution in pixels per millimetre, and 25.4 turns that into pixels per inch:
    // 11.811 becomes about 300.
    const double dpi[2] = {double(float(image.Xres() * 25.4)), double(float(image.Yres() * 25.4))};
    const double pixels[2] = {double(image.Xsize()), double(image.Ysize())};
    for (TValue& v : values) {
        if (!v.out)
            continue;
        const int axis = v.horizontal ? 0 : 1;
        // A resolution of 0 would be a division by zero, so that length keeps its bare number.
        if (dpi[axis] <= 0)
            continue;
        // For a source 600 pixels wide at 300 per inch, a width of 150 pixels gives 150 / 300 * 72
        // = 36 points, 2 repeats give 2 * 600 / 300 * 72 = 288, and 50 percent gives 0.5 * 600 /
        // 300 * 72 = 72.
        if (v.unit == NUnitConvert::kPixel)
            *v.out = *v.out / dpi[axis] * 72;
        else if (v.unit == NUnitConvert::kRepeat)
            *v.out = *v.out * pixels[axis] / dpi[axis] * 72;
        else if (v.unit == NUnitConvert::kPercent)
            *v.out = *v.out / 100 * pixels[axis] / dpi[axis] * 72;
    }
}

void NRipObject::GetBounds(int32_t* top, int32_t* left, int32_t* width, int32_t* height, double resX,
                           double resY, int32_t index)
{
    // All four lengths are asked for, even those the caller passes null for, so a source-relative
    // unit on an unwanted one still fetches the image.
    double t = 0, l = 0, w = 0, h = 0;
    GetBounds(&t, &l, &w, &h, index);
    // A length beyond what a pixel count holds is held at the largest one
    // (NaN reads as none), never converted past the integer range.
    auto pixels = [](double points, double resolution) {
        const double value =
            NUnitConvert::unit2unit(points, resolution, NUnitConvert::kPoint, NUnitConvert::kPixel);
        // std::clamp would hand NaN through unchanged, and casting NaN to an integer is undefined,
        // so it is answered first.
        if (std::isnan(value))
            return 0;
        // The cast drops the fraction: 208.9 becomes 208.
        return int32_t(std::clamp(value, double(INT32_MIN), double(INT32_MAX)));
    };
    if (top)
        *top = pixels(t, resY);
    if (left)
        *left = pixels(l, resX);
    if (width)
        *width = pixels(w, resX);
    if (height)
        *height = pixels(h, resY);
}

int32_t NRipObject::GetRapportInfo(NString& direction, NString& fractionHigh, NString& fractionLow,
                                   NString& distanceX, NString& distanceY)
{
    const std::pair<const char*, NString*> fields[] = {{"direction", &direction},
                                                       {"fraction_high", &fractionHigh},
                                                       {"fraction_low", &fractionLow},
                                                       {"distanceX", &distanceX},
                                                       {"distanceY", &distanceY}};
    // The fields are asked for whatever the result will be; the caller decides by the returned
    // number whether to use them.
    for (const auto& [name, text] : fields)
        _rapportInfo.AttributeForKey(name, *text, kRefactored);
    NString isDefault;
    // Only a "default" that is present and holds a true word gives 0. A missing one gives 1, so
    // the values then apply.
    return _rapportInfo.AttributeForKey("default", isDefault, kRefactored) && _isTrueWord(isDefault) ? 0 : 1;
}


