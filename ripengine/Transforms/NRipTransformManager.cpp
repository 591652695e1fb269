#include "NRipTransformManager.h"

#include "QelCmmTransformScope.h"

#include "NErrorHandler.h"
#include "NRImageTIFF.h"
#include "NRipBandAdditionTransform.h"
#include "NRipBandCountTransform.h"
#include "NRipBandOrderTransform.h"
#include "NRipBitsPerComponentTransform.h"
#include "NRipCMMConvertTransform.h"
#include "NRipCMMTransform.h"
#include "NRipChromundCMMTransform.h"
#include "NRipChromundTransform.h"
#include "NRipColorspecialExTransform.h"
#include "NRipJob.h"
#include "NRipLayoutspecialTransform.h"
#include "NRipLinkGuard.h"
#include "NRipObject.h"
#include "NRipQelRapportTransform.h"
#include "NRipRotateTransform.h"
#include "NRipTransformRegistry.h"
#include "NUnitConvert.h"
#include "NXML.h"
#include "QelRipEngineExceptions.h"

#include <cmath>
#include <initializer_list>
#include <memory>
#include <vector>

NIMPLEMENT_DYNAMIC_NOFACTORY(NRipTransformManager, NBaseObject)

namespace {

template <class Body> int32_t guarded(Body body)
{
    return riplink::Guarded<int32_t>(riplink::kDropMarker, -1, body);
}

using Classes = std::initializer_list<const NRuntimeClass*>;

bool isA(const NRipTransform* t, Classes classes)
{
    for (const NRuntimeClass* c : classes)
        if (t->IsKindOf(c))
            return true;
    return false;
}

using Work = std::vector<NRipTransform*>;

// The first position after n, or before n (the smallest such), holding one
// of the classes; -1 for none.
int32_t firstAfter(const Work& w, size_t n, Classes classes)
{
    for (size_t i = n + 1; i < w.size(); ++i)
        if (isA(w[i], classes))
            return static_cast<int32_t>(i);
    return -1;
}

int32_t firstBefore(const Work& w, size_t n, Classes classes)
{
    for (size_t i = 0; i < n; ++i)
        if (isA(w[i], classes))
            return static_cast<int32_t>(i);
    return -1;
}

// Takes the transform at `from` out and puts it just before (or after) the
// one that stood at `anchor`.
void move(Work& w, size_t from, size_t anchor, bool after)
{
    NRipTransform* moved = w[from];
    NRipTransform* at = w[anchor];
    w.erase(w.begin() + static_cast<std::ptrdiff_t>(from));
    size_t place = 0;
    while (w[place] != at)
        ++place;
    w.insert(w.begin() + static_cast<std::ptrdiff_t>(place + (after ? 1 : 0)), moved);
}

// One rule for the transform at n; true when it moved something.
bool applyRule(Work& w, size_t n)
{
    const NRipTransform* t = w[n];
    const auto chromund = {NRipChromundTransform::GetThisClass(), NRipChromundCMMTransform::GetThisClass()};
    const auto special = {NRipColorspecialExTransform::GetThisClass(),
                          NRipLayoutspecialTransform::GetThisClass()};
    const NRuntimeClass* rapport = NRipQelRapportTransform::GetThisClass();
    const NRuntimeClass* bpc = NRipBitsPerComponentTransform::GetThisClass();
    int32_t p = -1;
    if (isA(t, special)) {
        if ((p = firstAfter(w, n, chromund)) >= 0) {
            move(w, static_cast<size_t>(p), n, false);
            return true;
        }
    } else if (isA(t, chromund)) {
        if ((p = firstBefore(w, n, {special.begin()[0], special.begin()[1], rapport})) >= 0) {
            move(w, n, static_cast<size_t>(p), false);
            return true;
        }
    } else if (isA(t, {NRipCMMConvertTransform::GetThisClass()})) {
        if ((p = firstBefore(w, n, {chromund.begin()[0], chromund.begin()[1], bpc, rapport})) >= 0) {
            move(w, n, static_cast<size_t>(p), false);
            return true;
        }
    } else if (isA(t, {NRipBandOrderTransform::GetThisClass()})) {
        if ((p = firstBefore(w, n, special)) >= 0) {
            move(w, n, static_cast<size_t>(p), false);
            return true;
        }
    } else if (isA(t, {NRipBandAdditionTransform::GetThisClass(), NRipBandCountTransform::GetThisClass()})) {
        for (size_t i = 0; i + 1 < n; ++i)
            if (isA(w[i], chromund)) {
                move(w, n, i, true);
                return true;
            }
    } else if (isA(t, {NRipCMMTransform::GetThisClass()})) {
        if ((p = firstBefore(w, n, {rapport})) >= 0) {
            move(w, n, static_cast<size_t>(p), false);
            return true;
        }
    } else if (isA(t, {rapport})) {
        if ((p = firstAfter(w, n,
                            {NRipCMMTransform::GetThisClass(), NRipCMMConvertTransform::GetThisClass(),
                             chromund.begin()[0], chromund.begin()[1], bpc})) >= 0) {
            move(w, static_cast<size_t>(p), n, false);
            return true;
        }
    }
    return false;
}

int32_t toPixels(double points, double dpi)
{
    return static_cast<int32_t>(
        NUnitConvert::unit2unit(points, dpi, NUnitConvert::kPoint, NUnitConvert::kPixel));
}

} // namespace

