#pragma once

// A card: the page the page-setup dialogs lay out and print, a layout
// element that owns two lists of children drawn in list order: filter
// rectangles (each a rectangle of the document rendered through one
// coloration) and layout envelopes (each a colour layout filled from one
// coloration, held here as layout elements). The card draws them for the
// dialog's preview, filters them into pixel blocks for the card layer and
// answers hit tests.
//
// Geometry in points as every layout element; a width or height left
// automatic is that of the union of the card and its children (disabled
// ones included). Hit tests go to enabled children only, envelopes first,
// each list from the last child to the first, with strict edges, in pixels
// at the card's resolution. Copies, assignments and clones drop the
// children's data indexes; the copy constructor keeps them when asked. A
// child answering -50 (nothing to render) has not failed; the first other
// failure ends the pass and is returned, and the layouts are not rendered
// after failed filter rectangles. Class code 'Card'; the options of a
// layout element and "STRING=" (the title).
//
// The views a card's filter rectangles keep in their layer filter
// containers are the pipeline's, not the layout's: they are not here.

#include "CLayoutElement.h"
#include "NString.h"

#include <cstdint>
#include <vector>

class CListener;
class CLayoutFilterRectItem;
class CPILayerFilterCTNR;

class CCard : public CLayoutElement {
public:
    static constexpr uint32_t kClassID = layoutcodes::Code("Card");
    static constexpr int16_t kNothingToRender = -50;
    using TFilterRects = std::vector<CLayoutFilterRectItem*>;
    using TLayouts = std::vector<CLayoutElement*>;

    CCard(CMemoryController* controller, CLayoutElement* parent);
    CCard(const CCard& other, bool keepIndexes);
    ~CCard() override;

    uint32_t GetClassID() const override { return kClassID; }
    CLayoutElement* Clone(CLayoutElement* parent) const override;
    void DrawSelf(void* drawer, double scale) override;
    int16_t FilterSelf(qelTypes::VRect* rect, qelTypes::TImageRect* image, int mode, int flags, double scale,
                       const char* profileName, uint8_t preserve, int intent, char blackPoint) override;
    int SetOptionValue(const char* name, const char* value, long length, const char* basePath) override;
    void Reset() override;
    double GetResolution() const override { return _resolution; }
    void SetResolution(double resolution) override;
    double GetWidthPt(double scale) const override;
    double GetHeightPt(double scale) const override;

    virtual CCard& operator=(const CCard& other);
    // The title's bytes with their mark and NUL when shorter than the size;
    // otherwise the buffer stays as it was.
    virtual void GetTitle(char* buffer, int size) const;
    // Text that begins with the UTF-8 mark is UTF-8.
    virtual void SetTitle(const char* title);
    virtual bool IsHorizontal() const { return _horizontal; }
    virtual void SetHorizontal(bool horizontal) { _horizontal = horizontal; }
    virtual TFilterRects& GetFilterRects() { return _filterRects; }
    virtual TLayouts& GetLayouts() { return _layouts; }
    virtual void ShowEmptyArea(unsigned char show) { _showEmptyArea = show; }
    virtual void EnableFilterRects(unsigned char enable) { _filterRectsEnabled = enable; }
    virtual void EnableLayouts(unsigned char enable) { _layoutsEnabled = enable; }
    virtual unsigned char IsEnableFilterRects() const { return _filterRectsEnabled; }
    virtual unsigned char IsEnableLayouts() const { return _layoutsEnabled; }
    // Hooks around the two drawing passes; nothing here.
    virtual void StartFilterRects() {}
    virtual void StartLayouts() {}
    virtual void StopFilterRects() {}
    virtual void StopLayouts() {}
    // The topmost enabled child that holds the point (pixels at the card's
    // resolution and the scale), or null.
    virtual CLayoutElement* GetElementByPosition(int h, int v, double scale);
    // The child views the card layer opens, frees and invalidates for its
    // own views under their id, handed to every filter rectangle in order
    // (envelopes have none). CreateChildView answers the view of the last
    // filter rectangle, -1 without one.
    virtual int CreateChildView(CListener* listener, int key);
    virtual void DisposeChildView(int key);
    virtual void FreeChildView(int key);
    virtual void InvalidateChildView(int key, unsigned char dirty);
    // Every filter rectangle holds a view under the key (true without any).
    virtual bool ExistChildView(int key) const;
    // Dirty of every filter rectangle, then of every envelope.
    virtual void Dirty(unsigned char dirty);
    // The crop of the previews, on the filter rectangles' containers, then on
    // the envelopes' layout layers.
    virtual void SetCropPreview(unsigned char on);
    // What the card asks of its envelopes, whose class lives with the
    // colorations' layouts above this library: that class registers it once
    // for the process. Either call may be null; unregistered, envelopes are
    // left alone.
    struct TEnvelopeOps {
        void (*dirty)(CLayoutElement* envelope, unsigned char dirty) = nullptr;
        void (*cropPreview)(CLayoutElement* envelope, unsigned char on) = nullptr;
    };
    static void SetEnvelopeOps(const TEnvelopeOps& ops);
    // The filter rectangles of the container share the view (under the
    // key) of the first of them: the later ones follow its rendering of the
    // filter at the index.
    virtual void SyncroniceFilterRects(CPILayerFilterCTNR* filters, int32_t filterIndex, CListener* listener,
                                       int key);
    // Deletes every child; the card's own title, size and flags stay.
    virtual void Empty();
    virtual void ResetForLoad() { Empty(); }
    virtual void InitCard();
    virtual void DisposeCard();
    virtual void CopyCard(const CCard& other, bool keepIndexes);

    // A clone of the item (this card its parent) with the data index,
    // appended; null when the clone fails.
    CLayoutFilterRectItem* NewFilterRect(const CLayoutFilterRectItem& item, int32_t index);
    CLayoutElement* NewLayoutEnvelop(const CLayoutElement& item, int32_t index);
    // A new filter rectangle over the data, the filter container and the
    // index of the filter in it, appended.
    CLayoutFilterRectItem* NewFilterRect(void* data, CPILayerFilterCTNR* filters, int32_t filterIndex);
    // A null child is ignored; otherwise it leaves its list and is deleted.
    void DisposeFilterRect(CLayoutFilterRectItem* item);
    void DisposeLayoutEnvelop(CLayoutElement* item);
    unsigned char ShowsEmptyArea() const { return _showEmptyArea; }

private:
    // Runs one pass over the enabled children of a list.
    template <typename List, typename Each> static int16_t _pass(List& list, unsigned char show, Each each);

    NString _title;
    double _resolution = 72.0;
    bool _horizontal = false;
    TFilterRects _filterRects;
    TLayouts _layouts;
    unsigned char _showEmptyArea = 0;
    unsigned char _filterRectsEnabled = 1;
    unsigned char _layoutsEnabled = 1;
};
