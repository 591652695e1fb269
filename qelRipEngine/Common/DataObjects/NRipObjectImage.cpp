// The placed object's picture and its placement: the image through manager
// 1, the placement matrix, the blank placeholder object, the matrix
// notifications and a layout file registered as a nested job. See
// NRipObject.h for the rules.
#include "NRipObject.h"

#include "NErrorHandler.h"
#include "NNotificationCenter.h"
#include "NRImage.h"
#include "NRJob.h"
#include "NRipCacheTransform.h"
#include "NRipErrorBoundary.h"
#include "NRipFlipTransform.h"
#include "NRipFourDecimals.h"
#include "NRipJob.h"
#include "NRipLayout.h"
#include "NRipLayoutspecialTransform.h"
#include "NRipNoImage.h"
#include "NRipPage.h"
#include "NRipPlacedImages.h"
#include "NRipQelRapportTransform.h"
#include "NRipRotateTransform.h"
#include "NRipSource.h"
#include "NRipSources.h"
#include "NRipTransformManager.h"
#include "NUnitConvert.h"
#include "NXML.h"
#include "QelRipEngineExceptions.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;
constexpr double kDegreesPerRadian = 57.29577951308;
const char* const kObserved[] = {"PageMatrixChanged", "LocalMatrixChanged", "RestoreDefaultMatrix"};

NRipObject* objectOf(void* observer)
{
    return observer ? dynamic_cast<NRipObject*>(static_cast<NBaseObject*>(observer)) : nullptr;
}

bool usable(double value)
{
    return std::isfinite(value) && value > 0;
}

[[noreturn]] void noMatrix()
{
    throw QelInvalidJobException("Can not calculate object matrix", 0);
}

std::string lowered(const NString& id)
{
    std::string text = id.Data(kUTF8);
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// Whether a transformation of `manager` reads its input in another order
// than from the top down, or more than once: a turn, a flip, a repeat.
bool reordersLines(const NRipTransformManager* manager)
{
    if (!manager)
        return false;
    for (const NRuntimeClass* kind :
         {NRipRotateTransform::GetThisClass(), NRipFlipTransform::GetThisClass(),
          NRipQelRapportTransform::GetThisClass(), NRipLayoutspecialTransform::GetThisClass()})
        if (manager->Find(kind))
            return true;
    return false;
}

bool turns(const QelVTransform& matrix)
{
    double angle = 0;
    matrix.qelIsRotated(&angle);
    double sx = 1, sy = 1;
    matrix.qelIsScaled(&sx, &sy);
    // A negative scale flips.
    return angle != 0 || std::isnan(angle) || !(sx > 0) || !(sy > 0);
}

// Points in pixels at `dpi`, rounded half away from zero.
double pixels(double points, double dpi)
{
    return NUnitConvert::unit2unit(points, dpi, NUnitConvert::kPoint, NUnitConvert::kPixel);
}

} // namespace

// --- Image -------------------------------------------------------------------------------------

