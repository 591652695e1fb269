#pragma once

// NRipCMMAssignTransform ("AssignProfile"): tags an object's image with the
// ICC profile of one of the job's sources, leaving every pixel as it is.
// Later colour steps find the profile through the image's integer metadata
// "qel-icc-checksum".
//
// Rules:
// - "SourceID" is required, an integer from 0 to 999999; refactoring
//   resolves it through the transform manager into "Filename" ("Invalid id %s"
//   when no source has it, or with an empty id when it is absent).
// - A file that the colour-management framework cannot load as a profile
//   leaves the image untagged and is no error; an empty path is the image
//   engine's error.
// - Without refactored data the bare failure marker leaves Link, so the
//   manager stops the whole list.

#include "NRipTransformClass.h"

class NPath;

class NRipCMMAssignTransform : public NRipTransform {
    NDECLARE_DYNAMIC(NRipCMMAssignTransform)
public:
    static const char* const kElementName;
    NRipCMMAssignTransform();
    NRipCMMAssignTransform(const std::string& name, NBaseObject* parent);
    NRipCMMAssignTransform(const std::string& name, NBaseObject* parent, const NRipValidationManager* table);
    ~NRipCMMAssignTransform() override;
    void Clone(NRipBaseObject& other) override;
    int32_t Link(const QelVImage& input, QelVImage& output) override;
    virtual NRipCMMAssignTransform& operator=(const NRipCMMAssignTransform& other);

    // The profile path of the refactored data (empty when absent): 0, or -1
    // without refactored data.
    int32_t _params(NPath& path);

protected:
    QelVImage _link(const QelVImage& input) override;
    int32_t _refactor(uint64_t flags, NRipBasePtrArray* resolvers) override;
};
