/*
 * Carries a transform element through its life: load and check copy 0, resolve variables in copy
 * 1, then link images. SetData, Refactor, SendMessage and _linkWith run their work inside guarded,
 * which turns a throw into a failure code, so the protected and private steps may throw freely.
 * Derived classes supply _link, and _preLink and _postLink around it record the images it received
 * and made. ObjectNamed and GetParentJob climb from the transform through its manager to the
 * object and job above it.
 */
#include "NRipTransform.h"

#include "NErrorHandler.h"
#include "NRipJob.h"
#include "NRipLinkGuard.h"
#include "NRipObject.h"
#include "NRipPage.h"
#include "NRipSources.h"
#include "NRipTransformManager.h"
#include "NRipTransformable.h"
#include "NRipUnresolvedValues.h"
#include "QelRipEngineExceptions.h"

#include <strings.h>

NIMPLEMENT_DYNAMIC_NOFACTORY(NRipTransform, NRipBaseObject)

const char* const NRipTransform::kSwitchWords[] = {"yes", "no",     "true",    "false",   "ON",
                                                   "OFF", "enable", "disable", "enabled", "disabled",
                                                   "1",   "0",      "y",       "n",       nullptr};

namespace {

// Runs `body`, handing what it throws to the error handler; the bare marker
// -1 was reported where it was thrown.
template <class Body> int32_t guarded(Body body, int32_t failure)
{
    return riplink::Guarded<int32_t>(riplink::kDropMarker, failure, body);
}

} // namespace

NRipTransform::NRipTransform() = default;

NRipTransform::NRipTransform(const std::string& name, NBaseObject* parent, const NRipValidationManager* table)
    : NRipBaseObject(name, parent)
{
    // A null table leaves the list empty, so Validate then passes for any copy that exists. The
    // list holds plain pointers that the destructor does not delete, so the validators must
    // outlive the transform.
    for (const NRipValidationManager* entry = table; entry && entry->Validator(); ++entry)
        _validators.push_back(entry->Validator());
}

NRipTransform::~NRipTransform() = default;

void NRipTransform::Clone(NRipBaseObject& other)
{
    guarded(
        [&] {
            _copy(other);
            return 0;
        },
        -1);
}

NRipTransform& NRipTransform::operator=(const NRipTransform& other)
{
    // Clone takes a non-const reference, hence the cast. Self-assignment is skipped so that the
    // data is not copied onto itself.
    if (&other != this)
        Clone(const_cast<NRipTransform&>(other));
    return *this;
}

int32_t NRipTransform::SetData(NDataContainer* container)
{
    return guarded(
        [&] {
            if (_load(container) != 0)
                return -1;
            return Validate(kLoaded);
        },
        -1);
}

NDataContainer* NRipTransform::GetData(int32_t index)
{
    if (index != kLoaded && index != kRefactored)
        return nullptr;
    // Set from inside the callback because guarded can only return an integer; it stays null when
    // _save throws.
    NDataContainer* copy = nullptr;
    guarded(
        [&] {
            copy = _save(index);
            return 0;
        },
        -1);
    return copy;
}

int32_t NRipTransform::Validate(int32_t index)
{
    NDataContainer* data = _getById(index);
    if (!data)
        return -1;
    // Checks run in table order and stop at the first failure. The fresh element, of the same
    // runtime class as the data, only receives the lookup that tells whether the key is present; a
    // class that cannot create one fails the check.
    for (NRipValidator* validator : _validators) {
        const NRuntimeClass* kind = data->GetRuntimeClass();
        std::unique_ptr<NBaseObject> made(kind ? kind->CreateObject() : nullptr);
        auto* element = dynamic_cast<NDataContainer*>(made.get());
        if (!element)
            return -1;
        if (!data->GetObjectForKey(validator->Key(), *element, -1))
            continue;
        if (validator->Validate(*data, this) != 0)
            return -1;
    }
    return 0;
}

int32_t NRipTransform::GetValidations(std::vector<NRipValidator*>& validators)
{
    // Appends, so entries the caller already has stay in front. The pointers are still the ones
    // this transform uses, not copies.
    validators.insert(validators.end(), _validators.begin(), _validators.end());
    return 0;
}

int32_t NRipTransform::Refactor(uint64_t flags, NRipBasePtrArray* resolvers)
{
    return guarded([&] { return _refactorOnce(flags, resolvers); }, -1);
}

int32_t NRipTransform::_refactor(uint64_t, NRipBasePtrArray* resolvers)
{
    if (resolvers && NeedContainerReplace(_getById(kRefactored))) {
        // A source list makes a name it cannot answer empty; the last
        // resolver makes it empty or fails it.
        const auto flagsOf = [](NBaseObject& provider, bool last) -> uint64_t {
            // Position is tested before kind, so a source list in last place gets both flags. For
            // a list of a source list, another provider and a last one, the flags are
            // kReplaceEmptyIfUnknown, 0, then both together.
            if (last)
                return kReplaceEmptyIfUnknown | kReplaceFailIfUnknown;
            return provider.IsKindOf(NRipSources::GetThisClass()) ? kReplaceEmptyIfUnknown : 0;
        };
        if (_replaceProvidedVariables(resolvers, TProviderFlags(flagsOf)) != 0)
            return -1;
        // The last resolver fails what nobody resolved; a reference left over
        // would run as its own text.
        if (NeedContainerReplace(_getById(kRefactored))) {
            // Reported here and answered with a plain -1 instead of a throw, so guarded has
            // nothing more to report.
            NErrorHandler::handle(QelRefactorFailedException("Unresolved variable reference in " + MainKey(),
                                                             QelRefactorFailedException::eCode));
            return -1;
        }
    }
    // Values that held "${" at load were not checked then.
    // (Read from copy 0 itself, so that a copy made by Clone checks too.)
    if (NeedContainerReplace(_getById(kLoaded)))
        return Validate(kRefactored);
    // With no "${" in copy 0, no value waited for resolution and the check made at load still
    // stands.
    return 0;
}

