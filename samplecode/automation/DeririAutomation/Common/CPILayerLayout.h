#pragma once

// The layer that renders one page of a colour layout (header, rules and a
// body repeated over the records of a colour library) into the pixels of a
// view. The colour-library page setup uses it for its page preview, a card's
// envelope items to show a library page inside a card; the colorations
// dialog keeps one, disabled, beside its other layers.
//
// What it is told: the record source (17800), the layout (17801) and its
// filler (17802), none of them owned; the scale (17803, a double), the
// body's horizontal arrangement, compact form and hidden background (17804
// to 17806, a byte each), the body columns, rows and the page number (17807
// to 17809, 64-bit integers of which the low 32 bits are kept), and the
// colour space (17700: 0 RGB, 2 CMYK, 3 Lab). A message that changes its
// value marks every view dirty and tells the filter container that the
// filters after this one are dirty; one that repeats the current value does
// nothing, except 17700, which always dirties. The accessors never dirty.
//
// Pixels: the paper (transparent, then opaque inside the page), the header,
// rules and body drawn in RGB through the layout's part drawers, converted
// from the monitor profile into the layer's space and profile when those
// are not plain RGB, the body's colour items filtered into the pixels, and
// 16-bit CMYK inverted for the host (0x8000 - value) last.

#include "CAtomicIF.h"
#include "CConvertColorProfileIF.h"
#include "CFillColorIF.h"
#include "CPILayerFilterItem.h"
#include "NString.h"

#include <cstdint>
#include <memory>

class CContainerMarked;
class CLayout;
class CLayoutFillData;
class CLayoutIF;
class CLytBodyContainerNDrawer;
class CLytHeaderNDrawer;
class CLytRulesContainerNDrawer;
class CVDBMarked;

class CPILayerLayout : public CPILayerFilterItem {
public:
    static constexpr uint32_t kClassID = 0x4C794C79; // 'LyLy'
    static constexpr int32_t kMsgColorSpace = 17700;
    static constexpr int32_t kMsgLibrary = 17800;
    static constexpr int32_t kMsgLayout = 17801;
    static constexpr int32_t kMsgFiller = 17802;
    static constexpr int32_t kMsgScale = 17803;
    static constexpr int32_t kMsgDirection = 17804;
    static constexpr int32_t kMsgCompact = 17805;
    static constexpr int32_t kMsgHideBackground = 17806;
    static constexpr int32_t kMsgCellsAcross = 17807;
    static constexpr int32_t kMsgCellsDown = 17808;
    static constexpr int32_t kMsgPageNumber = 17809;
    static constexpr int32_t kMsgDirty = 18220;
    // The fill filter's data: a value a colour channel and the transparency
    // value after them (8-bit: bytes; 16-bit: words).
    static constexpr int kFillBytes = 12;

    CPILayerLayout(PSChannelPortsSuite1* suite, CMemoryController* controller);
    ~CPILayerLayout() override;