NRipTransformManager::NRipTransformManager() = default;

NRipTransformManager::NRipTransformManager(NRipBaseObject* parent, NDataContainer* container)
    : _parent(parent)
{
    SetData(container);
}

NRipTransformManager::~NRipTransformManager()
{
    _release(_pre);
    _release(_transformations);
    _release(_post);
}

void NRipTransformManager::_release(NRipTransformList& list)
{
    for (NRipTransform* t : list)
        delete t;
    list.clear();
}

NRipTransformManager& NRipTransformManager::operator=(const NRipTransformManager& other)
{
    if (&other != this)
        Clone(other);
    return *this;
}

void NRipTransformManager::Clone(const NRipTransformManager& other)
{
    const std::pair<const NRipTransformList*, NRipTransformList*> lists[] = {
        {&other._pre, &_pre}, {&other._transformations, &_transformations}, {&other._post, &_post}};
    for (const auto& [from, to] : lists)
        for (NRipTransform* t : *from) {
            std::unique_ptr<NBaseObject> made(t->GetRuntimeClass()->CreateObject());
            auto* copy = dynamic_cast<NRipTransform*>(made.get());
            if (!copy) {
                NErrorHandler::handle(QelInvalidObjectException(std::string("transform of class ") +
                                                                    t->GetRuntimeClass()->_className +
                                                                    " cannot be copied",
                                                                QelInvalidObjectException::eCode));
                continue;
            }
            made.release();
            copy->Clone(*t);
            copy->SetParent(this);
            to->push_back(copy);
        }
}

int32_t NRipTransformManager::_load(NDataContainer* container, NRipTransformList& list)
{
    if (!container)
        return -1;
    return guarded([&] {
        std::string key = "Transformations";
        if (_parent)
            key = _parent->MainKey() + "." + key;
        NDataContainerArray children;
        NXML element;
        if (!container->GetObjectForKey(key, element, -1))
            return 0;
        if (!element.GetObjectsForKey(element.GetMainKey(), children))
            return 0;
        for (NDataContainer* child : children) {
            const int32_t index = NRipTransformRegistry::IndexOf(child->GetMainKey());
            if (index < 0)
                continue;
            std::unique_ptr<NBaseObject> made(
                NRipTransformRegistry::typeObjectsTable()[index]->CreateObject());
            auto* transform = dynamic_cast<NRipTransform*>(made.get());
            if (!transform)
                return -1;
            transform->SetParent(this);
            if (transform->SetData(child) != 0)
                return -1;
            made.release();
            list.push_back(transform);
        }
        return 0;
    });
}

int32_t NRipTransformManager::SetData(NDataContainer* container)
{
    return _load(container, _transformations);
}

