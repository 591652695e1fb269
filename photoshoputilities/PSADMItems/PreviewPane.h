#pragma once

// PreviewPane: the zoomable, scrollable preview of a host layer as a layer
// filter container renders it. Three coordinate systems meet here: layer
// pixels (the layer rectangle), zoomed coordinates (layer coordinates times
// the rate, rounded as UScale rounds; the visible rectangle lives there) and
// item coordinates (the dialog-manager rectangle of the item, or its local
// rectangle from 0, 0). The rate is a double, 1.0 meaning 100 %.
//
// The pane talks to scroll bars, rules, zoom fields and zoom popups only by
// numbered messages (18001 rate, 18022..18029 scroll ranges, 18043 visible
// rectangle, 18080 resolution, 18081/18082 rule origins; it hears 18001 to
// 18014, 18020, 18021, 18043, 18100 to 18102), always broadcasting with its
// own listening off. Until the first Init (the first draw), rate and scroll
// messages only set pending values that Init applies.
//
// The filter never renders above 100 %: the drawing scale is min(rate, 1)
// and larger rates are magnified by the drawer. Every change of what is
// shown becomes an update request, rendered by an item timer either piece
// by piece (by tiles, the default) or whole; a busy flag (with the filter
// container's own) keeps one update step from overlapping another, also
// across views of one container. Mouse tools: hand, zoom in (with a rubber
// band), zoom out; zoom keys Command-minus and Command-plus; a contextual
// menu of five zoom commands. Host interface thread only.

#include "CCommander.h"
#include "ItemADMPane.h"
#include "qelADMBasic.h"
#include "qelTypes.h"

#include <chrono>
#include <string>
#include <vector>

class CPILayerFilterCTNR;
class CPILayerFilterDrawerSwapGW;
class CPIPreviewComponentCTNR;
class CStDraw;
class NDrawer;
class NOffscreen;

class PreviewPane : public ItemADMPane, public CCommander {
public:
    using VRect = qelTypes::VRect;
    using TChannelMap = qelTypes::TChannelMap;

    static constexpr int32_t kMsgRate = 18001;
    static constexpr int32_t kMsgFit = 18002;
    static constexpr int32_t kMsgActualSize = 18003;
    static constexpr int32_t kMsgPrintSize = 18004;
    static constexpr int32_t kMsgZoomIn = 18005;
    static constexpr int32_t kMsgZoomOut = 18006;
    static constexpr int32_t kMsgLayerRect = 18007;
    static constexpr int32_t kMsgLayerMap = 18008;
    static constexpr int32_t kMsgLayerMode = 18009;
    static constexpr int32_t kMsgLayerProfile = 18010;
    static constexpr int32_t kMsgCentreH = 18011;
    static constexpr int32_t kMsgCentreV = 18012;
    static constexpr int32_t kMsgDocumentWidth = 18013;
    static constexpr int32_t kMsgDocumentHeight = 18014;
    static constexpr int32_t kMsgValueH = 18020;
    static constexpr int32_t kMsgValueV = 18021;
    static constexpr int32_t kMsgMinH = 18022;
    static constexpr int32_t kMsgMinV = 18023;
    static constexpr int32_t kMsgMaxH = 18024;
    static constexpr int32_t kMsgMaxV = 18025;
    static constexpr int32_t kMsgPageH = 18026;
    static constexpr int32_t kMsgPageV = 18027;
    static constexpr int32_t kMsgStepH = 18028;
    static constexpr int32_t kMsgStepV = 18029;
    static constexpr int32_t kMsgVisibleRect = 18043;
    static constexpr int32_t kMsgResolution = 18080;
    static constexpr int32_t kMsgOriginH = 18081;
    static constexpr int32_t kMsgOriginV = 18082;
    static constexpr int32_t kMsgRedraw = 18100;

    // No pending origin.
    static constexpr int64_t kNoOrigin = 4294967295LL;
    // Profile names hold at most this many bytes; a longer one is kept empty.
    static constexpr int kProfileChars = 255;

    enum class Tool { None, Hand, ZoomIn, ZoomOut };

