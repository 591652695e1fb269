/*
 * Runs the six tool buttons and enables the preview components that belong to the chosen tool.
 * Button messages and shortcut keys both end in ListenToMessage, which selects a tool and records
 * it in _mode: 0 for the four transform tools, 1 for the rule, 2 for the eyedropper. Drawing a new
 * panel is a temporary state on top of that; _mode survives it, so the tool's components can be
 * brought back afterwards.
 */
#include "LumetraToolBarGroup.h"

#include "CPILayerFilter.h"
#include "CPIPreviewComponent.h"
#include "CPIPreviewComponentCTNR.h"
#include "PictureRadioButtonPane.h"

#include <cctype>

namespace {

// The buttons' messages, their keys and their pictures' base ids.
constexpr int32_t kMessages[6] = {17500, 17501, 17502, 17503, 17504, 17505};
// Parallel to kMessages and to the button order: the same index must mean the same tool in all
// three.
constexpr char kKeys[6] = {'A', 'V', 'R', 'S', 'I', 'E'};

} // namespace

LumetraToolBarGroup::LumetraToolBarGroup(qelADMItemSuite& items, BaseADMDialog* dialog,
                                         const std::array<TLumetraButtonDesc, 6>& buttons,
                                         const TLumetraToolComponents& components)
    : GroupPane(items, dialog), CCommander(ItemPane::MemoryController()), _c(components)
{
    for (size_t i = 0; i < 6; ++i) {
        const TLumetraButtonDesc& d = buttons[i];
        _buttons[i] = std::make_unique<PictureRadioButtonPane>(items, d.item, int32_t(d.normal), int32_t(d.pressed),
                                                               int32_t(d.disabled), nullptr, i == 0, true, false);
        AddItem(_buttons[i].get());
        _buttons[i]->ChangeMessage(PictureRadioButtonPane::kMsgRadio, kMessages[i]);
        _buttons[i]->AddListener(this);
        // Group and button listen to each other, so a message broadcast for a shortcut reaches the
        // buttons as well.
        AddListener(_buttons[i].get());
    }
    // The group is its own listener too; without this a shortcut would reach the buttons but
    // select no tool.
    AddListener(this);
    LumetraStackButtons(_buttons);
}

LumetraToolBarGroup::~LumetraToolBarGroup()
{
    // Undoes the self-listening and takes the buttons out of the group while they still exist; the
    // unique_ptrs free them after this body.
    RemoveListener(this);
    for (auto& button : _buttons)
        RemoveItem(button.get());
}

// A component that is null or not in a container is passed over, so the callers needn't check.
void LumetraToolBarGroup::_enable(CPIPreviewComponent* component, bool enable)
{
    if (!component)
        return;
    if (auto* container = static_cast<CPIPreviewComponentCTNR*>(component->GetComponentContainer()))
        container->EnableComponent(component, enable ? 1 : 0);
}

void LumetraToolBarGroup::_redraw(CPIPreviewComponent* component)
{
    if (component && component->GetComponentContainer())
        if (CPILayerFilter* filter = component->GetLayerFilter())
            filter->InvalidateView(-1, 1);
}

void LumetraToolBarGroup::_switchOn(int index)
{
    LumetraSwitchRadio(_buttons, size_t(index));
}

// Only the creator stays enabled. _mode is left alone, since EndCreateTool reads it to know what
// to enable again.
void LumetraToolBarGroup::StartCreateTool()
{
    _enable(_c.creator, true);
    _creating = 1;
    for (CPIPreviewComponent* c : {_c.grid, _c.textureGrid, _c.rule, _c.selector, _c.textureSelector, _c.eyedropper})
        _enable(c, false);
    for (CPIPreviewComponent* c : {_c.grid, _c.textureGrid, _c.selector, _c.textureSelector, _c.rule, _c.eyedropper})
        _redraw(c);
}

