/*
 * Keeps a popup's selection, pressed look and messages in step with the list of its dialog item,
 * and builds the zoom menu on top of the picture button. Selections by code go through _select,
 * which checks the position against the menu, while the user's choices arrive in Notify. Both
 * routes end in the virtual NotifyMenuMessage when something is to be announced. The popup's
 * message numbers are fields, so they can be changed for one object and are copied to its clones.
 */
#include "PopupPanes.h"

#include "ButtonPaneSupport.h"
#include "ItemADMSkin.h"
#include "UPopupMenu.h"
#include "qelADMList.h"

#include <cstring>

using namespace buttonpane;

namespace {

// The tracker action that Track shows as pressed; every other action shows as released.
constexpr int32 kButtonDown = 2;

// A field that does not hold the old number is left as it is, so an unknown old number changes
// nothing.
void rename(int64_t& field, int oldMessage, int newMessage)
{
    if (field == int64_t(oldMessage))
        field = newMessage;
}

bool isPreSelection(IADMNotifier notifier)
{
    return notifier && notifier->type && std::strcmp(notifier->type, kPreSelection) == 0;
}

} // namespace

// ---- popup ----

PopupPane::PopupPane(qelADMItemSuite& suite, IADMItem item, int64_t initialIndex, void* userData)
    : ItemADMPane(suite, item, userData), mInitialIndex(initialIndex), mNeedsInit(initialIndex > 0)
{
}

bool PopupPane::_select(int64_t position)
{
    // Tested against the current menu: with three entries 0 to 2 pass, and an empty menu refuses
    // even 0. A refused position does not enable the item either.
    if (position < 0 || position >= CountPopup(Suite(), GetItemRef()))
        return false;
    SelectItemPopup(Suite(), GetItemRef(), int(position));
    Suite().Enable(GetItemRef(), true);
    return true;
}

int PopupPane::Init()
{
    // Draw and Notify come here only if the initial index was above 0, and the menu must be filled
    // by then.
    _select(mInitialIndex);
    // Cleared even when the entry was refused, so a bad initial index is not tried again.
    mNeedsInit = false;
    return 0;
}

void PopupPane::Draw(IADMDrawer drawer)
{
    if (mNeedsInit)
        Init();
    if (!Visible())
        return;
    WithSkinMatrix(drawer, [&] {
        if (!Suite().IsEnabled(GetItemRef()))
            ItemADMSkin::DrawPopupDisable(*this, drawer);
        else if (mPressed)
            ItemADMSkin::DrawPopupDown(*this, drawer);
        else
            ItemADMSkin::DrawPopupUp(*this, drawer);
    });
}

bool PopupPane::Track(IADMTracker tracker)
{
    // Reported as handled without reaching DefaultTrack, which keeps the menu of a disabled popup
    // shut.
    if (!Suite().IsEnabled(GetItemRef()))
        return true;
    const bool down = tracker && tracker->action == kButtonDown;
    // Redraws only when the pressed state changes, not at every tracking event.
    if (down != mPressed) {
        mPressed = down;
        Suite().Invalidate(GetItemRef());
    }
    return Suite().DefaultTrack(GetItemRef(), tracker) != 0;
}

void PopupPane::Notify(IADMNotifier notifier)
{
    if (mNeedsInit && isPreSelection(notifier))
        Init();
    if (IsUserChange(notifier)) {
        qelADMList* list = Suite().GetList(GetItemRef());
        qelADMEntry* entry = list ? list->GetActiveEntry() : nullptr;
        if (entry)
            NotifyMenuMessage(entry->GetIndex());
    }
    Suite().Activate(GetItemRef(), false);
}

void PopupPane::NotifyMenuMessage(int position)
{
    int32_t chosen = position;
    Announce(mMsgSelectAndAnnounce, &chosen);
}

void PopupPane::ListenToMessage(int32_t message, void* data)
{
    if (!data)
        return;
    const int64_t id = message;
    if (id != mMsgSelect && id != mMsgSelectAndAnnounce)
        return;
    const int32_t position = *static_cast<const int32_t*>(data);
    // A refused position ends here, so listeners are not told of a choice that was not made.
    if (!_select(position))
        return;
    if (id == mMsgSelectAndAnnounce)
        NotifyMenuMessage(position);
}

void PopupPane::ChangeMessage(int oldMessage, int newMessage)
{
    // The first field is both listened for and announced under, so renaming it changes both
    // directions.
    rename(mMsgSelectAndAnnounce, oldMessage, newMessage);
    rename(mMsgSelect, oldMessage, newMessage);
}

ItemPane* PopupPane::Clone()
{
    IADMItem copy = CloneADM();
    if (!copy)
        return nullptr;
    auto* pane = new PopupPane(Suite(), copy, mInitialIndex, GetUserData());
    // Brings over the menu and any renamed messages, which the constructor does not take.
    pane->Copy(this);
    return pane;
}

void PopupPane::Copy(PopupPane* source)
{
    CopyPopup(Suite(), GetItemRef(), source->GetItemRef());
    mMsgSelectAndAnnounce = source->mMsgSelectAndAnnounce;
    mMsgSelect = source->mMsgSelect;
    mInitialIndex = source->mInitialIndex;
}

// ---- zoom popup ----

PopupZoomPane::PopupZoomPane(qelADMItemSuite& suite, IADMItem item, long normalID, long pressedID,
                             long disabledID, void* userData)
    : PictureMenuButtonPane(suite, item, normalID, pressedID, disabledID, userData, true, true),
      CCommander(ItemPane::MemoryController())
{
    FillMenu();
}

int32_t PopupZoomPane::ZoomMessage(int position)
{
    // Indexed by menu position, so it must keep the order of FillMenu. Position 3 is the separator
    // and gives 0; position 4 gives 18005.
    static constexpr int32_t messages[] = {18002, 18003, 18004, 0, 18005, 18006};
    return position >= 0 && position < 6 ? messages[position] : 0;
}

void PopupZoomPane::FillMenu()
{
    if (!GetItemRef())
        return;
    // The constructor of a clone fills its menu too; emptying first keeps entries already on the
    // copied item from appearing twice.
    EmptyPopup(Suite(), GetItemRef());
    AddStrResItemPopup(Suite(), GetItemRef(), 17120, -1);
    AddStrResItemPopup(Suite(), GetItemRef(), 17121, -1);
    AddStrResItemPopup(Suite(), GetItemRef(), 17122, -1);
    AddSeparatorPopup(Suite(), GetItemRef(), -1);
    AddStrResItemPopup(Suite(), GetItemRef(), 17123, -1);
    AddStrResItemPopup(Suite(), GetItemRef(), 17124, -1);
}

void PopupZoomPane::NotifyMenuMessage(int position)
{
    // Replaces the index announcement of the base class; the message number itself says what was
    // chosen.
    if (const int32_t message = ZoomMessage(position))
        Announce(message, nullptr);
}

bool PopupZoomPane::ObeyCommand(int32_t, void*)
{
    return false;
}

ItemPane* PopupZoomPane::Clone()
{
    IADMItem copy = CloneADM();
    if (!copy)
        return nullptr;
    long normal = 0, pressed = 0, disabled = 0;
    GetPictID(&normal, &pressed, &disabled);
    auto* pane = new PopupZoomPane(Suite(), copy, normal, pressed, disabled, GetUserData());
    pane->Copy(this);
    return pane;
}
