#pragma once

// NRipLumetraTransform: the "Lumetra" element dresses the panels of the
// simulation model that the object's source image carries with texture
// images from other sources of the job or with flat colours (the engine's
// qelLumetra).
//
// Rules:
// - Refactoring records the source's size and resolution (pixels per inch)
//   in the element and turns its Panel, Group and Collection children into
//   texture records (NRipLumetraRecords); a later link never changes them.
// - A link prepares a working copy of the records: textures are loaded once
//   for the transform (a cache by textureID, kept until it goes, copied
//   with it), shrunk to the smallest size that still covers the source,
//   converted to the input's colour space and depth; flat colours are
//   converted into the input's space. "Prepare textureID %d exception on
//   panel %d" and "Prepare color exception on panel %d" report a record
//   that cannot be prepared, a colour profile path longer than the engine's
//   record holds among them.
// - Every profile reference taken for a link is given back by its end.

#include "NRipLumetraRecords.h"
#include "NRipTransformClass.h"

#include <memory>
#include <vector>

// One prepared texture image: the factor it was shrunk by, 1.0 when not.
struct NVTextureCache {
    int32_t textureID = -1;
    QelVImage image;
    double scale = 1.0;
    virtual ~NVTextureCache() = default;
};

// What a link hands the engine.
struct TRipLumetraCall {
    std::vector<TRipLumetraTexture> textures;
    double originalResolution = 0;
    int32_t originalSizeX = 0;
    int32_t originalSizeY = 0;
    double scale = 1.0;
    double offsetX = 0;
    double offsetY = 0;
    int32_t flags = 0;
};

class NRipLumetraTransform : public NRipTransform {
    NDECLARE_DYNAMIC(NRipLumetraTransform)
public:
    static const char* const kElementName;
    NRipLumetraTransform();
    NRipLumetraTransform(const std::string& name, NBaseObject* parent);
    NRipLumetraTransform(const std::string& name, NBaseObject* parent, const NRipValidationManager* table);
    ~NRipLumetraTransform() override;
    void Clone(NRipBaseObject& other) override;
    int32_t Link(const QelVImage& input, QelVImage& output) override;
    virtual NRipLumetraTransform& operator=(const NRipLumetraTransform& other);

    const std::vector<TRipLumetraTexture>& Textures() const { return _textures; }
    const std::vector<std::unique_ptr<NVTextureCache>>& TextureCache() const { return _cache; }
    // The engine call of a link over the input (throws as the link does).
    TRipLumetraCall _prepare(const QelVImage& input);

protected:
    QelVImage _link(const QelVImage& input) override;
    int32_t _refactor(uint64_t flags, NRipBasePtrArray* resolvers) override;

private:
    std::vector<TRipLumetraTexture> _textures;
    std::vector<std::unique_ptr<NVTextureCache>> _cache;
    NDataContainerArray _children;
};