void LumetraToolBarGroup::EndCreateTool()
{
    _enable(_c.creator, false);
    _creating = 0;
    if (_mode == 0) {
        for (CPIPreviewComponent* c : {_c.grid, _c.textureGrid, _c.selector, _c.textureSelector}) {
            _enable(c, true);
            _redraw(c);
        }
    } else {
        CPIPreviewComponent* c = _mode == 1 ? _c.rule : _c.eyedropper;
        _enable(c, true);
        _redraw(c);
    }
}

// Must run before the caller changes _mode: EndCreateTool first brings back the old tool's
// components, and the caller then disables those the new tool doesn't use.
void LumetraToolBarGroup::_endCreationFirst()
{
    if (!_creating)
        return;
    EndCreateTool();
    Announce(kMsgLinesDrawn, nullptr);
}

void LumetraToolBarGroup::SelectTransformTool(int32_t message)
{
    _endCreationFirst();
    _mode = 0;
    // Relies on the four transform messages being consecutive and in button order, so that the
    // difference is the button's index, 0 to 3.
    _switchOn(int(message - kMsgArrow));
    _enable(_c.rule, false);
    _enable(_c.eyedropper, false);
    for (CPIPreviewComponent* c : {_c.grid, _c.textureGrid, _c.selector, _c.textureSelector}) {
        _enable(c, true);
        _redraw(c);
    }
}

void LumetraToolBarGroup::SelectRuleTool()
{
    _endCreationFirst();
    _mode = 1;
    _switchOn(4);
    for (CPIPreviewComponent* c : {_c.grid, _c.textureGrid, _c.selector, _c.textureSelector, _c.eyedropper})
        _enable(c, false);
    _enable(_c.rule, true);
    for (CPIPreviewComponent* c : {_c.rule, _c.textureGrid, _c.textureSelector, _c.eyedropper})
        _redraw(c);
}

void LumetraToolBarGroup::SelectEyedropperTool()
{
    _endCreationFirst();
    _mode = 2;
    _switchOn(5);
    for (CPIPreviewComponent* c : {_c.grid, _c.textureGrid, _c.selector, _c.textureSelector, _c.rule})
        _enable(c, false);
    _enable(_c.eyedropper, true);
    for (CPIPreviewComponent* c : {_c.rule, _c.textureGrid, _c.textureSelector, _c.eyedropper})
        _redraw(c);
}

// Turns an unmodified key into its button's message, ignoring case: 'r' becomes 'R', index 2, and
// broadcasts 17502. False means the key isn't one of the six or came with a modifier.
bool LumetraToolBarGroup::ObeyCommand(int32_t command, void*)
{
    if (CommandModifiers(command) != 0)
        return false;
    const uint16_t key = CommandKey(command);
    // Keeps toupper to the ASCII range, so the cast to char can't turn a larger code into one of
    // the letters.
    if (key > 0x7F)
        return false;
    const char upper = char(std::toupper(int(key)));
    for (int i = 0; i < 6; ++i)
        if (upper == kKeys[i]) {
            // Listening stays on: the group hears its own shortcut.
            BroadcastMessage(kMessages[i], nullptr);
            return true;
        }
    return false;
}

void LumetraToolBarGroup::ListenToMessage(int32_t message, void* data)
{
    switch (message) {
    case kMsgNewPanel:
        StartCreateTool();
        break;
    case kMsgLinesDrawn:
        EndCreateTool();
        break;
    case kMsgArrow:
    case kMsgMove:
    case kMsgRotate:
    case kMsgScale:
        SelectTransformTool(message);
        break;
    case kMsgRule:
        SelectRuleTool();
        break;
    case kMsgEyedropper:
        SelectEyedropperTool();
        break;
    case kMsgOffset:
    case kMsgInflate:
        // Moves and growth go straight to ItemPane's handler; messages without a case here are
        // dropped.
        ItemPane::ListenToMessage(message, data);
        break;
    default:
        break;
    }
}
