#pragma once

// LumetraToolBarGroup: the six tool buttons of the simulation dialog, in one
// column sharing their borders (items 40, 41, 42, 43, 48, 49), and the
// choice of which preview components act on the two previews. Tools: the
// grid transform tools arrow, move, rotate and scale (17500 to 17503, keys
// A, V, R, S; mode 0), the rule (17504, key I; mode 1) and the eyedropper
// (17505, key E; mode 2). While a new panel is drawn (17218 until 17219)
// only the grid creator acts; ending the creation restores the components
// of the current mode, and choosing a tool meanwhile abandons the new panel
// (17219 with no data, for the panel list).
//
// Enabling a component is its own container's EnableComponent; "redraw for"
// a component invalidates every view of its layer filter. A component
// without a container or a filter is passed over.
//
// The keys (either case, no modifier) are broadcast with the group's
// listening on, so the group, its buttons and the grid components react as
// to a click; this is the one broadcast of the dialog that does so.

#include "CCommander.h"
#include "GroupPane.h"
#include "LumetraButtonDesc.h"
#include "LumetraMessages.h"

#include <array>
#include <cstdint>
#include <memory>

class CPIPreviewComponent;
class PictureRadioButtonPane;

struct TLumetraToolComponents {
    CPIPreviewComponent* grid = nullptr;
    CPIPreviewComponent* textureGrid = nullptr;
    CPIPreviewComponent* rule = nullptr;
    CPIPreviewComponent* creator = nullptr;
    CPIPreviewComponent* selector = nullptr;
    CPIPreviewComponent* textureSelector = nullptr;
    CPIPreviewComponent* eyedropper = nullptr;
};

class LumetraToolBarGroup : public GroupPane, public CCommander {
public:
    static constexpr int32_t kMsgArrow = lumetramsg::kToolArrow, kMsgMove = lumetramsg::kToolMove,
                             kMsgRotate = lumetramsg::kToolRotate, kMsgScale = lumetramsg::kToolScale,
                             kMsgRule = lumetramsg::kToolRule, kMsgEyedropper = lumetramsg::kToolEyedropper;
    static constexpr int32_t kMsgNewPanel = lumetramsg::kNewPanel, kMsgLinesDrawn = lumetramsg::kPanelLines;

    LumetraToolBarGroup(qelADMItemSuite& items, BaseADMDialog* dialog, const std::array<TLumetraButtonDesc, 6>& buttons,
                        const TLumetraToolComponents& components);
    ~LumetraToolBarGroup() override;

    virtual void StartCreateTool();
    virtual void EndCreateTool();
    virtual void SelectTransformTool(int32_t message);
    virtual void SelectRuleTool();
    virtual void SelectEyedropperTool();
    bool ObeyCommand(int32_t command, void* parameter) override;
    void ListenToMessage(int32_t message, void* data) override;

    int64_t ToolMode() const { return _mode; }
    bool Creating() const { return _creating != 0; }
    PictureRadioButtonPane* Button(int index) { return _buttons[size_t(index)].get(); }

private:
    void _endCreationFirst();
    void _switchOn(int index);
    void _enable(CPIPreviewComponent* component, bool enable);
    void _redraw(CPIPreviewComponent* component);

    TLumetraToolComponents _c;
    int64_t _mode = 0;
    uint8_t _creating = 0;
    std::array<std::unique_ptr<PictureRadioButtonPane>, 6> _buttons;
};
