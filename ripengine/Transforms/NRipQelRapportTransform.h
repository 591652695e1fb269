#pragma once

// NRipQelRapportTransform ("Rapport"): fills the object's area with repeat
// tiles of the current image through the image engine's repeat operation,
// whose twelve integer arguments come from the element and from the object:
// direction and drop fraction from the element, the output size from the
// object's bounds (points, at the output resolution, through the global
// placement when it is not the identity), the tile offset from the object's
// inside offset and the gaps from "distanceX"/"distanceY" (both in pixels of
// the tile), the cache flag from job flag 0x800.
//
// Rules:
// - Quarter turns of the object swap the direction and turn the drop over;
//   a fraction low of 0 makes the fraction high a distance in pixels that
//   follows the placement scale.
// - An unrotated object's negative offset is wrapped into the tile by the C
//   remainder plus the tile's size (-10 on 300 pixels is 290, -300 is 300).
// - The output size must come to at least one pixel (a size of 0 takes the
//   source image's) and within the image engine's limit, gaps must not be
//   negative: anything else fails with its message before the engine runs.
// - "offsetX"/"offsetY", "width"/"height" and "sourceWidth"/"sourceHeight"
//   are read and validated only.

#include "NRipTransformClass.h"

// The element's values of one run.
struct TRipRapportParams {
    int32_t direction = 1;
    int32_t fractionHigh = 0;
    int32_t fractionLow = 0;
    int32_t repeatsAcross = 0;
    int32_t repeatsDown = 0;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t sourceWidth = 0;
    int32_t sourceHeight = 0;
    double distanceX = 0; // points
    double distanceY = 0; // points
};

// The twelve arguments of the repeat operation, in its order.
struct TRipRapportArguments {
    int32_t direction = 1;
    int32_t fractionHigh = 1;
    int32_t fractionLow = 1;
    int32_t repeatsAcross = 0;
    int32_t repeatsDown = 0;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t gapX = 0;
    int32_t gapY = 0;
    int32_t cache = 0;
};

class NRipQelRapportTransform : public NRipTransform {
    NDECLARE_DYNAMIC(NRipQelRapportTransform)
public:
    static const char* const kElementName;
    NRipQelRapportTransform();
    NRipQelRapportTransform(const std::string& name, NBaseObject* parent);
    NRipQelRapportTransform(const std::string& name, NBaseObject* parent, const NRipValidationManager* table);
    ~NRipQelRapportTransform() override;
    void Clone(NRipBaseObject& other) override;
    int32_t Link(const QelVImage& input, QelVImage& output) override;
    virtual NRipQelRapportTransform& operator=(const NRipQelRapportTransform& other);

    // 0, or -1 without refactored data or for a value that does not read.
    int32_t _params(TRipRapportParams& params);
    // The repeat operation's arguments for the tile `input`: throws the bare
    // -1 outside an object or for a source that is not an image, and the
    // transform's exception for a size or gap that cannot be repeated.
    TRipRapportArguments Arguments(const QelVImage& input);
    // The repeat's extent is measured between the object's edges on the
    // page, so where the object lies counts.
    bool DependsOnPlace() const override { return true; }

protected:
    QelVImage _link(const QelVImage& input) override;
};