QelVImage NRipObject::CreateImage(QelVTransform* transform)
{
    // A blank resource made here is deleted on every path.
    std::unique_ptr<NRImage> blank;
    try {
        NRipTransformManager* manager = GetTransformationManager(kRefactored);
        NRipJob* job = _job();
        if (!manager || !job)
            return QelVImage();
        if (GetId().Data(kUTF8).empty())
            throw QelNotValidIDException("Empty ID");
        NRImage* resource = nullptr;
        const NString id = GetSourceId();
        std::string made;
        if (!id.Data(kUTF8).empty()) {
            resource = dynamic_cast<NRImage*>(GetSourceObjectByID(id));
            if (!resource)
                return QelVImage();
            made = job->CacheAddr()->PlacedImages().SourceName(*resource);
        } else {
            made = PlacedBlankName(job->OutputSpace(), job->OutputChannels(),
                                   double(float(job->OutputResolutionX())),
                                   double(float(job->OutputResolutionY())), job->OutputBPC(),
                                   job->OutputProfileFilename().Data(kUTF8));
        }
        QelVTransform matrix;
        if (transform) {
            matrix = *transform;
        } else {
            // Only the page's scale reaches the object's image; its turn and
            // shift are the page's own business.
            matrix = GetLocalMatrix();
            double sx = 1, sy = 1;
            GetGlobalMatrix().qelIsScaled(&sx, &sy);
            if (riprules::ScalesAtFourDecimals(sx, sy))
                matrix.qelScale(sx, sy);
        }
        // Filled by the steps below, or left empty on a failure.
        QelVImage image = NRipNoImage();
        // The one placement of a source, read in order, reads it once from
        // the top with an image of its own, which no other object shares:
        // a few of its lines are held, not the whole image.
        if (resource && resource->GivesReadOnceImages() && !transform && _readsSourceOnce(*job, id, matrix)) {
            if (manager->Apply(resource, image, &matrix, true) != 0)
                return QelVImage();
            _disposeImage();
            _cacheImage(image);
            return image;
        }
        // Made once a job for all its objects that would make the same.
        NRipPlacedImages& shared = job->CacheAddr()->PlacedImages();
        const std::string key = made.empty() ? std::string() : _placedImageKey(made, matrix);
        if (key.empty() || !shared.Find(key, image, *manager)) {
            if (!resource) {
                // The blank of the output is made only for an image no object
                // of the job made before (the placeholders of a repetition's
                // cells are as many as its cells).
                const std::string profile = job->OutputProfileRead().Data(kUTF8);
                blank = std::make_unique<NRImage>(
                    job->OutputSpace(), 1, 1, job->OutputChannels(), double(float(job->OutputResolutionX())),
                    double(float(job->OutputResolutionY())), job->OutputBPC(), profile.c_str());
                resource = blank.get();
            }
            if (manager->Apply(resource, image, &matrix) != 0)
                return QelVImage();
            if (!key.empty())
                shared.Keep(key, image, *manager);
        }
        _disposeImage();
        _cacheImage(image);
        return image;
    } catch (const NException& exc) {
        NErrorHandler::handle(exc);
    } catch (const vips::VError&) {
        // The interface's text names its internals; the class's code says what failed.
        NErrorHandler::handle(QelVipsException(QelVipsException::eCode));
    } catch (const std::exception& exc) {
        NErrorHandler::handle(exc);
    }
    return QelVImage();
}

bool NRipObject::_readsSourceOnce(NRipJob& job, const NString& id, const QelVTransform& matrix)
{
    if (GetRepeatMode() != 0 || GetFullRapport() || GetRotation() % 360 != 0 || turns(matrix) ||
        turns(GetGlobalMatrix()) || reordersLines(GetTransformationManager(kRefactored)))
        return false;
    for (auto* at = dynamic_cast<NRipBaseObject*>(Parent()); at;
         at = dynamic_cast<NRipBaseObject*>(at->Parent())) {
        if (auto* page = dynamic_cast<NRipPage*>(at)) {
            if (turns(page->GetTransformation()) ||
                reordersLines(page->GetTransformationManager(kRefactored)))
                return false;
            break;
        }
        // A group between the object and its page places it as it
        // transforms itself: only its own transformations are asked.
        if (auto* group = dynamic_cast<NRipTransformable*>(at))
            if (reordersLines(group->GetTransformationManager(kRefactored)))
                return false;
    }
    const int64_t placements = job.CacheAddr()->PlacedImages().Placements(
        lowered(id), [&](NRipPlacedImages::TPlacementCounts& counts) {
            std::vector<NRipBaseObject*> objects;
            if (job.LayoutAddr()->IterateObjects("Object", &NRipBaseObject::_iterateObjects, kRefactored,
                                                 &objects) != 0) {
                // Uncounted: every source is taken as placed more than once.
                counts.clear();
                counts[lowered(id)] = 2;
                return;
            }
            for (NRipBaseObject* element : objects)
                if (auto* object = dynamic_cast<NRipObject*>(element))
                    if (object->IsEnabled() && !object->GetSourceId().Empty())
                        ++counts[lowered(object->GetSourceId())];
        });
    return placements == 1;
}

// --- Placement matrix ---------------------------------------------------------------------------

QelVTransform NRipObject::ComputeMatrix(const QelVImage& image)
{
    return _computeMatrix(&image);
}

