#pragma once

// The kind of job element that owns transform managers and produces an image
// (an object, a page): manager 0 holds the transformations as loaded, manager
// 1 the refactored ones; either may be absent. The element owns both, and
// each manager's parent is the element. It also keeps three placement
// matrices (local, the local one before the subclass adjusted it, global on
// the page) and the image it made last (GetImage makes it on first use).
//
// Refactoring (once until Unrefactor) replaces the variables of the
// refactored copy through every provider, makes manager 1 a fresh copy of
// manager 0 and refactors its main, pre and post lists in that order; the
// first transform that fails stops it with "Can't refactor transformations"
// ("pre", "post" for the other lists).
//
// The element's own image is a blank one pixel image in the output's space,
// resolution, depth and profile; an element outside a job has none ("Parent
// is not a job" goes to the error handler, the answer is an empty image).

#include "NRipBaseObject.h"
#include "QelVImage.h"
#include "QelVTransform.h"

#include <memory>

class NRipTransformManager;

class NRipTransformable : public NRipBaseObject {
    NDECLARE_DYNAMIC(NRipTransformable)
public:
    using NRipBaseObject::NRipBaseObject;
    NRipTransformable(const std::string& name, const NRipTransformable& other, NBaseObject* parent);
    ~NRipTransformable() override;

    // As _copy; a failure goes to the error handler and leaves what was copied.
    void Clone(NRipBaseObject& other) override;
    int32_t Refactor(uint64_t flags, NRipBasePtrArray* providers) override;

    // Manager 0 or 1; null for another index or an absent manager.
    NRipTransformManager* GetTransformationManager(int32_t index) const;
    // The refactored manager when there is one, else the loaded one.
    NRipTransformManager* GetTransformationManager() const;
    // 0: a new empty manager 0; 1: manager 1 becomes a copy of manager 0
    // (none when manager 0 is absent).
    void ResetTransformationManager(int32_t index);

    void SetLocalMatrix(const QelVTransform& m) { _localMatrix = m; }
    QelVTransform GetLocalMatrix() const { return _localMatrix; }
    void SetOriginalLocalMatrix(const QelVTransform& m) { _originalLocalMatrix = m; }
    QelVTransform GetOriginalLocalMatrix() const { return _originalLocalMatrix; }
    void SetGlobalMatrix(const QelVTransform& m) { _globalMatrix = m; }
    QelVTransform GetGlobalMatrix() const { return _globalMatrix; }

    using NRipBaseObject::CreateImage;
    // The element's image, also kept as the cached one; `transform` is for
    // the subclasses. An empty image when it cannot be made (the cache then
    // keeps what it held).
    virtual QelVImage CreateImage(QelVTransform* transform);
    // The cached image, made by CreateImage when there is none; null when
    // that fails (the next call tries again). Owned by the element.
    virtual QelVImage* GetImage();
    virtual void DisposeImage();
    // The element's own checks: none here (0).
    virtual int32_t Validate();

protected:
    // The base copy, the other's managers cloned, its matrices; no image.
    void _copy(const NRipTransformable& other);
    int32_t _refactor(uint64_t flags, NRipBasePtrArray* providers) override;
    // Drops both managers.
    void _clearManagers();
    // Both managers become copies of the other's, with this element as parent.
    void _copyManagers(const NRipTransformable& other);
    void _disposeImage();
    // Holds a copy of `image` as the cached image.
    void _cacheImage(const QelVImage& image);
    // The base disposal, the cached image and both managers.
    void _disposeTransformable();

private:
    std::unique_ptr<NRipTransformManager> _managers[2];
    QelVTransform _localMatrix;
    QelVTransform _originalLocalMatrix;
    QelVTransform _globalMatrix;
    std::unique_ptr<QelVImage> _image;
};
