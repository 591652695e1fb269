#pragma once

// NRipCMMConvertTransform: converts an object's image from its own colour
// space, through the profiles and spaces of its steps, to the last step's
// space or profile, with the image engine's profile chain. Made from
// "ConvertProfile" elements (one step, the element itself) and
// "ConvertProfiles" elements (every child, whatever its name, is a step; the
// parent's "CMM" sets engine 0 on each child before it is read). The job
// also makes one from its output profile settings (NRipJob::CheckOutputProfile,
// NRipJob::CheckOutputSpace).
//
// Rules:
// - Only "ConvertProfile" elements are validated (the validators' key names
//   that element, so the children of "ConvertProfiles" are not).
// - A step that does not read is reported ("Invalid color space %s") and
//   dropped; no steps left passes the image through.
// - The engine in force is the owner's working CMM, replaced by each step
//   that names a CMM (the last one wins).
// - A multichannel destination, a grey one in a job whose output has two or
//   more channels, and a multiband or several-band grey input without an
//   embedded profile of its band count, are retagged, never converted.
// - Refactoring resolves each step's "SourceID" into its "Filename" through
//   the transform manager ("Invalid ID %s" when no source has it); the
//   steps of "ConvertProfiles" replace all of its children, so every step
//   is kept once and in order.
// - Every profile reference taken while linking is given back on every path.

#include "NColorConversion.h"
#include "NRipTransformClass.h"

class NRipCMMConvertTransform : public NRipTransform {
    NDECLARE_DYNAMIC(NRipCMMConvertTransform)
public:
    static const char* const kElementName;
    static constexpr const char* kStepsElement = "ConvertProfiles";
    NRipCMMConvertTransform();
    NRipCMMConvertTransform(const std::string& name, NBaseObject* parent);
    NRipCMMConvertTransform(const std::string& name, NBaseObject* parent, const NRipValidationManager* table);
    ~NRipCMMConvertTransform() override;
    void Clone(NRipBaseObject& other) override;
    int32_t Link(const QelVImage& input, QelVImage& output) override;
    virtual NRipCMMConvertTransform& operator=(const NRipCMMConvertTransform& other);

    // The steps of the refactored data, in order: 0, or -1 without
    // refactored data or for another element name.
    int32_t _params(NColorConversionList& steps);
    // One step from the container's main element: 0, or -1 for a null
    // container or a step that does not read (reported).
    static int32_t _setData(NDataContainer* container, NColorConversion& step);
    static bool IS_TRUE(const std::string& text) { return NColorConversion::IsTrue(text); }

protected:
    QelVImage _link(const QelVImage& input) override;
    int32_t _refactor(uint64_t flags, NRipBasePtrArray* resolvers) override;
};
