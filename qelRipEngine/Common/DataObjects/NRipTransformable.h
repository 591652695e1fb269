#pragma once

// The kind of job element that owns transform managers (an object, a page,
// the output): manager 0 holds the transformations as loaded, manager 1 the
// refactored ones; either may be absent. The element owns both, and each
// manager's parent is the element.

#include "NRipBaseObject.h"

#include "QelVTransform.h"

#include <memory>

class NRipTransformManager;

class NRipTransformable : public NRipBaseObject {
    NDECLARE_DYNAMIC(NRipTransformable)
public:
    using NRipBaseObject::NRipBaseObject;
    ~NRipTransformable() override;

    // Manager 0 or 1; null for another index or an absent manager.
    NRipTransformManager* GetTransformationManager(int32_t index) const;
    // 0: a new empty manager 0; 1: manager 1 becomes a copy of manager 0
    // (none when manager 0 is absent).
    void ResetTransformationManager(int32_t index);

    // The element's own placement matrix and its accumulated (page
    // placement) matrix, as copies; identities until set.
    QelVTransform GetLocalMatrix() const { return _localMatrix; }
    QelVTransform GetGlobalMatrix() const { return _globalMatrix; }
    void SetLocalMatrix(const QelVTransform& matrix) { _localMatrix = matrix; }
    void SetGlobalMatrix(const QelVTransform& matrix) { _globalMatrix = matrix; }

protected:
    // Drops both managers.
    void _clearManagers();
    // Both managers become copies of the other's, with this element as parent.
    void _copyManagers(const NRipTransformable& other);

private:
    std::unique_ptr<NRipTransformManager> _managers[2];
    QelVTransform _localMatrix;
    QelVTransform _globalMatrix;
};
