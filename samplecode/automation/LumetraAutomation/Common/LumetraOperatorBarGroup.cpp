/*
 * Runs the four row and column operations on the current panel's grids from picture buttons placed
 * around two fixed ones. A push arrives as a message in ListenToMessage and goes to Operate, which
 * saves an undo state, changes the model grid and the image area grid together, and announces the
 * result.
 */
#include "LumetraOperatorBarGroup.h"

#include "CFGridSelection.h"
#include "CLumetraPanel.h"
#include "PushButtonPanes.h"

#include <cmath>

namespace {

constexpr int32_t kMsgCurrentPanel = lumetramsg::kCurrentPanel;
constexpr int32_t kMsgPanelChanged = lumetramsg::kPanelChanged;
constexpr int32_t kMsgRedrawViews = lumetramsg::kRedrawViews;

int Round(double v)
{
    // Halves round away from zero: 13.5 gives 14 and -13.5 gives -14.
    return int(std::lround(v));
}

bool Apply(CFGridSelection& grid, int32_t message)
{
    switch (message) {
    case LumetraOperatorBarGroup::kMsgMultiplyColumns:
        return grid.MultiplyColumns();
    case LumetraOperatorBarGroup::kMsgDivideColumns:
        return grid.DivideColumns();
    case LumetraOperatorBarGroup::kMsgMultiplyRows:
        return grid.MultiplyRows();
    // Any other message would divide rows, so callers must pass one of the four commands;
    // ListenToMessage filters for that.
    default:
        return grid.DivideRows();
    }
}

} // namespace

LumetraOperatorBarGroup::LumetraOperatorBarGroup(qelADMItemSuite& items, BaseADMDialog* dialog,
                                                 const std::array<TLumetraButtonDesc, 6>& buttons)
    : GroupPane(items, dialog)
{
    for (size_t i = 0; i < 6; ++i) {
        const TLumetraButtonDesc& d = buttons[i];
        _buttons[i] = std::make_unique<PicturePushButtonPane>(items, d.item, d.normal, d.pressed, d.disabled);
        AddItem(_buttons[i].get());
    }
    for (int i = 0; i < 4; ++i) {
        // Button i sends kMsgMultiplyColumns + i, so the four command numbers must stay
        // consecutive and in button order. Buttons 4 and 5 keep their message and are not listened
        // to.
        _buttons[size_t(i)]->ChangeMessage(int(PicturePushButtonPane::kMsgPush), kMsgMultiplyColumns + i);
        _buttons[size_t(i)]->AddListener(this);
    }
    // Needs all six buttons, since the first four are placed from the bounds of the last two.
    _place();
}

LumetraOperatorBarGroup::~LumetraOperatorBarGroup()
{
    // The group lets go of each button before the unique_ptr members delete them.
    for (auto& button : _buttons)
        RemoveItem(button.get());
}

void LumetraOperatorBarGroup::_place()
{
    const double sx = GlobalsADMItem::ScaleX(), sy = GlobalsADMItem::ScaleY();
    auto centre = [](const Rect& r) { return std::pair<int, int>{r.left + (r.right - r.left) / 2, r.top + (r.bottom - r.top) / 2}; };
    auto centreAt = [](PicturePushButtonPane& b, int h, int v) {
        // DoMove takes the top left corner, so half the button's size is subtracted: a button 20
        // wide centred on 100 moves to 90.
        Rect r{};
        b.GetBounds(&r);
        b.DoMove(h - (r.right - r.left) / 2, v - (r.bottom - r.top) / 2);
    };
    Rect columns{}, rows{};
    _buttons[4]->GetBounds(&columns);
    _buttons[5]->GetBounds(&rows);
    auto [ch, cv] = centre(columns);
    ch += Round(sy);
    // Multiply and divide sit 9 scaled units either side of the centre: at a scale of 1.5 that is
    // Round(13.5) = 14 pixels.
    centreAt(*_buttons[0], ch - Round(9 * sx), cv);
    centreAt(*_buttons[1], ch + Round(9 * sx), cv);
    auto [rh, rv] = centre(rows);
    rv -= 4 * Round(sx);
    centreAt(*_buttons[2], rh, rv - Round(9 * sy));
    centreAt(*_buttons[3], rh, rv + Round(9 * sy));
}

bool LumetraOperatorBarGroup::Operate(int32_t message)
{
    if (!_panel || !_panel->GetGrid() || !_panel->GetImageAreaGrid())
        return false;
    // The undo state must be saved before either grid changes; if saving fails, nothing is
    // touched.
    if (_panel->SaveState(1) != 0)
        return false;
    // Both grids change or neither: a grid that refuses after the other
    // accepted would leave their rows or columns apart with no undo.
    const CFGridSelection model(*_panel->GetGrid()), texture(*_panel->GetImageAreaGrid());
    if (!Apply(*_panel->GetGrid(), message) || !Apply(*_panel->GetImageAreaGrid(), message)) {
        _panel->SetGrid(model);
        _panel->SetImageAreaGrid(texture);
        // Drops the state saved above, so a refused operation leaves no undo step behind.
        _panel->RemoveState();
        return false;
    }
    Announce(kMsgPanelChanged, _panel);
    uint8_t all = 1;
    Announce(kMsgRedrawViews, &all);
    return true;
}

void LumetraOperatorBarGroup::ListenToMessage(int32_t message, void* data)
{
    switch (message) {
    case kMsgCurrentPanel:
        _panel = static_cast<CLumetraPanel*>(data);
        // Without a current panel the four buttons are disabled, matching the null check in
        // Operate.
        for (int i = 0; i < 4; ++i)
            Items().Enable(_buttons[size_t(i)]->GetItemRef(), _panel != nullptr);
        break;
    case kMsgMultiplyColumns:
    case kMsgDivideColumns:
    case kMsgMultiplyRows:
    case kMsgDivideRows:
        Operate(message);
        break;
    case kMsgOffset:
    case kMsgInflate:
        // Passed to ItemPane directly, bypassing GroupPane's own handling; messages not listed
        // here stop at this group.
        ItemPane::ListenToMessage(message, data);
        break;
    default:
        break;
    }
}
