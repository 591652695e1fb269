/*
 * Holds an element's transformations as two managers, the loaded list and a refactored copy of it,
 * together with three matrices and a cached image. Refactoring rebuilds the second manager from
 * the first and then refactors its transforms in place, so the loaded list stays as it was. The
 * image is made on first request, kept until it is disposed of, and dropped when another element
 * is copied in. Copying and refactoring run inside HandledOr, and image creation catches its own
 * exceptions.
 */
#include "NRipTransformable.h"

#include "NErrorHandler.h"
#include "NRImage.h"
#include "NRipErrorBoundary.h"
#include "NRipJob.h"
#include "NRipTransform.h"
#include "NRipTransformManager.h"
#include "QelRipEngineExceptions.h"
#include "VError.h"

#include <vips/vips.h>

NIMPLEMENT_DYNAMIC_NOFACTORY(NRipTransformable, NRipBaseObject)

NRipTransformable::NRipTransformable(const std::string& name, const NRipTransformable& other,
                                     NBaseObject* parent)
    : NRipBaseObject(name, parent)
{
    // The const_cast only fits Clone's signature: `other` is read, not changed.
    Clone(const_cast<NRipTransformable&>(other));
}

// Defined here, where NRipTransformManager is a complete type, as deleting the managers needs.
NRipTransformable::~NRipTransformable() = default;

// --- Copies ------------------------------------------------------------------------------------

void NRipTransformable::_copy(const NRipTransformable& other)
{
    NRipBaseObject::_copy(other);
    // The cached image shows the state being replaced and is not copied; the next GetImage makes a
    // new one.
    _disposeImage();
    _copyManagers(other);
    _localMatrix = other._localMatrix;
    _originalLocalMatrix = other._originalLocalMatrix;
    _globalMatrix = other._globalMatrix;
}

// Copies from `other` into this element. One that is not transformable gives only its base part,
// and the managers, matrices and image here stay.
void NRipTransformable::Clone(NRipBaseObject& other)
{
    HandledOr<int32_t>(-1, [&] {
        if (auto* transformable = dynamic_cast<NRipTransformable*>(&other))
            _copy(*transformable);
        else
            NRipBaseObject::_copy(other);
        return 0;
    });
}

// --- Managers ----------------------------------------------------------------------------------

NRipTransformManager* NRipTransformable::GetTransformationManager(int32_t index) const
{
    return index == kLoaded || index == kRefactored ? _managers[index].get() : nullptr;
}

// The refactored manager wins once there is one; before that the loaded one answers, which may be
// null.
NRipTransformManager* NRipTransformable::GetTransformationManager() const
{
    return _managers[kRefactored] ? _managers[kRefactored].get() : _managers[kLoaded].get();
}

// Resetting kLoaded gives an empty manager and leaves the refactored copy alone. Resetting
// kRefactored copies the loaded manager afresh, or leaves null when nothing was loaded. Another
// index does nothing.
void NRipTransformable::ResetTransformationManager(int32_t index)
{
    if (index == kLoaded) {
        _managers[kLoaded] = std::make_unique<NRipTransformManager>();
        _managers[kLoaded]->SetParent(this);
    } else if (index == kRefactored) {
        _managers[kRefactored].reset();
        if (_managers[kLoaded]) {
            _managers[kRefactored] = std::make_unique<NRipTransformManager>();
            _managers[kRefactored]->SetParent(this);
            _managers[kRefactored]->Clone(*_managers[kLoaded]);
        }
    }
}

void NRipTransformable::_clearManagers()
{
    _managers[kLoaded].reset();
    _managers[kRefactored].reset();
}

// `other` must be a different element, since the managers here are cleared before its own are
// read.
void NRipTransformable::_copyManagers(const NRipTransformable& other)
{
    _clearManagers();
    for (int32_t i : {kLoaded, kRefactored})
        if (other._managers[i]) {
            _managers[i] = std::make_unique<NRipTransformManager>();
            _managers[i]->SetParent(this);
            _managers[i]->Clone(*other._managers[i]);
        }
}

// --- Refactor ----------------------------------------------------------------------------------

int32_t NRipTransformable::Refactor(uint64_t flags, NRipBasePtrArray* providers)
{
    return _refactorOnce(flags, providers);
}

int32_t NRipTransformable::_refactor(uint64_t flags, NRipBasePtrArray* providers)
{
    return HandledOr<int32_t>(-1, [&]() -> int32_t {
        if (providers && _replaceProvidedVariables(providers, false) != 0)
            return -1;
        // Starting again from the loaded list keeps a second call from refactoring transforms
        // already refactored.
        ResetTransformationManager(kRefactored);
        NRipTransformManager* manager = _managers[kRefactored].get();
        if (!manager)
            return 0;
        const std::pair<NRipTransformList*, const char*> lists[] = {
            {manager->GetTransformationsPtr(), "Can't refactor transformations"},
            {manager->GetPreTransformationsPtr(), "Can't refactor pre transformations"},
            {manager->GetPostTransformationsPtr(), "Can't refactor post transformations"}};
        // The first transform that fails ends the run, and the lists before it stay refactored.
        for (const auto& [list, message] : lists)
            for (NRipTransform* transform : *list)
                if (transform->Refactor(flags, providers) != 0)
                    throw QelRuntimeException(message);
        return 0;
    });
}

// --- Image -------------------------------------------------------------------------------------

QelVImage NRipTransformable::CreateImage(QelVTransform*)
{
    try {
        auto* job = dynamic_cast<NRipJob*>(ParentKindOf(NRipJob::GetThisClass()));
        if (!job)
            throw QelInvalidArgumentException("Parent is not a job");
        const std::string profile = job->OutputProfileRead().Data(NString::kEncodingUTF8);
        // A blank of 1 by 1 in the job's output space, channels, depth and profile. The
        // resolutions pass through float, so 200.1 arrives as about 200.100006.
        NRImage blank(job->OutputSpace(), 1, 1, job->OutputChannels(),
                      double(float(job->OutputResolutionX())), double(float(job->OutputResolutionY())),
                      job->OutputBPC(), profile.c_str());
        QelVImage* image = blank.GetImage(nullptr);
        if (!image)
            throw QelVipsException(vips::TakeError(), QelVipsException::eCode);
        QelVImage result = *image;
        _cacheImage(result);
        return result;
    } catch (const NException& exc) {
        NErrorHandler::handle(exc);
    } catch (const std::exception& exc) {
        NErrorHandler::handle(QelVipsException(exc.what(), QelVipsException::eCode));
    }
    return QelVImage();
}

QelVImage* NRipTransformable::GetImage()
{
    // The returned image is ignored, as CreateImage also caches it. After a failure the cache
    // stays empty, so this gives null and the next call tries again.
    if (!_image)
        CreateImage(nullptr);
    return _image.get();
}

void NRipTransformable::DisposeImage()
{
    _disposeImage();
}

void NRipTransformable::_disposeImage()
{
    _image.reset();
}

void NRipTransformable::_cacheImage(const QelVImage& image)
{
    _image = std::make_unique<QelVImage>(image);
}

int32_t NRipTransformable::Validate()
{
    return 0;
}

// Pointers handed out by GetImage and GetTransformationManager are invalid after this.
void NRipTransformable::_disposeTransformable()
{
    NRipBaseObject::_dispose();
    _disposeImage();
    _clearManagers();
}
