/*
 * Runs two button panes whose menu lives in the dialog item's own list, so the panes keep only
 * drawing state, start-up state and message numbers. The constructors store the wanted enabled
 * state and Init applies it later, at the first draw if nothing has run it sooner. Tracking goes
 * through a shared helper, and a user change is turned into the index of the list's active entry.
 * That index goes to the virtual NotifyMenuMessage, so a subclass can announce something else
 * without touching the notification code.
 */
#include "MenuButtonPanes.h"

#include "ButtonPaneSupport.h"
#include "GlobalsADMItem.h"
#include "UPopupMenu.h"
#include "qelADMDrawer.h"
#include "qelADMList.h"

using namespace buttonpane;

namespace {

// The index of the item's active menu entry, or -1 when none is active.
int activeIndex(const BaseADMItem& pane)
{
    qelADMList* list = pane.Suite().GetList(pane.GetItemRef());
    // An item without a list counts as one with no active entry, so callers have one value, -1, to
    // test for.
    qelADMEntry* entry = list ? list->GetActiveEntry() : nullptr;
    return entry ? entry->GetIndex() : -1;
}

} // namespace

// ---- picture menu button ----

PictureMenuButtonPane::PictureMenuButtonPane(qelADMItemSuite& suite, IADMItem item, long normalID,
                                             long pressedID, long disabledID, void* userData, bool enabled,
                                             bool frame)
    : ItemADMPane(suite, item, userData), mEnabledAtInit(enabled), mFrame(frame), mNormalID(normalID),
      mPressedID(pressedID), mDisabledID(disabledID)
{
    if (item)
        suite.SetMask(item, -1);
}

int PictureMenuButtonPane::Init()
{
    // Cleared before Enable, so a draw or notice arriving during that call would not start Init
    // again.
    mNeedsInit = false;
    Suite().Enable(GetItemRef(), mEnabledAtInit);
    return 0;
}

void PictureMenuButtonPane::Draw(IADMDrawer drawer)
{
    if (mNeedsInit)
        Init();
    if (!Visible())
        return;
    // Disabled wins over pressed: a button disabled while mPressed is still true shows the
    // disabled picture.
    const long picture = !Suite().IsEnabled(GetItemRef()) ? mDisabledID : mPressed ? mPressedID : mNormalID;
    WithSkinMatrix(drawer, [&] {
        qelADMDrawerSuite5 d;
        // The picture sits one unit in from the top left corner. ADMPoint takes the vertical value
        // first, hence top before left.
        const ADMRect local = LocalRect(*this);
        d.DrawRecoloredResPicture(drawer, Suite().GetPluginRef(GetItemRef()), int32(picture),
                                  ADMPoint{short(local.top + 1), short(local.left + 1)}, 0);
        // Drawn after the picture so that the frame lies on top of it.
        if (mFrame)
            DrawFrame(*this, drawer);
    });
}

bool PictureMenuButtonPane::Track(IADMTracker tracker)
{
    // The helper gets mPressed itself to work on; Draw picks the picture from that field.
    return TrackPressed(*this, tracker, mPressed);
}

void PictureMenuButtonPane::Notify(IADMNotifier notifier)
{
    PreSelection(*this, notifier, mNeedsInit);
    if (IsUserChange(notifier)) {
        const int index = activeIndex(*this);
        // Index 0 is a real entry, so only the -1 of activeIndex is held back.
        if (index >= 0)
            NotifyMenuMessage(index);
    }
}

void PictureMenuButtonPane::NotifyMenuMessage(int index)
{
    // The data handed out is the address of this local, so a listener that wants the index later
    // must copy it before Announce returns.
    int32_t chosen = index;
    Announce(kMsgChoice, &chosen);
}

void PictureMenuButtonPane::GetPictID(long* normalID, long* pressedID, long* disabledID)
{
    *normalID = mNormalID;
    *pressedID = mPressedID;
    *disabledID = mDisabledID;
}

void PictureMenuButtonPane::SetPictures(long normalID, long pressedID, long disabledID)
{
    mNormalID = normalID;
    mPressedID = pressedID;
    mDisabledID = disabledID;
    // The new ids take effect at the next draw, so one is asked for here. A pane without an item
    // just stores them.
    if (GetItemRef())
        Suite().Invalidate(GetItemRef());
}

void PictureMenuButtonPane::SetMenuID(int menuID)
{
    // Only the menu change depends on the list; the item is enabled below either way.
    if (qelADMList* list = Suite().GetList(GetItemRef()))
        qelADMListSuite().SetMenuID(list, menuID);
    Suite().Enable(GetItemRef(), true);
}

void PictureMenuButtonPane::SetMenuStrRangeID(int first, int last)
{
    // Emptying first makes a repeated call replace the strings instead of adding to them.
    EmptyPopup(Suite(), GetItemRef());
    if (first != 0 || last != 0)
        AddStrRangeItemPopup(Suite(), GetItemRef(), first, last, -1);
}

void PictureMenuButtonPane::ListenToMessage(int32_t message, void* data)
{
    // Widened to the type of the message fields. The fields are compared, not the constants, so an
    // object can answer to other numbers, and Copy carries those to a clone.
    const int64_t id = message;
    // Data must point to a 32-bit int. Without data, even these two messages go on to the base
    // class.
    if (id == mMsgSetMenu && data) {
        SetMenuID(*static_cast<const int32_t*>(data));
    } else if (id == mMsgSetMenuStrings && data) {
        int first = 0, last = 0;
        UnpackMenuStrID(*static_cast<const int32_t*>(data), &first, &last);
        SetMenuStrRangeID(first, last);
    } else {
        ItemADMPane::ListenToMessage(message, data);
    }
}

