#pragma once

// The image part of the shared image items and the filter colour items: a
// path resolved against a relative base (a path that begins with '/' after
// ':' became '\' and the style conversion is taken as relative to the
// base), a scale and a rate type (0 a percentage, 1 "S", 2 "R", 3 "F", the
// default, 4 "Z"). Drawing reads the file again every time through an
// inner image item without parent, drawn at the drawer's current origin at
// its natural size times the scale; in a plug-in that installed its drawer
// the image goes through the layer pipeline instead, fitted (3) or filled
// (4) into the rectangle and centred there.

#include "NPath.h"

#include <cstdint>

class CLayoutElement;
struct Rect;
class CLayoutImageItem;
class CLayoutSharedImageController;
class CMemoryController;

// The plug-ins draw shared images through the layer pipeline rather than
// reading the file again: a plug-in installs one such drawer for its whole
// process (CLayoutSharedImageController::SetPluginDrawer), and every
// controller made after that keeps a reader of its own from it.
class CLayoutSharedImagePluginDrawer {
public:
    virtual ~CLayoutSharedImagePluginDrawer() = default;
    // The controller's own reader, or null.
    virtual void* MakeReader(CMemoryController* controller) = 0;
    virtual void DisposeReader(void* reader) = 0;
    // Draws the image centred in the rectangle; failures leave it undrawn.
    virtual void Draw(void* reader, const CLayoutSharedImageController& image, void* drawer, const Rect& rect,
                      double rate) = 0;
};

class CLayoutSharedImageController {
public:
    static constexpr int32_t kRatePercent = 0;
    static constexpr int32_t kRateDefault = 3;

    CLayoutSharedImageController(CMemoryController* controller, const char* basePath);
    CLayoutSharedImageController(const CLayoutSharedImageController&) = delete;
    virtual ~CLayoutSharedImageController();

    virtual CLayoutSharedImageController& operator=(const CLayoutSharedImageController& other);
    virtual void DrawSharedImage(void* drawer, const struct Rect& rect, double scale);
    virtual void ResetSharedImage();
    virtual void ResetSharedImageFilePath();
    virtual void GetSharedImageFilePath(char* buffer, size_t size) const;
    virtual int16_t SetSharedImageFilePath(const NString& path);
    virtual void GetSharedImageRelPath(char* buffer, size_t size) const;
    virtual void SetSharedImageRelPath(const NString& path);
    virtual double ScaleSharedImage(double factor);
    virtual int32_t GetSharedImageRateType() const;
    virtual void SetSharedImageRateType(int32_t type);
    virtual void InitLayoutSharedImageValue(const char* basePath);
    virtual void DisposeLayoutSharedImageValue();
    virtual void CopyLayoutSharedImageValue(const CLayoutSharedImageController& other);

    const NPath& FilePath() const { return _filePath; }
    const NPath& RelPath() const { return _relBase; }
    double GetScale() const { return _scale; }
    const CLayoutImageItem* InnerItem() const { return _item; }

    // A RATE option of the item that owns this image: a letter sets its rate
    // type; a number v scales the item by v / 100 and sets kRatePercent.
    void ApplyRateOption(const char* value, long length, CLayoutElement& owner);
    // The plug-in's drawer, or null for the framework's own drawing. Not
    // owned; installed before any layout is made and removed after the last
    // one has gone.
    static void SetPluginDrawer(CLayoutSharedImagePluginDrawer* drawer) { sPluginDrawer = drawer; }

    // Parses a RATE option word: the rate type of "S", "R", "F" or "Z" (any
    // case), else kRatePercent with the word read as a number (percent).
    static int32_t ParseRate(const char* value, long length, double* percent);

private:
    CMemoryController* _controller = nullptr;
    CLayoutImageItem* _item = nullptr;
    NPath _filePath;
    NPath _relBase;
    double _scale = 1.0;
    int32_t _rateType = kRateDefault;
    void* _pluginReader = nullptr;

    static inline CLayoutSharedImagePluginDrawer* sPluginDrawer = nullptr;
};
