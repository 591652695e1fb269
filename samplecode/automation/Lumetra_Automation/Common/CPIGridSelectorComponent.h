#pragma once

// The panel selectors of the simulation previews: each outlines the grids
// of the visible panels other than the current one in the light colour
// (two thirds of the way to white) and, on a click, makes current the
// first visible panel whose grid holds the click. A click inside the
// current panel's grid is left to the grid component below (not handled);
// a click on no grid clears the current panel. The report is the change
// message (default 18053) with a pointer to the new panel's position in the
// simulation data (signed 32-bit; -1 for none), sent with the selector's
// own listening off.
//
// CPIGridSelectorComponent works on the panels' deformation grids (image
// pixels of the model) and reports only when the current panel changed.
// CPIGridTextureSelectorComponent works on their texture grids, each turned
// by its panel's angle about its top-left corner and drawn and tested at
// the current panel's texture resolution (72 without a current panel); it
// reports after every search.
//
// Messages: 17213 the current panel (then every view invalidated dirty),
// 18042 the colour (ADMRGBColor*).

#include "CPIPreviewComponent.h"
#include "IADM.h"

#include <cstdint>

class CLumetraData;
class CLumetraPanel;

class CPIPanelSelectorComponent : public CPIPreviewComponent {
public:
    explicit CPIPanelSelectorComponent(CMemoryController* controller);
    ~CPIPanelSelectorComponent() override;

    int32_t Track(const VRect* area, double scale, int view, unsigned char* passOn, unsigned char* cursor,
                  void* tracker, void* item, void* data) override;
    void ListenToMessage(int32_t message, void* data) override;
    virtual void ChangeMessage(int32_t oldId, int32_t newId);

    void InitGridComponent();
    void DisposeGridComponent() {}
    void SetContainer(CLumetraData* data) { _data = data; }
    CLumetraData* GetContainer() const { return _data; }
    void SetColor(const ADMRGBColor& colour) { _colour = colour; }
    ADMRGBColor GetColor() const { return _colour; }
    CLumetraPanel* GetCurrentPanel() const { return _current; }

protected:
    // Whether the click (image pixels) lies in the current panel's grid,
    // and in another panel's grid as the reference resolution sees it.
    virtual bool _inCurrent(CLumetraPanel& panel, qelTypes::FPoint click) = 0;
    virtual bool _inOther(CLumetraPanel& panel, qelTypes::FPoint click, double reference) = 0;
    virtual bool _reportAlways() const = 0;
    double _referenceResolution() const;

    CLumetraData* _data = nullptr;
    CLumetraPanel* _current = nullptr;
    ADMRGBColor _colour{65535, 65535, 65535};
    int32_t _clickV = 0, _clickH = 0;
    uint8_t _tracking = 0;
    int64_t _changeMessage = 18053;
};

class CPIGridSelectorComponent : public CPIPanelSelectorComponent {
public:
    explicit CPIGridSelectorComponent(CMemoryController* controller) : CPIPanelSelectorComponent(controller)
    {
    }
    int16_t Draw(const VRect* area, double scale, int view, void* drawer, void* item, void* data) override;

protected:
    bool _inCurrent(CLumetraPanel& panel, qelTypes::FPoint click) override;
    bool _inOther(CLumetraPanel& panel, qelTypes::FPoint click, double reference) override;
    bool _reportAlways() const override { return false; }
};

class CPIGridTextureSelectorComponent : public CPIPanelSelectorComponent {
public:
    explicit CPIGridTextureSelectorComponent(CMemoryController* controller)
        : CPIPanelSelectorComponent(controller)
    {
    }
    int16_t Draw(const VRect* area, double scale, int view, void* drawer, void* item, void* data) override;

protected:
    bool _inCurrent(CLumetraPanel& panel, qelTypes::FPoint click) override;
    bool _inOther(CLumetraPanel& panel, qelTypes::FPoint click, double reference) override;
    bool _reportAlways() const override { return true; }
};