NDataContainer* NRipTransformManager::GetData()
{
    auto xml = std::make_unique<NXML>();
    const int32_t result = guarded([&] {
        if (xml->Create("Transformations") < 0)
            return -1;
        // Inserted as copies, appended in order: two transforms of one name
        // stay two elements.
        NDataContainerArray children;
        for (NRipTransform* t : _transformations)
            if (NDataContainer* data = t->GetData(0))
                children.push_back(data);
        if (children.empty())
            return 0;
        return xml->InsertObjectsIntoKey("Transformations", children) ? 0 : -1;
    });
    return result == 0 ? xml.release() : nullptr;
}

int32_t NRipTransformManager::SetPreTransformations(NDataContainer* container)
{
    if (!container)
        return -1;
    _release(_pre);
    return 0;
}

int32_t NRipTransformManager::SetPostTransformations(NDataContainer* container)
{
    if (!container)
        return -1;
    _release(_post);
    // A failure has been reported and ends the loading; the list keeps what
    // loaded before it, and the answer stays 0 as the manager's callers expect.
    _load(container, _post);
    return 0;
}

int32_t NRipTransformManager::ReplacePostTransformations(NDataContainer* container)
{
    if (!container)
        return -1;
    NRipTransformList loaded;
    if (_load(container, loaded) != 0) {
        _release(loaded);
        return -1;
    }
    _release(_post);
    _post.swap(loaded);
    return 0;
}

void NRipTransformManager::_insert(NRipTransformList& list, NRipTransform* transform, int32_t position)
{
    if (position < 0 || static_cast<size_t>(position) >= list.size()) {
        list.push_back(transform);
        return;
    }
    auto at = list.begin();
    std::advance(at, position);
    list.insert(at, transform);
}

void NRipTransformManager::AddTransform(NRipTransform* transform, int32_t position)
{
    _insert(_transformations, transform, position);
}

void NRipTransformManager::AddPreTransform(NRipTransform* transform, int32_t position)
{
    _insert(_pre, transform, position);
}

void NRipTransformManager::AddPostTransform(NRipTransform* transform, int32_t position)
{
    _insert(_post, transform, position);
}

NRipTransform* NRipTransformManager::Find(const NRuntimeClass* runtimeClass) const
{
    for (NRipTransform* t : _transformations)
        if (t->GetRuntimeClass() == runtimeClass)
            return t;
    return nullptr;
}

int32_t NRipTransformManager::Sort()
{
    if (_transformations.empty())
        return 0;
    Work work(_transformations.begin(), _transformations.end());
    size_t cursor = 0;
    for (int32_t steps = 1;; ++steps) {
        if (applyRule(work, cursor))
            cursor = 0;
        else
            ++cursor;
        if (steps >= kMaxSortSteps) {
            NErrorHandler::handle(QelRuntimeException(
                "The transformations cannot be put in order: their order rules do not settle"));
            return -1;
        }
        if (cursor >= work.size())
            break;
    }
    _transformations.assign(work.begin(), work.end());
    return 0;
}

int32_t NRipTransformManager::_run(QelVImage& image)
{
    for (NRipTransformList* list : {&_pre, &_transformations, &_post})
        for (NRipTransform* t : *list) {
            if (!t->IsEnabled())
                continue;
            QelVImage next;
            if (t->Link(image, next) != 0)
                return -1;
            image = next;
        }
    return 0;
}

int32_t NRipTransformManager::Apply(const QelVImage& input, QelVImage& output, const QelVTransform*)
{
    const qelvips::TCmmTransformScope transforms(_colourTransforms());
    return guarded([&] {
        QelVImage working = input;
        if (_run(working) != 0)
            return -1;
        output = working;
        return 0;
    });
}

int32_t NRipTransformManager::Apply(NRImage* source, QelVImage& output, const QelVTransform* matrix,
                                    bool readOnce)
{
    const qelvips::TCmmTransformScope transforms(_colourTransforms());
    return guarded([&] { return _apply(source, output, matrix, readOnce); });
}

