#pragma once

// The renderer of the engine's asynchronous reads: a rectangle of an image
// computed tile by tile by the image library's screen sink on its worker
// threads, each finished tile handed to the caller's callbacks on the
// calling thread, as pixels in memory or as a tile file
// "<base>_<column>_<row>.<extension>" in a folder (a last column or row
// smaller than the tile size is placed on a white tile-size canvas).
//
// Expose runs one read and returns when it has ended: after the end
// callback (once, after the last tile's callback), when a callback answered
// non-zero, or at once for a rectangle outside the image (no callback); a
// source that cannot be rendered ends it with the library's error.
//
// Each read is its own: a tile counter, a private GLib main context run on
// the calling thread, and a generation number under which the sink's
// notifications find it. A notification that arrives once the read has
// returned finds no read of its generation and is dropped; the images stay
// referenced until then. The sink's display goes on the sink's own thread,
// a moment after the read returns, as the library frees its render there
// safely only. Reads on several threads at once never see each other's
// tiles.

#include "NBaseObject.h"
#include "NPath.h"
#include "NString.h"
#include "QelVImage.h"
#include "qelRE.h"

#include <vips/vips.h>

#include <cstdint>
#include <memory>
#include <string>

class NVImageArea : public NBaseObject {
public:
    NVImageArea(QelVImage& image, int tileWidth, int tileHeight);
    ~NVImageArea() override;
    NVImageArea(const NVImageArea&) = delete;
    NVImageArea& operator=(const NVImageArea&) = delete;

    void SetRenderCallback(qelRE_RectCB callback) { _tile = callback; }
    void SetRenderCallback(qelRE_RectFileCB callback) { _fileTile = callback; }
    void SetEndCallback(qelRE_RectEndCB callback) { _end = callback; }
    void SetRenderUserData(void* userData) { _user = userData; }
    void SetFileName(const NString& name) { _baseName = NPath(name); }
    void SetFolder(const NPath& folder) { _folder = folder; }
    void SetExtension(const NString& extension) { _extension = extension; }
    // Kept until the library's thread has let go of the source, a moment
    // after a read returns (NRipJob::HoldImages).
    void SetHold(std::shared_ptr<void> hold) { _hold = std::move(hold); }

    // One read of {left, top, width, height}; raises the library's error
    // when the sink cannot start or the source cannot be rendered.
    void Expose(VipsRect* rect);

    struct TRead;
    struct UpdateArea;

private:
    friend struct TRead;
    // Called on the calling thread for each finished tile: false stops.
    bool _deliver(UpdateArea& update, TRead& read);
    static void render_notify(VipsImage* image, VipsRect* rect, void* generation);
    // A render of the source failed, on a worker thread of the library: the
    // read ends with the library's words.
    static void render_failed(uint64_t generation, const std::string& text);
    static void post(std::unique_ptr<UpdateArea> update);
    static int render_cb(void* update);

    NString _extension = NString("tif");
    NPath _folder;
    NPath _baseName;
    int _tileWidth;
    int _tileHeight;
    qelRE_RectCB _tile = nullptr;
    qelRE_RectEndCB _end = nullptr;
    qelRE_RectFileCB _fileTile = nullptr;
    void* _user = nullptr;
    QelVImage _source;
    std::shared_ptr<void> _hold;
};