QelVTransform NRipObject::ComputeMatrix()
{
    return _computeMatrix(nullptr);
}

QelVTransform NRipObject::_computeMatrix(const QelVImage* given)
{
    QelVTransform result;
    const QelVImage image = given ? *given : CreateImage(&result);
    if (!image.isValid())
        noMatrix();
    const double width = image.Xsize();
    const double height = image.Ysize();
    const double dpiX = double(float(image.Xres() * 25.4));
    const double dpiY = double(float(image.Yres() * 25.4));
    const double outX = OutputResolutionX();
    const double outY = OutputResolutionY();
    // Every factor below divides by one of these: a zero or broken one gives
    // no matrix instead of a matrix of infinities.
    for (double value : {width, height, dpiX, dpiY, outX, outY})
        if (!usable(value))
            noMatrix();

    const bool aspect = GetAspectRatio() == 1;
    NString fpText;
    const bool fp = AttributeForKey("insideFP", fpText, kRefactored) && _isTrueWord(fpText);
    const int32_t rotation = GetRotation();
    const int32_t r = rotation == 0 ? 0 : 360 - rotation % 360;
    const bool quarter = r == 90 || r == 270;
    const bool repeats = GetRepeatMode() == 1 || GetFullRapport();

    double insideLeft = pixels(GetInsideLeft(), dpiX);
    double insideTop = pixels(GetInsideTop(), dpiY);
    double insideWidth = fp ? GetInsideWidth() / 72 * dpiX : pixels(GetInsideWidth(), dpiX);
    double insideHeight = fp ? GetInsideHeight() / 72 * dpiY : pixels(GetInsideHeight(), dpiY);
    if (insideWidth == 0)
        insideWidth = width;
    if (insideHeight == 0)
        insideHeight = height;

    int32_t targetWidth = 0, targetHeight = 0;
    if (quarter)
        GetBounds(nullptr, nullptr, &targetWidth, &targetHeight, outY, outX, kRefactored);
    else
        GetBounds(nullptr, nullptr, &targetWidth, &targetHeight, outX, outY, kRefactored);
    double tx = targetWidth, ty = targetHeight;
    if (!repeats && quarter)
        std::swap(tx, ty);
    if (tx == 0)
        tx = width;
    if (ty == 0)
        ty = height;

    double sx = tx / insideWidth;
    double sy = ty / insideHeight;
    if (!std::isfinite(sx) || !std::isfinite(sy))
        noMatrix();
    if (aspect)
        sx = sy = std::min(sx, sy);
    if (riprules::ScalesAtFourDecimals(sx, sy))
        result.qelScale(sx, sy);

    double fx = 1, fy = 1;
    result.qelIsScaled(&fx, &fy);
    if (fy != 1)
        insideTop = std::round(insideTop * fy);
    if (fx != 1)
        insideLeft = std::round(insideLeft * fx);
    if (insideTop != 0)
        result.qelTranslate(0, -insideTop);
    if (insideLeft != 0)
        result.qelTranslate(-insideLeft, 0);
    if (r != 0)
        result.qelRotate(double(image.Xsize() / 2), double(image.Ysize() / 2), r / kDegreesPerRadian);
    if (repeats) {
        double tX = 0, tY = 0;
        result.qelIsTranslated(&tX, &tY);
        result.qelTranslate(-tX, -tY);
    }
    return result;
}

// --- The blank placeholder ------------------------------------------------------------------------

NRipObject* NRipObject::WhiteObject(double left, double top, double width, double height)
{
    try {
        auto points = [](double value) { return NString::StringWithDoubleFP(value) + " points"; };
        NXML xml;
        if (xml.Create("Object") < 0)
            return nullptr;
        const std::pair<const char*, std::string> attributes[] = {
            {"Id", "999"},           {"left", points(left)},         {"top", points(top)},
            {"width", points(width)}, {"height", points(height)},     {"insideWidth", points(width)},
            {"insideHeight", points(height)}};
        for (const auto& [name, value] : attributes)
            if (!xml.SetAttributeForKey("Object", name, value))
                return nullptr;
        auto object = std::make_unique<NRipObject>(static_cast<NBaseObject*>(nullptr));
        if (object->SetData(&xml) != 0)
            return nullptr;
        return object.release();
    } catch (const std::exception& exc) {
        // The placeholder is optional to its caller, which fails on null.
        NErrorHandler::handle(exc);
        return nullptr;
    }
}