int32_t NRipTransformManager::_apply(NRImage* source, QelVImage& output, const QelVTransform* matrix,
                                     bool readOnce)
{
    auto* object = dynamic_cast<NRipObject*>(_parent);
    if (!object || !source)
        return -1;
    const NString sourceId = object->GetSourceId();
    QelVImage* image = source->GetImage(nullptr);
    if (!image)
        return -1;
    QelVImage working = *image;
    if (readOnce) {
        NRipJob* job = _job();
        const QelVImage once = source->ReadOnceImage(job ? job->ReadsStop() : qelvips::TReadStop());
        if (once.isValid())
            working = once;
    }
    if (!matrix) {
        if (_run(working) != 0)
            return -1;
        output = working;
        return 0;
    }

    double sx = 1, sy = 1, angle = 0, tx = 0, ty = 0;
    matrix->qelIsScaled(&sx, &sy);
    matrix->qelIsRotated(&angle);
    matrix->qelIsTranslated(&tx, &ty);
    const bool rotates = angle != 0 || std::isnan(angle);
    const bool translates = tx != 0 || ty != 0 || std::isnan(tx) || std::isnan(ty);

    enum { kNone, kBefore, kAfter } placement = kNone;
    QelVTransform used = *matrix;
    if (object->GetRepeatMode()) {
        placement = kBefore;
    } else {
        switch (object->GetScaleMode()) {
        case NRipObject::kScaleAfter:
            placement = kAfter;
            break;
        case NRipObject::kScaleBefore:
            placement = kBefore;
            break;
        case NRipObject::kScaleClip:
            if (rotates) {
                used = QelVTransform();
                used.qelRotate(angle);
                placement = kBefore;
            }
            break;
        default: {
            const bool shrinks = sx < 1 || sy < 1;
            placement = ((!shrinks && !rotates && !translates) || Find(NRipRotateTransform::GetThisClass()))
                            ? kAfter
                            : kBefore;
        }
        }
    }
    if (placement == kBefore && sourceId.Data(NString::kEncodingUTF8).empty())
        placement = kNone;

    if (placement == kBefore) {
        auto* tiff = dynamic_cast<NRImageTIFF*>(source);
        if (tiff && tiff->IsPyramid() && tiff->GetPyramid(sx, sy) == 0) {
            image = source->GetImage(nullptr);
            if (!image)
                return -1;
            // The level's own matrix, worked out on a copy: the caller's
            // matrix stays as it was given.
            used = object->ComputeMatrix(*image);
            if (angle != 0)
                used.qelRotate(angle);
            if (tx != 0 || ty != 0)
                used.qelTranslate(tx, ty);
            working = *image;
        }
        if (!used.qelIsIdentity()) {
            working = _affine(working, &used);
            if (!working.isValid())
                return -1;
        }
    }
    if (_run(working) != 0)
        return -1;
    if (placement == kAfter && !matrix->qelIsIdentity()) {
        working = _affine(working, matrix);
        if (!working.isValid())
            return -1;
    }
    output = working;
    return 0;
}

int32_t NRipTransformManager::Apply(const NPath& path, QelVImage& output, const QelVTransform* matrix)
{
    const qelvips::TCmmTransformScope transforms(_colourTransforms());
    return guarded([&] {
        NRipJob* job = _job();
        if (!job)
            return -1;
        const NString id = job->GetSourceIDbyURL(path);
        auto* source = dynamic_cast<NRImage*>(job->GetSourceObjectByID(id));
        if (!source)
            return -1;
        return _apply(source, output, matrix);
    });
}

