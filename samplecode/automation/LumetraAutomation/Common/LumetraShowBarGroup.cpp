/*
 * Turns a click on one of three stacked buttons, or Command-Y, into a display-mode message for the
 * layers. The group listens to its buttons and they to it. Both inputs end in _choose, which
 * switches the radio state, stores the mode and announces the layer message at the same index.
 */
#include "LumetraShowBarGroup.h"

#include "PictureRadioButtonPane.h"

namespace {

constexpr int32_t kLayerMessages[3] = {lumetramsg::kShowChecker, lumetramsg::kShowFill,
                                       lumetramsg::kShowFillHiQuality};
constexpr uint16_t kCommandModifier = 0x40;

} // namespace

LumetraShowBarGroup::LumetraShowBarGroup(qelADMItemSuite& items, BaseADMDialog* dialog,
                                         const std::array<TLumetraButtonDesc, 3>& buttons)
    : GroupPane(items, dialog), CCommander(ItemPane::MemoryController())
{
    for (size_t i = 0; i < 3; ++i) {
        const TLumetraButtonDesc& d = buttons[i];
        _buttons[i] = std::make_unique<PictureRadioButtonPane>(items, d.item, int32_t(d.normal), int32_t(d.pressed),
                                                               int32_t(d.disabled), nullptr, i == 0, true, false);
        AddItem(_buttons[i].get());
        // Relies on the three mode messages being consecutive, as the range test in
        // ListenToMessage does.
        _buttons[i]->ChangeMessage(PictureRadioButtonPane::kMsgRadio, kMsgMode0 + int32_t(i));
        _buttons[i]->AddListener(this);
        AddListener(_buttons[i].get());
    }
    LumetraStackButtons(_buttons);
}

LumetraShowBarGroup::~LumetraShowBarGroup()
{
    // The base pane outlives `_buttons`, so its plain pointers are taken out before the buttons
    // are deleted.
    for (auto& button : _buttons)
        RemoveItem(button.get());
}

void LumetraShowBarGroup::_choose(int mode)
{
    LumetraSwitchRadio(_buttons, size_t(mode));
    _mode = mode;
    Announce(kLayerMessages[mode], nullptr);
}

void LumetraShowBarGroup::ListenToMessage(int32_t message, void* data)
{
    if (message >= kMsgMode0 && message <= kMsgMode2)
        _choose(int(message - kMsgMode0));
    else if (message == kMsgOffset || message == kMsgInflate)
        ItemPane::ListenToMessage(message, data);
}

bool LumetraShowBarGroup::ObeyCommand(int32_t command, void*)
{
    const uint16_t key = CommandKey(command);
    if ((key != 'y' && key != 'Y') || !(CommandModifiers(command) & kCommandModifier))
        return false;
    // From mode 2 this gives (2 + 1) % 3 = 0.
    _choose(int((_mode + 1) % 3));
    return true;
}
