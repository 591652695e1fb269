#pragma once

// NRipTransformManager: owns the transforms of one transformable element of
// a job (an object, a page, the output) in three lists - pre, main, post - and
// runs them. The main list is loaded from the element's "Transformations"
// child through the element registry, saved back, sorted and searched; the
// pre- and post-lists are filled by the job. The manager deletes every
// transform of its lists.
//
// Rules:
// - Loading appends (twice-loaded lists hold every transform twice); an
//   unknown element name is skipped; the first transform that fails to load
//   stops the loading with -1 and the ones before it stay.
// - Sort moves the colour-engine, profile, band and repeat transforms
//   relative to each other and leaves the others in place. It works on a
//   copy: at kMaxSortSteps steps it gives up with -1, reports that the list
//   does not settle (once) and leaves the main list exactly as it was.
// - Apply runs pre, main and post lists in order, skipping disabled
//   transforms; the first failing Link fails the whole apply with -1 and the
//   output image is written only on success. With an object's source and a
//   placement matrix the placement is applied before or after the lists (by
//   the object's "repeat" and "scale"). The caller's matrix is never
//   changed: a pyramid level's matrix is worked out on a copy. The colour
//   conversions the lists build take their transforms from the job's cache
//   (NRipJob::ColourTransforms), so equal ones are made once a job.
// - Nothing thrown by a transform escapes: exceptions go to the error
//   handler, the bare failure marker was reported where it was thrown.
//
// Lengths of the object's inside box are points, converted to whole pixels at
// the image's resolution (pixels per millimetre times 25.4).

#include "NBaseObject.h"
#include "NDataContainer.h"
#include "NPath.h"
#include "NString.h"
#include "QelVImage.h"
#include "qelCMM.h"

#include <cstdint>
#include <list>

class NRImage;
class NRipBaseObject;
class NRipJob;
class NRipTransform;

using NRipTransformList = std::list<NRipTransform*>;

class NRipTransformManager : public NBaseObject {
    NDECLARE_DYNAMIC(NRipTransformManager)
public:
    static constexpr int32_t kMaxSortSteps = 10000;

    NRipTransformManager();
    NRipTransformManager(NRipBaseObject* parent, NDataContainer* container);
    ~NRipTransformManager() override;
    NRipTransformManager(const NRipTransformManager&) = delete;

    virtual NRipTransformManager& operator=(const NRipTransformManager& other);
    // Appends copies of the other's transforms to the same lists.
    using NBaseObject::Clone;
    virtual void Clone(const NRipTransformManager& other);
    virtual int32_t SetData(NDataContainer* container);
    // "Transformations" holding the loaded copies of the main list; null on
    // failure. Owned by the caller.
    virtual NDataContainer* GetData();
    virtual int32_t SetPreTransformations(NDataContainer* container);
    // A load that fails part-way is reported and still answers 0, the list
    // keeping what loaded before the failure: callers of the manager rely on
    // that answer. ReplacePostTransformations is for a caller that must refuse
    // a list that does not load whole: then it answers -1 (reported) and the
    // post-list stays as it was.
    virtual int32_t SetPostTransformations(NDataContainer* container);
    int32_t ReplacePostTransformations(NDataContainer* container);

    void SetParent(NRipBaseObject* parent) { _parent = parent; }
    NRipBaseObject* GetParent() const { return _parent; }
    NRipTransformList* GetTransformationsPtr() { return &_transformations; }
    NRipTransformList* GetPreTransformationsPtr() { return &_pre; }
    NRipTransformList* GetPostTransformationsPtr() { return &_post; }

    // Takes ownership; -1 appends, 0..length inserts before that transform.
    void AddTransform(NRipTransform* transform, int32_t position);
    void AddPreTransform(NRipTransform* transform, int32_t position);
    void AddPostTransform(NRipTransform* transform, int32_t position);

    NRipTransform* Find(const NRuntimeClass* runtimeClass) const;
    int32_t Sort();

    int32_t Apply(const QelVImage& input, QelVImage& output, const QelVTransform* matrix);
    // `readOnce`: the source's image is one that gives its lines once from
    // the top (NRImage::ReadOnceImage) where the resource has one, for a
    // placement that reads it so.
    int32_t Apply(NRImage* source, QelVImage& output, const QelVTransform* matrix, bool readOnce = false);
    int32_t Apply(const NPath& path, QelVImage& output, const QelVTransform* matrix);

    bool GetSourceURLbyID(const NString& id, NPath& path);
    NString GetSourceIDbyURL(const NPath& path);
    int32_t GetSourceImagebyID(const NString& id, QelVImage& image);
    int32_t GetSourceImagebyURL(const NPath& path, QelVImage& image);
    NBaseObject* GetSourceObjectByID(const NString& id);
    const NRuntimeClass* GetSourceTypeById(const NString& id);
    int32_t GetSourceDataById(const NString& id, NString& data);
    NString GetSourceDataEncodingById(const NString& id);
    int32_t GetOutputChannels();
    NString GetSourceURL();

protected:
    int32_t _load(NDataContainer* container, NRipTransformList& list);
    int32_t _run(QelVImage& image);
    int32_t _apply(NRImage* source, QelVImage& output, const QelVTransform* matrix, bool readOnce = false);
    QelVImage _affine(const QelVImage& image, const QelVTransform* matrix);
    NRipJob* _job() const;
    // The transform cache of the job above the parent, which the colour
    // conversions its lists build share; null without a job.
    qelCMM_Cache _colourTransforms() const;
    static void _insert(NRipTransformList& list, NRipTransform* transform, int32_t position);
    static void _release(NRipTransformList& list);

private:
    NRipTransformList _pre;
    NRipTransformList _transformations;
    NRipTransformList _post;
    NRipBaseObject* _parent = nullptr;
};
