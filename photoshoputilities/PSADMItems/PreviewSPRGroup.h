#pragma once

// PreviewSPRGroup: the preview group the image plug-ins' main dialogs build
// their previews from: a PreviewPane with its two scroll bars, zoom field,
// horizontal and vertical rules and the rules' origin box, made over items
// the dialog resource places, owned, wired once (the zoom field and the
// bars speak to the preview and it to them; both rules hear the preview)
// and moved, sized and shown as one pane.
//
// Layout, in dialog pixels: growing by (dx, dy) grows the preview by both,
// the horizontal bar and rule by dx, the vertical bar and rule by dy; the
// horizontal bar and the zoom field move down by dy and the vertical bar
// right by dx. Moving moves the preview to the point and the rest by the
// preview's actual displacement. The rules' extents (height of the
// horizontal rule and width of the vertical one, each less one pixel) are
// measured at construction; hiding the rules moves the preview up and left
// by them and grows it by as much, showing them undoes that. The rules
// count as shown when the horizontal rule's item is visible at construction,
// and showing or hiding them twice moves nothing.
//
// Linked with qel_psadmitems.

#include "ItemPane.h"
#include "ADMHandles.h"
#include "qelADMItem.h"
#include "qelTypes.h"

class CPILayerFilterCTNR;
class CPIPreviewComponentCTNR;
class CStDraw;
class EditTextZoomPane;
class PreviewPane;
class RuleHPane;
class RuleVPane;
class RulesOriginPane;
class ScrollBarHPane;
class ScrollBarVPane;

class PreviewSPRGroup : public ItemPane {
public:
    // The seven items, then the preview's layer rectangle, layer map, layer
    // mode and profile name, the document's width, height (pixels) and
    // resolution (pixels per inch), its channel map, the draw, the rules'
    // measure units and the two containers.
    PreviewSPRGroup(qelADMItemSuite& items, IADMItem preview, IADMItem scrollH, IADMItem scrollV,
                    IADMItem zoomEdit, IADMItem ruleH, IADMItem ruleV, IADMItem origin,
                    qelTypes::VRect layerRect, qelTypes::TChannelMap* layerMap, int layerMode,
                    const char* profileName, double documentWidth, double documentHeight, double resolution,
                    qelTypes::TChannelMap* documentMap, CStDraw* draw, short units, CPILayerFilterCTNR* filters,
                    CPIPreviewComponentCTNR* components);
    ~PreviewSPRGroup() override;
    PreviewSPRGroup(const PreviewSPRGroup&) = delete;
    PreviewSPRGroup& operator=(const PreviewSPRGroup&) = delete;

    ItemPane* Clone() override;
    void GetBounds(Rect* bounds) override;
    void DoOffset(int dx, int dy) override;
    void DoInflate(int dx, int dy) override;
    void DoMove(int x, int y) override;
    void DoSize(int width, int height) override;
    void DoShow(unsigned char show) override;
    void DoHide() override;
    bool Visible() override { return _visible; }
    virtual void DoShowRules(unsigned char show);
    virtual void DoHideRules();
    virtual PreviewPane* GetPreviewPane() { return _preview; }

    ScrollBarHPane* ScrollH() const { return _scrollH; }
    ScrollBarVPane* ScrollV() const { return _scrollV; }
    EditTextZoomPane* ZoomEdit() const { return _zoom; }
    RuleHPane* RuleH() const { return _ruleH; }
    RuleVPane* RuleV() const { return _ruleV; }
    RulesOriginPane* Origin() const { return _origin; }
    int32_t RuleHeight() const { return _ruleHeight; }
    int32_t RuleWidth() const { return _ruleWidth; }
    bool RulesShown() const { return _rulesShown; }

protected:
    // The displacement of the preview's top-left corner that moving it to
    // (x, y) made.
    Point MovePreview(int x, int y);
    // Every pane but the preview moved by (dx, dy).
    void OffsetControls(int dx, int dy);

private:
    template <class F> void _each(F f);

    qelADMItemSuite& _items;
    PreviewPane* _preview = nullptr;
    ScrollBarHPane* _scrollH = nullptr;
    ScrollBarVPane* _scrollV = nullptr;
    EditTextZoomPane* _zoom = nullptr;
    RuleHPane* _ruleH = nullptr;
    RuleVPane* _ruleV = nullptr;
    RulesOriginPane* _origin = nullptr;
    short _units;
    int32_t _ruleHeight = 0;
    int32_t _ruleWidth = 0;
    bool _visible = true;
    bool _rulesShown = true;
};
