#pragma once

// The export rectangle on the main dialog's preview: where the page-setup
// settings place the exported part of the design, kept in the export
// configuration in measure units (unit 6 is a fraction of the document's
// width for x and the width, of its height for y and the height) and shown
// in pixels. With the rotation flag the configuration's width runs
// vertically on the preview and its height horizontally.
//
// ExportRectMessages does what the dialog does on the rectangle's messages;
// it tells what it broadcasts through `broadcast`, in order:
// - Adopt (17650): the new configuration; 17752 with the position
//   (vertical, horizontal) and then 17754 with the size (vertical extent,
//   horizontal extent).
// - ChangeCanvas (17701): the size clamped to the new canvas, then the
//   position to its top-left (each replacement stored back in its unit);
//   17754 when the size changed, then 17752 when the position did; the
//   component's canvas set and, when anything changed, its rectangle; then
//   18007 with the canvas (which the dialog sends with listening off).
// - Store (17750): the rectangle the user made, stored in the units;
//   nothing is broadcast.
// Pixel values are truncated toward zero.

#include "TExportColorationConfig.h"
#include "qelRapport.h"
#include "qelTypes.h"

#include <cstdint>
#include <functional>

struct TExportColorationConfigMsg;

namespace exportrect {

constexpr int32_t kMsgPosition = 17752;
constexpr int32_t kMsgSize = 17754;
constexpr int32_t kMsgCanvas = 18007;

struct TDocument {
    double width = 0;
    double height = 0;
    double resolution = 72;
};

// Two signed 32-bit values, vertical first.
struct TPair {
    int32_t v = 0;
    int32_t h = 0;
};

TPair Position(const TExportColorationConfig& config, const TDocument& document);
TPair Size(const TExportColorationConfig& config, const TDocument& document);
// The rectangle (top, left, top + vertical extent, left + horizontal extent).
qelTypes::VRect Rectangle(const TExportColorationConfig& config, const TDocument& document);
// The rectangle's limits for a repeat preview mode: 2 the tile, 1 the
// stored canvas (bytes 40 to 55 of the repeat tile record), else a million
// pixels each way.
qelTypes::VRect Limits(int32_t repeatPreviewMode, const qelTypes::TVRapportInfo& rapport);

class ExportRectMessages {
public:
    using Broadcast = std::function<void(int32_t message, const void* data)>;
    // What the rectangle component is told (canvas, then rectangle).
    struct Component {
        std::function<void(const qelTypes::VRect&)> setCanvas;
        std::function<void(const qelTypes::VRect&)> setRect;
    };

    ExportRectMessages(TExportColorationConfig& config, const TDocument& document, Broadcast broadcast,
                       Component component);

    void Adopt(const TExportColorationConfigMsg& message);
    void ChangeCanvas(const qelTypes::VRect& canvas);
    void Store(const qelTypes::VRect& rect);

private:
    TExportColorationConfig& _config;
    TDocument _document;
    Broadcast _broadcast;
    Component _component;
};

} // namespace exportrect
