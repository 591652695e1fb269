/*
 * Converts the export rectangle between the configuration's measure units and preview pixels, and
 * keeps the configuration, the listeners and the rectangle component in step. Reading goes through
 * pixels(), which Position and Size truncate to integers; writing goes back through fromPixels in
 * the unit each field already has. ExportRectMessages changes the caller's configuration in place,
 * then derives what it broadcasts from the stored values. The two message converters copy the same
 * fields in both directions, so a field added to one belongs in the other too.
 */
#include "ColorationsExportRect.h"

#include "TExportColorationConfigMsg.h"
#include "UUnitConvert.h"

#include <cstring>

namespace UExportColorationConfig {

TExportColorationConfigMsg ToMessage(const TExportColorationConfig& config)
{
    TExportColorationConfigMsg m;
    // Clears the whole structure, padding included, so its raw bytes hold nothing left over from
    // the stack.
    std::memset(&m, 0, sizeof m);
    m.version = config.version;
    m.rate = config.rate;
    m.x = config.x;
    m.y = config.y;
    m.width = config.width;
    m.height = config.height;
    m.unitX = config.unitX;
    m.unitY = config.unitY;
    m.unitWidth = config.unitWidth;
    m.unitHeight = config.unitHeight;
    m.rotated = config.rotated;
    return m;
}

TExportColorationConfig FromMessage(const TExportColorationConfigMsg& m)
{
    TExportColorationConfig c;
    c.version = m.version;
    c.rate = m.rate;
    c.x = m.x;
    c.y = m.y;
    c.width = m.width;
    c.height = m.height;
    c.unitX = m.unitX;
    c.unitY = m.unitY;
    c.unitWidth = m.unitWidth;
    c.unitHeight = m.unitHeight;
    c.rotated = m.rotated;
    return c;
}

} // namespace UExportColorationConfig

