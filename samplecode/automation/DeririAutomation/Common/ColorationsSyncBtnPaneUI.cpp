/*
 * Keeps the library group and the current coloration that arrive as messages and derives from them
 * what the sync button allows. Either message stores its pointer and calls UpdateActivation, so
 * they may come in any order. A chosen menu entry goes out again as a broadcast.
 */
#include "ColorationsSyncBtnPaneUI.h"

#include "ColorationsPanelMessages.h"
#include "ColorationsPanelParams.h"

#include "UPopupMenu.h"


namespace msg = colorationspanels;

ColorationsSyncBtnPane::ColorationsSyncBtnPane(qelADMItemSuite& suite, IADMItem item, int normalID, int pressedID,
                                               int disabledID, void* userData, bool enabled)
    : PictureMenuButtonPane(suite, item, normalID, pressedID, disabledID, userData, enabled, false),
      _enabledAtStart(enabled)
{
    FillMenu();
}

ColorationsSyncBtnPane::~ColorationsSyncBtnPane() = default;

// Applies the state again after the base class's Init. Since _enable also updates _enabledAtStart,
// a change that came before this call is kept rather than replaced by the constructor's value.
int ColorationsSyncBtnPane::Init()
{
    const int code = PictureMenuButtonPane::Init();
    if (GetItemRef())
        Suite().Enable(GetItemRef(), _enabledAtStart);
    return code;
}

void ColorationsSyncBtnPane::FillMenu()
{
    if (!GetItemRef())
        return;
    EmptyPopup(Suite(), GetItemRef());
    AddStrResItemPopup(Suite(), GetItemRef(), int(kStrByName), -1);
    AddStrResItemPopup(Suite(), GetItemRef(), int(kStrByColor), -1);
}

bool ColorationsSyncBtnPane::EntryEnabled(int index)
{
    return MenuEntryEnabled(*this, index);
}

void ColorationsSyncBtnPane::_enable(bool on)
{
    _enabledAtStart = on;
    if (GetItemRef())
        Suite().Enable(GetItemRef(), on);
}

void ColorationsSyncBtnPane::UpdateActivation()
{
    // A group without a lookup counts as showing a library; a null group never does, and the
    // lookup is not called for it.
    const bool shows = _group && (!_showsLibrary || _showsLibrary(_group));
    if (!shows) {
        _enable(false);
        return;
    }
    _enable(true);
    for (int index : {0, 1})
        EnableMenuEntry(*this, index, _current != nullptr);
}

void ColorationsSyncBtnPane::NotifyMenuMessage(int index)
{
    int32_t kind = index;
    // The listeners get the address of a local variable, so they must read the index during the
    // broadcast and not keep the pointer.
    BroadcastMessage(msg::kMsgSynchronize, &kind);
}

void ColorationsSyncBtnPane::ListenToMessage(int32_t message, void* data)
{
    switch (message) {
    case msg::kMsgActiveLibraryView:
        _group = data;
        UpdateActivation();
        return;
    case msg::kMsgCurrentColoration:
        _current = static_cast<NColoration*>(data);
        UpdateActivation();
        return;
    default:
        PictureMenuButtonPane::ListenToMessage(message, data);
    }
}