    // The update request: what one render of the drawer is asked.
    struct TRequest {
        VRect drawRect{};
        double drawScale = 1.0;
        TChannelMap map{};
        int32_t mode = 0;
        char profile[kProfileChars + 1] = {};
        VRect source{};
        VRect destination{};
        VRect localView{};
        unsigned char full = 0;
        VRect visible{};
        double rate = 0;
    };

    PreviewPane(qelADMItemSuite& suite, IADMItem item, VRect layerRect, TChannelMap* layerMap, int layerMode,
                const char* profileName, double documentWidth, double documentHeight,
                double documentResolution, TChannelMap* documentMap, CStDraw* draw,
                CPILayerFilterCTNR* filters, CPIPreviewComponentCTNR* components, void* userData = nullptr);
    ~PreviewPane() override;

    ItemPane* Clone() override;
    void DoInflate(int dw, int dh) override;

    virtual Rect GetViewRect();
    virtual Rect GetViewLocalRect();
    virtual Point GetPreviewPos();
    virtual Point GetPreviewLocalPos();
    // Slides the rectangle inside the layer rectangle scaled by the rate,
    // keeping its size where it can, clipping it where it is larger.
    virtual void AdjustPreviewRect(VRect* rect, double rate);
    virtual void DrawZoomSelection(NDrawer* drawer);
    virtual void DrawLayerPreview(NDrawer* drawer);
    virtual bool IsBusy();
    // Makes an update request when something changed since the last one:
    // true when it made one.
    virtual bool UpdateLayerPreview();
    virtual NDrawer* BeginDrawer();
    virtual void EndDrawer();

    virtual double GetRate() { return _rate; }
    virtual long GetOriginH() { return _visible.left; }
    virtual long GetOriginV() { return _visible.top; }
    virtual int GetViewID() { return _viewID; }
    virtual VRect GetLayerRect() { return _layerRect; }
    virtual TChannelMap GetLayerMap() { return _layerMap; }
    virtual int GetLayerMode() { return _layerMode; }
    // The name when it fits the size, else an empty text; nothing for a
    // null buffer.
    virtual void GetLayerProfileName(char* buffer, long size);
    virtual int16_t SetLayerRect(VRect rect);
    virtual int16_t SetLayerMap(TChannelMap* map);
    virtual int16_t SetLayerForceTransparency(bool force);
    virtual int16_t SetLayerMode(int mode);
    virtual int16_t SetLayerProfileName(const char* name);
    virtual double GetLayerResoution() { return _documentResolution; }
    // Stores the resolution and announces it (18080), changed or not.
    virtual void SetLayerResoution(double resolution);
    virtual long GetDocumentWidth() { return long(_documentWidth); }
    virtual void SetDocumentWidth(long width) { _documentWidth = double(width); }
    virtual long GetDocumentHeight() { return long(_documentHeight); }
    virtual void SetDocumentHeight(long height) { _documentHeight = double(height); }
    virtual double GetDocumentResolution() { return _documentResolution; }
    virtual TChannelMap GetChannelMap() { return _documentMap; }
    virtual unsigned long GetDrawTileDelay() { return _tileDelay; }
    virtual void SetDrawTileDelay(unsigned long delay) { _tileDelay = delay; }
    virtual unsigned char GetDrawTileEnable() { return _drawByTiles; }
    virtual void SetDrawTileEnable(unsigned char enable) { _drawByTiles = enable; }
    virtual CStDraw* GetDrawer() { return _draw; }
    virtual CPILayerFilterCTNR* GetFilterCTNR() { return _filters; }
    virtual CPIPreviewComponentCTNR* GetComponentCTNR() { return _components; }
    // Moves the view; true when it changed.
    virtual bool DoHand(long dh, long dv);
    // Zooms to the rate about the point (item-local, or zoomed coordinates
    // with the flag); true when the view changed.
    virtual bool DoZoom(long h, long v, double rate, bool inZoomed);
    virtual void DoContextualMenu(IASPoint point);
    void ListenToMessage(int32_t message, void* data) override;
    virtual void BroadcastSizeMessage();
    virtual void SetBroadcastInit(unsigned char broadcast) { _broadcastInit = broadcast; }
    bool ObeyCommand(int32_t command, void* data) override;

    static unsigned char OffscreenFilterTileProc(wxControl* item, wxTimer* timer);
    static unsigned char OffscreenFilterFullProc(wxControl* item, wxTimer* timer);
    // The 16 x 16 cell of the zoom band's pattern, drawn into a cairo context.
    static void _drawZoomPattern(void* info, void* cairoContext);