// --- Notifications ---------------------------------------------------------------------------------

void NRipObject::AddObservers()
{
    _addObservers();
}

void NRipObject::RemoveObservers()
{
    _removeObservers();
}

void NRipObject::_addObservers()
{
    _removeObservers();
    auto* centre = dynamic_cast<NNotificationCenter*>(NotificationCenter());
    if (!centre)
        return;
    centre->addObserver(this, new NNotification(kObserved[0], this), &NRipObject::OnGlobalMatrixChanged);
    centre->addObserver(this, new NNotification(kObserved[1], this), &NRipObject::OnLocalMatrixChanged);
    centre->addObserver(this, new NNotification(kObserved[2], this), &NRipObject::OnRestoreDefaultMatrix);
    _observing = true;
    NRipBaseObject::AddObservers();
}

void NRipObject::_removeObservers()
{
    if (!_observing)
        return;
    if (auto* centre = dynamic_cast<NNotificationCenter*>(NotificationCenter()))
        for (const char* name : kObserved)
            centre->removeObserver(this, name);
    _observing = false;
    NRipBaseObject::RemoveObservers();
}

int NRipObject::OnGlobalMatrixChanged(void* observer, void* matrix)
{
    NRipObject* object = objectOf(observer);
    if (!object || !matrix)
        return 0;
    const auto& page = *static_cast<const QelVTransform*>(matrix);
    NRipJob* job = object->_job();
    NRipTransformManager* manager = object->GetTransformationManager(kRefactored);
    if (job && (job->Flags() & 0x800) && manager)
        if (NRipTransform* cache = manager->Find(NRipCacheTransform::GetThisClass())) {
            // A reduced page reads whole images; at full size tiles are cached.
            double sx = 1, sy = 1;
            page.qelIsScaled(&sx, &sy);
            cache->SetAttributeForKey("Tiles", int32_t(sx >= 1 ? 0 : -1), kRefactored);
        }
    object->SetGlobalMatrix(page);
    return 0;
}

int NRipObject::OnLocalMatrixChanged(void*, void*)
{
    return 0;
}

int NRipObject::OnRestoreDefaultMatrix(void* observer, void*)
{
    if (NRipObject* object = objectOf(observer))
        object->SetLocalMatrix(object->GetOriginalLocalMatrix());
    return 0;
}

// --- A layout file as a nested job ---------------------------------------------------------

int32_t NRipObject::_createLyt2Job(NString& id, const NPath& path)
{
    return HandledOr<int32_t>(-1, [&]() -> int32_t {
        NRipJob* job = _job();
        if (!job)
            return -1;
        NRipSources* sources = job->SourcesAddr();
        NRipCache* cache = job->CacheAddr();
        const NString newId = sources->NewSourceId();
        NXML entry;
        if (entry.Create("Source") < 0 || !entry.SetAttributeForKey("Source", "Id", newId.Data(kUTF8)) ||
            !entry.SetAttributeForKey("Source", "URL", path.Data(kUTF8)) ||
            !entry.SetAttributeForKey("Source", "Temporay", "true"))
            throw QelRuntimeException("The layout's source cannot be made", 0);
        auto source = std::make_unique<NRipSource>(&entry, sources->ParentURL(), sources, job->SourceHandler(),
                                                   job->SourceHandlerData());
        if (source->Refactor(0, nullptr) != 0)
            return -1;
        NRipSource* added = source.get();
        sources->PushBack(source.release());
        id = newId;

        std::unique_ptr<NRObject> made(dynamic_cast<NRObject*>(NRJob::GetThisClass()->CreateObject()));
        auto* resource = dynamic_cast<NRJob*>(made.get());
        if (!resource)
            throw QelRuntimeException("No nested-job resource", 0);
        resource->SetParent(cache);
        resource->AddObservers();
        resource->SetFileName(NPath(path).Absolute());
        resource->SetParentURL(cache->ParentURL());
        cache->PushBack(made.release(), newId, added, false);
        return 0;
    });
}