// Both ids must fit in 16 signed bits, or their upper bits are lost. For example 17120 and 17124
// (0x42E0 and 0x42E4) become 0x42E442E0. The mask on first matters for negative ids: -1 becomes
// 0xFFFF and leaves the half of last alone.
int32_t PictureMenuButtonPane::PackMenuStrID(int first, int last)
{
    return int32_t((uint32_t(last) << 16) | (uint32_t(first) & 0xFFFFu));
}

// Reverses PackMenuStrID. The int16_t cast gives the low half its sign back, so 0xFFFF reads as
// -1; the shift of the signed value does the same for the high half.
void PictureMenuButtonPane::UnpackMenuStrID(int32_t packed, int* first, int* last)
{
    *first = int16_t(packed & 0xFFFF);
    *last = packed >> 16;
}

ItemPane* PictureMenuButtonPane::Clone()
{
    IADMItem copy = CloneADM();
    if (!copy)
        return nullptr;
    // The clone starts with the enabled state the item has now, not the one this pane was made
    // with. Pressed state and the pending Init are not carried over, so the clone runs its own
    // Init.
    auto* pane = new PictureMenuButtonPane(Suite(), copy, mNormalID, mPressedID, mDisabledID, GetUserData(),
                                           Suite().IsEnabled(GetItemRef()), mFrame);
    // Needed for the message numbers, which the constructor does not take.
    pane->Copy(this);
    return pane;
}

void PictureMenuButtonPane::Copy(PictureMenuButtonPane* source)
{
    source->GetPictID(&mNormalID, &mPressedID, &mDisabledID);
    mFrame = source->mFrame;
    mMsgSetMenu = source->mMsgSetMenu;
    mMsgSetMenuStrings = source->mMsgSetMenuStrings;
}

// ---- arrow menu button ----

ArrowMenuButtonPane::ArrowMenuButtonPane(qelADMItemSuite& suite, IADMItem item, void* userData, bool enabled,
                                         bool frame)
    : ItemADMPane(suite, item, userData), mEnabledAtInit(enabled), mFrame(frame)
{
    if (item)
        suite.SetMask(item, -1);
}

int ArrowMenuButtonPane::Init()
{
    mNeedsInit = false;
    Suite().Enable(GetItemRef(), mEnabledAtInit);
    return 0;
}

void ArrowMenuButtonPane::_drawArrow(IADMDrawer drawer, double alpha)
{
    auto* cr = static_cast<cairo_t*>(drawer->GetPortRef());
    const ADMRect l = LocalRect(*this);
    // For an item 21 wide and 20 high, w and h are both 20 and the centre is 10, 10. The glyph
    // then has its tip at 13, 10 and its back edge at x 7.5, from y 6 to 15.
    const double w = l.right - l.left - 1, h = l.bottom - l.top;
    const double cx = w / 2, cy = h / 2;
    // Brings the 16-bit colour part into cairo's range of 0 to 1. A red of 13107 gives 0.2, so the
    // glyph is drawn at grey 0.2 over a shadow of 0.8.
    const double c = GlobalsADMItem::ColorPart(29)->red / 65535.0;
    cairo_save(cr);
    // The shadow (grey 1 - c, no blur) one unit lower, then the glyph.
    for (int pass = 0; pass < 2; ++pass) {
        const double level = pass == 0 ? 1 - c : c;
        const double dy = pass == 0 ? 1 : 0;
        cairo_new_path(cr);
        cairo_move_to(cr, cx + 3, cy + dy);
        cairo_line_to(cr, cx - 2.5, cy - 4 + dy);
        cairo_line_to(cr, cx - 2.5, cy + 5 + dy);
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, level, level, level, alpha);
        cairo_fill(cr);
    }
    // Undoes the colour set above, so that the frame and later drawing on the same context are not
    // affected.
    cairo_restore(cr);
}

void ArrowMenuButtonPane::Draw(IADMDrawer drawer)
{
    if (mNeedsInit)
        Init();
    if (!Visible())
        return;
    // A disabled button keeps its shape and colours and is only drawn at half opacity.
    _drawArrow(drawer, Suite().IsEnabled(GetItemRef()) ? 1.0 : 0.5);
    if (mFrame)
        DrawFrame(*this, drawer);
}

bool ArrowMenuButtonPane::Track(IADMTracker tracker)
{
    return TrackPressed(*this, tracker, mPressed);
}

void ArrowMenuButtonPane::Notify(IADMNotifier notifier)
{
    // The first notification of whatever kind applies the stored enabled state, if no draw came
    // before it.
    if (mNeedsInit)
        Init();
    if (IsUserChange(notifier)) {
        const int index = activeIndex(*this);
        if (index >= 0)
            NotifyMenuMessage(index);
    }
}

void ArrowMenuButtonPane::NotifyMenuMessage(int index)
{
    int32_t chosen = index;
    Announce(kMsgChoice, &chosen);
}

ItemPane* ArrowMenuButtonPane::Clone()
{
    IADMItem copy = CloneADM();
    if (!copy)
        return nullptr;
    return new ArrowMenuButtonPane(Suite(), copy, GetUserData(), true, true);
}
