#pragma once

// NLumetraPanel: one panel of a fabric simulation model, the element
// "Panel": a region of the photographed model with its deformation grid over
// the model image (the model grid), the matching grid over the design (the
// texture grid, same counts: model cell (r, c) shows texture cell (r, c)),
// the texture placement, a flat colour, and its shading and channel
// settings as attributes:
//
//   "Name" (text), "Brightness" (-100..100, 0), "Contrast" (0), "Light"
//   (255), "FillMode" ("none", "image", "color" or "backimage"; "image"),
//   "MaskIndex" (model image band, -1 none), "MaskName", "ShadowsIndex"
//   (-2 none), "ShadowsName", "GroupID" (0).
//
// The four sub-elements are held by value and written as the children
// "Texture", "Color", "ModelGrid" and "TextureGrid", in this order, after
// the panel's other children; both grids are converted to pixels at the
// model's resolution when loaded.
//
// Geometry: grid points are in pixels (x horizontal, y vertical); real
// sizes are centimetres at a resolution in pixels per inch. A grid whose
// bounding rectangle has no width or height leaves the scaling operations
// without effect (factor 1).

#include "NProfileResolver.h"
#include "NString.h"
#include "NVirtualColor.h"
#include "NVirtualGrid.h"
#include "NVirtualTexture.h"
#include "qelTypes.h"

class NLumetraPanel : public NVirtualBaseXML {
public:
    NLumetraPanel();
    NLumetraPanel(NXML& xml, double resolution, TProfileResolverProc resolver, void* data);
    NLumetraPanel(const char* bytes, unsigned length, double resolution, TProfileResolverProc resolver,
                  void* data);
    NLumetraPanel(const NLumetraPanel& other);
    ~NLumetraPanel();
    NLumetraPanel& operator=(const NLumetraPanel& other);

    std::string MainKey() const override;
    using NVirtualBaseXML::SetData;
    virtual void SetData(NXML& xml, double resolution);
    virtual void SetData(NXML& xml, double resolution, TProfileResolverProc resolver, void* data);

    NVirtualTexture Texture() const { return _texture; }
    NVirtualColor Color() const { return _color; }
    NVirtualModelGrid ModelGrid() const { return _modelGrid; }
    NVirtualTextureGrid TextureGrid() const { return _textureGrid; }
    NVirtualTexture* TextureAddr() { return &_texture; }
    NVirtualColor* ColorAddr() { return &_color; }
    NVirtualModelGrid* ModelGridAddr() { return &_modelGrid; }
    NVirtualTextureGrid* TextureGridAddr() { return &_textureGrid; }
    void SetTexture(NVirtualTexture& texture) { _texture = texture; }
    void SetColor(NVirtualColor& color) { _color = color; }
    void SetModelGrid(NVirtualModelGrid& grid) { _modelGrid = grid; }
    void SetTextureGrid(NVirtualTextureGrid& grid) { _textureGrid = grid; }

    NString Name();
    int Brightness();
    int Contrast();
    int Light();
    int GroupID();
    int MaskNo();
    int ShadowsNo();
    // The brightness as a level 0..100: (Brightness + 100) / 2.
    int Level();
    void SetLevel(int level);
    double TextureAngle();
    // The texture's "Resolution", 72 when absent.
    double TextureRes();

    // The texture point that a model point shows: 0 and the point, or -1
    // (the point untouched) outside every model cell. `angle` is subtracted
    // from the texture's angle for the rotation about the model grid's
    // top-left corner.
    int CalculateTexturePt(qelTypes::VPoint modelPoint, qelTypes::VPoint* texturePoint, double angle);
    // Whether the point lies inside (or on) the model grid's outline.
    bool PtInModelGrid(qelTypes::VPoint point);
    // The model grid's real size over the texture grid's (mean of width and
    // height ratios), the model at `resolution`, the texture at its own.
    double GetGridsProportion(double resolution);
    // The largest scale by which the texture grid may grow (at most 32000
    // pixels in either direction).
    double GetMaxTextureScale();
    // Scales the texture grid about its bounding rectangle's top-left.
    void ApplyTextureScale(double scale);
    void ApplyTextureOffset(int dx, int dy);
    // An offset in pixels of an image at `imageResolution`.
    void ApplyTextureOffset(double imageResolution, int dx, int dy);
    // With `rescale`, converts the texture grid to `resolution` and sets it.
    void SetTextureRes(double resolution, bool rescale);
    double GetMaxImageRealScale(double resolution);
    void ApplyImageRealScale(double resolution, double rate);

protected:
    void _init() override;
    void _save(NXML& out) override;
    void _dispose() override;
    void _copy(const NVirtualBaseXML& other) override;
    virtual void _copy(const NLumetraPanel& other);
    using NVirtualBaseXML::_load;
    virtual void _load(NXML& xml, double resolution, TProfileResolverProc resolver, void* data);

private:
    int _intAttribute(const char* name, int fallback);

    NVirtualTexture _texture;
    NVirtualColor _color;
    NVirtualModelGrid _modelGrid;
    NVirtualTextureGrid _textureGrid;
};
