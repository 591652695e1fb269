#pragma once

// NRipColorationExTransform ("Coloration"): recolours the object's
// multichannel image with one coloration of a colorations resource of the
// job: each channel becomes its item's colour (or ink), the result is in the
// coloration's colour space (colour framework codes: 1 RGB, 3 Lab, 4 CMYK,
// 9 the channels of its ink scheme, 10 to 17 five to twelve channels), at
// 16 bits, or 8 when the job was created with flag 0x200000.
//
// Refactoring resolves everything once: the resource named by "coloID", the
// coloration at "index", optionally the source image's profile given to the
// coloration ("CopySource" and "UseSourceProfile" both "Y"), its colour
// space, ink scheme and profile, the prepared filter (owned by the resource)
// and the coloration's own "Transformations" list. Linking runs that list on
// the input's colour bands (extra bands are set aside and joined back at the
// list's depth), then the image engine's coloration; an 8-bit Lab result is
// packed as LabQ.
//
// Ownership: the ink scheme copy and the profile handle are the transform's,
// released when it is destroyed or refactored again; the coloration and the
// filter stay the resource's. A copy (Clone, operator=) holds none of them
// until refactored. The own list runs in a transformable that is no object
// and has no parent, so a transform of it that needs an object or a job
// fails there, cleanly.

#include "NRipTransformClass.h"
#include "NRipTransformManager.h"
#include "NRipTransformable.h"

class NRipColorationExTransform : public NRipTransform {
    NDECLARE_DYNAMIC(NRipColorationExTransform)
public:
    static const char* const kElementName;
    NRipColorationExTransform();
    NRipColorationExTransform(const std::string& name, NBaseObject* parent);
    NRipColorationExTransform(const std::string& name, NBaseObject* parent,
                              const NRipValidationManager* table);
    ~NRipColorationExTransform() override;
    void Clone(NRipBaseObject& other) override;
    int32_t Link(const QelVImage& input, QelVImage& output) override;
    virtual NRipColorationExTransform& operator=(const NRipColorationExTransform& other);

    // The colour-management engine of the owner object: 0, or -1 without
    // refactored data or outside a manager of an object.
    int32_t _params(int32_t& engine);

    int32_t ColorSpace() const { return _space; }
    int32_t Depth() const { return _depth; }
    void* Coloration() const { return _coloration; }
    void* InkScheme() const { return _inkScheme; }
    void* Profile() const { return _profile; }
    NRipTransformable& OwnTransformations() { return _own; }

protected:
    QelVImage _link(const QelVImage& input) override;
    int32_t _refactor(uint64_t flags, NRipBasePtrArray* resolvers) override;

private:
    void _release();
    void _adoptSourceProfile(NRipBaseObject& owner, int32_t engine, int32_t index, const std::string& id);
    int32_t _loadOwnTransformations(void* colorations, uint64_t flags, NRipBasePtrArray* resolvers);

    void* _filter = nullptr;
    void* _coloration = nullptr;
    void* _inkScheme = nullptr;
    void* _profile = nullptr;
    int32_t _space = -1;
    int32_t _depth = 16;
    NRipTransformable _own{"Transformations", nullptr};
};