namespace exportrect {

namespace {

// The reference is the document extent along the value's axis. In unit 6, an x of 0.25 with a
// document width of 1000 gives 250 pixels.
double toPixels(double value, int32_t unit, double reference, const TDocument& d)
{
    return UUnitConvert::Convert(value, d.resolution, reference, short(unit), UUnitConvert::kPixels);
}

double fromPixels(double pixels, int32_t unit, double reference, const TDocument& d)
{
    return UUnitConvert::Convert(pixels, d.resolution, reference, UUnitConvert::kPixels, short(unit));
}

struct TPixels {
    double x, y, width, height;
};

// Width and height are measured against the document's width and height even when rotated; the
// swap of axes is left to the callers.
TPixels pixels(const TExportColorationConfig& c, const TDocument& d)
{
    return {toPixels(c.x, c.unitX, d.width, d), toPixels(c.y, c.unitY, d.height, d),
            toPixels(c.width, c.unitWidth, d.width, d), toPixels(c.height, c.unitHeight, d.height, d)};
}

} // namespace

TPair Position(const TExportColorationConfig& config, const TDocument& document)
{
    const TPixels p = pixels(config, document);
    return {int32_t(p.y), int32_t(p.x)};
}

// The pair is vertical first. A width of 300 and a height of 200 give {200, 300}, or {300, 200}
// when rotated.
TPair Size(const TExportColorationConfig& config, const TDocument& document)
{
    const TPixels p = pixels(config, document);
    return config.rotated ? TPair{int32_t(p.width), int32_t(p.height)}
                          : TPair{int32_t(p.height), int32_t(p.width)};
}

qelTypes::VRect Rectangle(const TExportColorationConfig& config, const TDocument& document)
{
    const TPair at = Position(config, document), size = Size(config, document);
    return {at.v, at.h, at.v + size.v, at.h + size.h};
}

// The tile's limits are moved to the origin: a tile from top 10, left 20 to bottom 110, right 220
// gives {0, 0, 100, 200}. Mode 1 keeps the offset of its rectangle.
qelTypes::VRect Limits(int32_t mode, const qelTypes::TVRapportInfo& rapport)
{
    if (mode == 2)
        return {0, 0, rapport.rapportRect.bottom - rapport.rapportRect.top,
                rapport.rapportRect.right - rapport.rapportRect.left};
    if (mode == 1)
        return rapport.finalRect;
    return {-1000000, -1000000, 1000000, 1000000};
}

// The configuration is held by reference and must outlive this object, while the document is a
// copy that does not follow later changes. The broadcast function must be set, since calling an
// empty one throws; the component's two functions may be empty.
ExportRectMessages::ExportRectMessages(TExportColorationConfig& config, const TDocument& document,
                                       Broadcast broadcast, Component component)
    : _config(config), _document(document), _broadcast(std::move(broadcast)), _component(std::move(component))
{
}

void ExportRectMessages::Adopt(const TExportColorationConfigMsg& message)
{
    _config = UExportColorationConfig::FromMessage(message);
    const TPair at = Position(_config, _document), size = Size(_config, _document);
    // The data pointers refer to local variables, so a listener has to copy what it wants to keep
    // before it returns.
    _broadcast(kMsgPosition, &at);
    _broadcast(kMsgSize, &size);
}

void ExportRectMessages::ChangeCanvas(const qelTypes::VRect& r)
{
    const TDocument& d = _document;
    TPixels p = pixels(_config, d);
    // Converting to double before subtracting keeps wide canvas limits from overflowing 32 bits.
    const double canvasWidth = double(r.right) - r.left, canvasHeight = double(r.bottom) - r.top;
    // The configuration's width runs across unless rotated.
    const double widthLimit = _config.rotated ? canvasHeight : canvasWidth;
    const double heightLimit = _config.rotated ? canvasWidth : canvasHeight;
    bool sizeChanged = false, positionChanged = false;
    // On a canvas 600 wide and 400 high, a rotated width of 500 is checked against 400 and cut to
    // it; unrotated it would fit.
    if (p.width > widthLimit) {
        _config.width = fromPixels(widthLimit, _config.unitWidth, d.width, d);
        sizeChanged = true;
    }
    if (p.height > heightLimit) {
        _config.height = fromPixels(heightLimit, _config.unitHeight, d.height, d);
        sizeChanged = true;
    }
    if (p.x < r.left) {
        _config.x = fromPixels(r.left, _config.unitX, d.width, d);
        positionChanged = true;
    }
    if (p.y < r.top) {
        _config.y = fromPixels(r.top, _config.unitY, d.height, d);
        positionChanged = true;
    }
    // Computed after the clamping, so listeners and the component get the values as now stored.
    const TPair at = Position(_config, d), size = Size(_config, d);
    if (sizeChanged)
        _broadcast(kMsgSize, &size);
    if (positionChanged)
        _broadcast(kMsgPosition, &at);
    // The component gets its canvas before the rectangle that has to lie on it.
    if (_component.setCanvas)
        _component.setCanvas(r);
    if ((sizeChanged || positionChanged) && _component.setRect)
        _component.setRect({at.v, at.h, at.v + size.v, at.h + size.h});
    _broadcast(kMsgCanvas, &r);
}

// Reverses the swap made in Size: when rotated, the vertical extent becomes the stored width. The
// units and the rotation flag stay as they are.
void ExportRectMessages::Store(const qelTypes::VRect& r)
{
    const TDocument& d = _document;
    const double w = double(r.right) - r.left, h = double(r.bottom) - r.top;
    _config.x = fromPixels(r.left, _config.unitX, d.width, d);
    _config.y = fromPixels(r.top, _config.unitY, d.height, d);
    _config.width = fromPixels(_config.rotated ? h : w, _config.unitWidth, d.width, d);
    _config.height = fromPixels(_config.rotated ? w : h, _config.unitHeight, d.height, d);
}

} // namespace exportrect