    // The basic suite the panes set their cursors through (it remembers the
    // cursor of each item).
    static qelADMBasicSuite4& CursorSuite();

    // The pane that last saw a mouse button down; null after any preview
    // pane is constructed.
    static PreviewPane* sTarget;

    // State the tests and the preview's neighbours read.
    const VRect& VisibleRect() const { return _visible; }
    bool Initialising() const { return _initialising; }
    bool Dirty() const { return _dirty; }
    bool Busy() const { return _busy; }
    void SetBusy(bool busy) { _busy = busy; }
    bool RequestPending() const { return _requestPending; }
    wxTimer* UpdateTimer() const { return _timer; }
    const TRequest& Request() const { return _request; }
    const TRequest& LastRendered() const { return _last; }
    const Rect& ZoomRect() const { return _zoomRect; }
    const Rect& LastZoomRect() const { return _lastZoomRect; }
    double DisplayResolution() const { return _displayResolution; }
    double DrawScale() const { return _drawScale; }
    const VRect& DrawRect() const { return _drawRect; }
    int64_t PendingOriginH() const { return _pendingH; }
    int64_t PendingOriginV() const { return _pendingV; }
    double PendingRate() const { return _pendingRate; }
    NOffscreen* Picture() const { return _picture; }
    CPILayerFilterDrawerSwapGW* SwapDrawer() const { return _drawer; }

protected:
    int Init() override;
    void Draw(IADMDrawer drawer) override;
    bool Track(IADMTracker tracker) override;
    void Notify(IADMNotifier notifier) override;

    // The entry the user chose among the menu's texts ("-" a separator) at
    // the point in dialog coordinates; -1 without a choice.
    virtual int ChooseContextualEntry(const std::vector<std::string>& entries, IASPoint point);
    // The mouse position on the screen.
    virtual IASPoint GlobalMousePoint();

private:
    // The rate cut to four decimals toward zero and brought within UScale's limits.
    static double _fitRate(double width, double height, double layerWidth, double layerHeight);
    VRect _scaledLayer(double rate) const;
    long _viewWidth();
    long _viewHeight();
    void _makePicture();
    void _broadcastSize();
    void _drawingRecord(const TRequest& from, struct TPILayerDrawRecord& record);
    void _takeRendered(const TRequest& from);
    void _drawNow();
    void _setCursor(Tool tool, bool componentCursor);
    static void _timerAbort(wxControl* item, wxTimer* timer, int32 action);

    bool _initialising = true;
    int64_t _pendingH = kNoOrigin;
    int64_t _pendingV = kNoOrigin;
    double _pendingRate = 0;
    unsigned char _broadcastInit = 1;
    NOffscreen* _picture = nullptr;
    CStDraw* _draw;
    CPILayerFilterCTNR* _filters;
    CPIPreviewComponentCTNR* _components;
    int _viewID = -1;
    CPILayerFilterDrawerSwapGW* _drawer = nullptr;
    VRect _layerRect;
    TChannelMap _layerMap;
    int _layerMode;
    char _layerProfile[kProfileChars + 1] = {};
    bool _forceTransparency = false;
    double _documentWidth;
    double _documentHeight;
    double _documentResolution;
    TChannelMap _documentMap;
    VRect _visible{};
    double _rate = 1.0;
    int16_t _marginTop = 1, _marginLeft = 1, _marginBottom = 1, _marginRight = 1;
    Point _anchor{};
    Point _lastPoint{};
    Rect _zoomRect{};
    Rect _lastZoomRect{};
    IASPoint _lastGlobal{};
    bool _dirty = true;
    VRect _drawRect{};
    double _drawScale = 1.0;
    unsigned char _drawByTiles = 1;
    unsigned long _tileDelay = 0;
    TRequest _request;
    TRequest _work;
    TRequest _last;
    bool _hasRendered = false;
    bool _requestPending = false;
    wxTimer* _timer = nullptr;
    bool _busy = false;
    void* _windowRef = nullptr;
    void* _port = nullptr;
    NDrawer* _portDrawer = nullptr;
    bool _drawing = false;
    double _displayResolution = 72;
};