    uint32_t GetClassID() const override { return kClassID; }
    int16_t GetColorSpace() override { return _space; }
    // The name's bytes (the UTF-8 mark first when it is UTF-8) and their
    // terminator when they fit, else false and nothing written.
    bool GetColorProfileName(char* name, int length) override;
    // No source: the layer makes its pixels.
    int16_t CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode, double* srcRate, double* cost,
                             const VRect* dstRect, const TChannelMap* dstMap, int dstMode, double dstRate,
                             const TChannelMap* layerMap, int view) override;
    // The paper and the conversion from the monitor profile into the layer's
    // profile (none when the layer has no profile name).
    int16_t DoParameters(const TChannelMap* layerMap, int view) override;
    // The view's map: the space's channels with one composite more, and the
    // transparency (RGB mode 3, CMYK 4, Lab 9).
    int16_t DoPrepare(VRect filterRect, VRect dstRect, const TChannelMap* dstMap, int mode, double rate,
                      const TChannelMap* srcMap, int depth, unsigned char* changed, int view) override;
    // Renders the view's invalid tiles of the rectangle: -109 without the
    // view, -2036 for an empty view, 20304 when the user stops, the code of a
    // failing filter run or copy, -108 for any other failure.
    int16_t DoFilter(CPILayerPort* srcPort, const VRect* dstRect, const TChannelMap* layerMap,
                     unsigned char* changed, double* done, double* total, int view) override;
    void ListenToMessage(int32_t message, void* parameter) override;

    virtual void SetColorSpace(short space) { _space = space; }
    virtual bool GetColorProfileName(NString& name);
    virtual void SetColorProfileName(const NString& name) { _profile = name; }
    virtual unsigned char GetPreserveColors() const { return _preserve; }
    virtual void SetPreserveColors(unsigned char preserve) { _preserve = preserve; }
    virtual int GetRenderingIntent() const { return _intent; }
    virtual void SetRenderingIntent(int intent) { _intent = intent; }
    virtual void ResetRenderingIntent() { _intent = -1; }
    virtual int GetBlackPointCompensation() const { return _blackPoint; }
    virtual void SetBlackPointCompensation(int compensation) { _blackPoint = uint8_t(compensation); }
    virtual void ResetBlackPointCompensation() { _blackPoint = 255; }
    virtual int GetPageNumber() const { return _page; }
    virtual void SetPageNumber(int page) { _page = page; }

    // The paper of a space at a depth (8 or 16) with the transparency value
    // transparent or opaque, as the fill filter takes it; false for a space
    // other than RGB, CMYK and Lab (the data left as it is).
    static bool PaperFill(int16_t space, int depth, bool opaque, char (&data)[kFillBytes]);
    // One pixel of four 16-bit channels a plane step apart: 0x8000 - value.
    static void InvertCMYK16(const uint16_t* src, int64_t srcPlaneBytes, uint16_t* dst, int64_t dstPlaneBytes,
                             int32_t count, void* user);

    CVDBMarked* Library() const { return _library; }
    CLayout* Layout() const { return _layout; }
    CLayoutFillData* Filler() const { return _filler; }
    double Scale() const { return _scale; }
    bool HasHeader() const { return _header != 0; }
    bool Direction() const { return _horizontal != 0; }
    bool Compact() const { return _compact != 0; }
    bool HideBackground() const { return _hideBackground != 0; }
    int32_t CellsAcross() const { return _columns; }
    int32_t CellsDown() const { return _rows; }
    int PageNumber() const { return _page; }
    const NString& ProfileName() const { return _profile; }
    CFillColorIF& FillFilter() const { return *_fill; }
    const CConvertColorProfileIF& ConvertFilter() const { return *_convert; }

private:
    void InitLayerLayout();
    void DisposeLayerLayout();
    // Marks every view and the filters after this one dirty.
    void _dirtyAll();
    struct TPage {
        VRect page, header, rules, body;
        double res, scale;
    };
    int16_t _tile(const TViewRun& run, int depth, const TPage& page, const VRect& tile);

    CVDBMarked* _library = nullptr;
    CLayout* _layout = nullptr;
    CLayoutFillData* _filler = nullptr;
    std::unique_ptr<CLytHeaderNDrawer> _headerDrawer;
    std::unique_ptr<CLytRulesContainerNDrawer> _rulesDrawer;
    std::unique_ptr<CLytBodyContainerNDrawer> _bodyDrawer;
    std::unique_ptr<CFillColorIF> _fill;
    std::unique_ptr<CConvertColorProfileIF> _convert;
    std::unique_ptr<CLayoutIF> _layoutFilter;
    std::unique_ptr<CAtomicIF> _post;
    double _scale = 1.0;
    uint8_t _header = 1;
    int32_t _rows = -1;
    int32_t _columns = 1;
    uint8_t _horizontal = 0;
    uint8_t _compact = 0;
    uint8_t _hideBackground = 0;
    int32_t _page = 1;
    int16_t _space = 0;
    NString _profile;
    uint8_t _preserve = 0;
    int32_t _intent = -1;
    uint8_t _blackPoint = 255;
};
