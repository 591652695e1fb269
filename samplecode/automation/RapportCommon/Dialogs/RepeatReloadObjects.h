#pragma once

// The process-wide objects a repeat plug-in makes at reload and deletes at
// unload for its dialog's preview: the colour settings and profile list,
// the drawer over the host's display-pixels procedure (which is the
// preview's drawer too), the colour converter over the host's colour-space
// suite, the handle and buffer suites over the memory controller, the
// display-pixels, process-event and resources suites, the shared lists of
// image files and rectangles that the preview's coloration layer reads its
// textures through, and the RIP settings. Made in that order and deleted
// in the reverse one; the memory controller is the caller's and must
// outlive them.

#include <memory>

class CMemoryController;
class CMemCTRLBufferSuite;
class CMemCTRLHandleSuite;
class CPIImageRectSharedList;
class CPIVipsFileSharedList;
class CPSCMMConvertColor;
class CPSCMMDraw;
class CRsrcCTRLResourcesSuite;
class CStDisplayPixelsSuite;
class CStPrefColorSettings;
class CStProcessEventSuite;
class CStProfileList;
class CStRipSettings;
struct PSColorSpaceSuite1;

class TRepeatReloadObjects {
public:
    TRepeatReloadObjects(CMemoryController* memory, PSColorSpaceSuite1* colorSpace);
    ~TRepeatReloadObjects();
    TRepeatReloadObjects(const TRepeatReloadObjects&) = delete;
    TRepeatReloadObjects& operator=(const TRepeatReloadObjects&) = delete;

    CPSCMMDraw* Draw() const { return _draw.get(); }
    CPIVipsFileSharedList* Files() const { return _files.get(); }
    CPIImageRectSharedList* Images() const { return _images.get(); }

private:
    std::unique_ptr<CStPrefColorSettings> _colorSettings;
    std::unique_ptr<CStProfileList> _profiles;
    std::unique_ptr<CPSCMMDraw> _draw;
    std::unique_ptr<CPSCMMConvertColor> _convert;
    std::unique_ptr<CMemCTRLHandleSuite> _handles;
    std::unique_ptr<CMemCTRLBufferSuite> _buffers;
    std::unique_ptr<CStDisplayPixelsSuite> _displayPixels;
    std::unique_ptr<CStProcessEventSuite> _processEvents;
    std::unique_ptr<CRsrcCTRLResourcesSuite> _resources;
    std::unique_ptr<CPIVipsFileSharedList> _files;
    std::unique_ptr<CPIImageRectSharedList> _images;
    std::unique_ptr<CStRipSettings> _ripSettings;
};