QelVImage NRipTransformManager::_affine(const QelVImage& image, const QelVTransform* matrix)
{
    auto* object = dynamic_cast<NRipObject*>(_parent);
    if (!matrix || !object)
        return image;
    // A number that is not finite cannot place anything: refused here, never
    // handed to the image engine's geometry.
    const TMatriu& m = matrix->matrix();
    for (double v : {m.a, m.b, m.c, m.d, m.tx, m.ty})
        if (!std::isfinite(v)) {
            NErrorHandler::handle(QelVipsException("The placement matrix holds a value that is not a number",
                                                   QelVipsException::eCode));
            return QelVImage();
        }
    try {
        const double dpiX = image.Xres() * 25.4;
        const double dpiY = image.Yres() * 25.4;
        const int32_t left = toPixels(object->GetInsideLeft(), dpiX);
        const int32_t top = toPixels(object->GetInsideTop(), dpiY);
        int32_t width = toPixels(object->GetInsideWidth(), dpiX);
        int32_t height = toPixels(object->GetInsideHeight(), dpiY);
        if (width == 0)
            width = image.Xsize();
        if (height == 0)
            height = image.Ysize();
        const auto interpolation = static_cast<QelVImage::QelInterpolator>(object->GetInterpolationMethod());
        if (matrix->qelIsIdentity())
            return image;
        QelVImage source = image;
        if (object->GetRepeatMode())
            return source.qelAffine(*matrix, interpolation, QelRect{});
        const int32_t rotation = object->GetRotation();
        if (object->GetFullRapport() && (rotation == 90 || rotation == 270))
            std::swap(width, height);
        const int32_t w = left + width > image.Xsize() ? image.Xsize() - left : width;
        const int32_t h = top + height > image.Ysize() ? image.Ysize() - top : height;
        QelRect in{static_cast<double>(left), static_cast<double>(top), static_cast<double>(w),
                   static_cast<double>(h)};
        QelRect out;
        matrix->qelTransformForward(in, out);
        if (out.width < 1)
            out.width = 1;
        if (out.height < 1)
            out.height = 1;
        return source.qelAffine(*matrix, interpolation, out);
    } catch (const vips::VError& e) {
        NErrorHandler::handle(QelVipsException(e.what(), QelVipsException::eCode));
    }
    return QelVImage();
}

qelCMM_Cache NRipTransformManager::_colourTransforms() const
{
    NRipJob* job = _job();
    return job ? job->ColourTransforms() : nullptr;
}

NRipJob* NRipTransformManager::_job() const
{
    return _parent ? static_cast<NRipJob*>(_parent->ParentKindOf(NRipJob::GetThisClass())) : nullptr;
}

bool NRipTransformManager::GetSourceURLbyID(const NString& id, NPath& path)
{
    NRipJob* job = _job();
    return job ? job->GetSourceURLbyID(id, path) : false;
}

NString NRipTransformManager::GetSourceIDbyURL(const NPath& path)
{
    NRipJob* job = _job();
    return job ? job->GetSourceIDbyURL(path) : NString();
}

int32_t NRipTransformManager::GetSourceImagebyID(const NString& id, QelVImage& image)
{
    NRipJob* job = _job();
    return job ? job->GetSourceImagebyID(id, image) : 0;
}

int32_t NRipTransformManager::GetSourceImagebyURL(const NPath& path, QelVImage& image)
{
    NRipJob* job = _job();
    return job ? job->GetSourceImagebyURL(path, image) : 0;
}

NBaseObject* NRipTransformManager::GetSourceObjectByID(const NString& id)
{
    NRipJob* job = _job();
    return job ? job->GetSourceObjectByID(id) : nullptr;
}

const NRuntimeClass* NRipTransformManager::GetSourceTypeById(const NString& id)
{
    NRipJob* job = _job();
    return job ? job->GetSourceTypeById(id) : nullptr;
}

int32_t NRipTransformManager::GetSourceDataById(const NString& id, NString& data)
{
    NRipJob* job = _job();
    return job ? job->GetSourceDataById(id, data) : -1;
}

NString NRipTransformManager::GetSourceDataEncodingById(const NString& id)
{
    NRipJob* job = _job();
    return job ? job->GetSourceDataEncodingById(id) : NString();
}

int32_t NRipTransformManager::GetOutputChannels()
{
    NRipJob* job = _job();
    return job ? job->OutputChannels() : 0;
}

NString NRipTransformManager::GetSourceURL()
{
    auto* object = dynamic_cast<NRipObject*>(_parent);
    return object ? object->GetSourceUrl() : NString();
}