int32_t NRipTransform::SendMessage(const std::string& target, const std::string& key,
                                   const std::string& value)
{
    return guarded(
        [&] {
            // The base acts before the parents are looked at, so a -1 from the test below does not
            // mean that the message had no effect.
            const int32_t result = NRipBaseObject::SendMessage(target, key, value);
            auto* manager = dynamic_cast<NRipTransformManager*>(Parent());
            if (manager && manager->GetParent() &&
                manager->GetParent()->IsKindOf(NRipTransformable::GetThisClass()))
                return result;
            return -1;
        },
        -1);
}

bool NRipTransform::IsEnabled()
{
    NString value;
    if (!AttributeForKey("enable", value, kRefactored))
        return true;
    const std::string text = value.Data(NString::kEncodingUTF8);
    // Whole words are compared, ignoring case: "OFF" matches "off" and "n" matches "N", but "no "
    // with a trailing space matches nothing and leaves the transform enabled.
    for (const char* word : {"no", "false", "off", "disabled", "0", "N"})
        if (strcasecmp(text.c_str(), word) == 0)
            return false;
    return true;
}

int32_t NRipTransform::Link(const QelVImage& input, QelVImage& output)
{
    // Classes made with QEL_IMPLEMENT_TRANSFORM_CLASS replace this with a Link that calls
    // _linkWith.
    output = input;
    return 0;
}

int32_t NRipTransform::_linkWith(const QelVImage& input, QelVImage& output)
{
    return guarded(
        [&] {
            // The output is assigned even when the result is invalid, so the caller's earlier
            // image is replaced. If _link throws, the assignment is not reached and the output
            // keeps what it had.
            QelVImage result = _link(input);
            const bool valid = result.isValid();
            output = result;
            return valid ? 0 : 1;
        },
        1);
}

QelVImage NRipTransform::_link(const QelVImage& input)
{
    // Gives the empty image, which _linkWith answers with 1; a class that links through _linkWith
    // therefore needs its own _link.
    _preLink(input);
    QelVImage result;
    _postLink(result);
    return result;
}

void NRipTransform::_preLink(const QelVImage& input)
{
    // Cleared first, so that an invalid input cannot leave the pre-image of an earlier link
    // behind.
    _preImage.reset();
    if (input.isValid())
        _preImage = std::make_unique<QelVImage>(input);
}

void NRipTransform::_postLink(const QelVImage& output)
{
    if (output.isValid())
        _postImage = std::make_unique<QelVImage>(output);
}

void NRipTransform::TakeLinkedImages(const QelVImage* pre, const QelVImage* post)
{
    // A null pre goes in as an empty image, which clears the pre-image.
    _preLink(pre ? *pre : QelVImage());
    if (post)
        _postLink(*post);
}

void NRipTransform::_dispose()
{
    _preImage.reset();
    _postImage.reset();
}

void NRipTransform::_init()
{
    _preImage.reset();
    _postImage.reset();
}

std::string NRipTransform::ObjectNamed()
{
    auto* manager = dynamic_cast<NRipTransformManager*>(Parent());
    auto* object = manager ? dynamic_cast<NRipObject*>(manager->GetParent()) : nullptr;
    if (!object)
        return std::string();
    const auto idOf = [](NRipBaseObject* element) {
        NString id;
        // Copy 0 is read, so the name is available before Refactor has made copy 1.
        element->AttributeForKey("Id", id, kLoaded);
        return id.Empty() ? std::string() : id.Data(NString::kEncodingUTF8);
    };
    const std::string id = idOf(object);
    auto* page = dynamic_cast<NRipPage*>(object->ParentKindOf(NRipPage::GetThisClass()));
    const std::string pageId = page ? idOf(page) : std::string();
    const auto* job = static_cast<NRipJob*>(object->ParentKindOf(NRipJob::GetThisClass()));
    // A line of 0 or less counts as unknown and is left out: object 1 with no page and no known
    // line gives just "the Object 1".
    const int32_t line = job ? job->ObjectLine(ObjectValuesKey(pageId, id)) : 0;
    return (line > 0 ? "line " + std::to_string(line) + ": " : std::string()) + "the Object " + id +
           (page ? " of the Page " + pageId : std::string());
}

NRipJob* NRipTransform::GetParentJob()
{
    auto* manager = dynamic_cast<NRipTransformManager*>(Parent());
    if (!manager)
        return nullptr;
    auto* object = dynamic_cast<NRipObject*>(manager->GetParent());
    // Also reached when the manager has no parent, since the cast of null is null. Callers have to
    // run inside a guard that understands the bare marker, as guarded does with kDropMarker.
    if (!object)
        throw -1;
    return static_cast<NRipJob*>(object->ParentKindOf(NRipJob::GetThisClass()));
}
