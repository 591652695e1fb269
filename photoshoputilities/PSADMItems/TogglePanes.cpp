/*
 * Draws and runs a check box, a radio button, a disclosure triangle and an icon, each over one
 * dialog item. The two toggles share their drawing and message handling through drawToggle and
 * hearToggle, and their on or off state lives in the item. User changes arrive in Notify, which
 * announces them; the toggles also take orders from other panes in ListenToMessage. The triangle
 * keeps its direction itself. Clone copies the dialog item first, builds a pane over it and lets
 * Copy bring the message ids or settings.
 */
#include "TogglePanes.h"

#include "ButtonPaneSupport.h"
#include "GlobalsADMItem.h"
#include "ItemADMSkin.h"
#include "qelADMDrawer.h"

#include <cairo.h>

using namespace buttonpane;

namespace {

using Painter = void (*)(const BaseADMItem&, IADMDrawer);

// The drawing of both toggles: the skin painter of the state, the mark
// read from the item's value by the painter.
void drawToggle(ItemADMPane& pane, IADMDrawer drawer, bool pressed, Painter disabled, Painter down,
                Painter up)
{
    if (!pane.Visible())
        return;
    WithSkinMatrix(drawer, [&] {
        // Disabled wins over pressed, so a toggle disabled in the middle of a press is not drawn
        // as down.
        if (!pane.Suite().IsEnabled(pane.GetItemRef()))
            disabled(pane, drawer);
        else if (pressed)
            down(pane, drawer);
        else
            up(pane, drawer);
    });
}

// The set and check messages of both toggles; true when the message was one
// of them and the state is to be announced.
bool hearToggle(ItemADMPane& pane, int64_t setMessage, int64_t checkMessage, int32_t message, void* data,
                bool& announce)
{
    // Cleared first, so the caller finds false after every early return.
    announce = false;
    const int64_t id = message; // sign-extended, as the ids are kept
    if (id != setMessage && id != checkMessage)
        return false;
    // Without data the message counts as not handled, which lets callers read data again after a
    // true result.
    if (!data)
        return false;
    const bool state = *static_cast<const bool*>(data);
    // Two separate tests rather than an else: if renaming has given both messages the same id, the
    // state is still announced.
    if (id == setMessage)
        pane.Suite().SetBooleanValue(pane.GetItemRef(), state);
    if (id == checkMessage) {
        pane.Suite().SetBooleanValue(pane.GetItemRef(), state);
        announce = true;
    }
    return true;
}

void rename(int64_t& field, int oldMessage, int newMessage)
{
    // A field holding another id is left alone, so callers can simply try each of their fields in
    // turn.
    if (field == int64_t(oldMessage))
        field = newMessage;
}

} // namespace

// ---- check box ----

CheckBoxPane::CheckBoxPane(qelADMItemSuite& suite, IADMItem item, bool state, void* userData)
    : ItemADMPane(suite, item, userData)
{
    // A pane may be built without an item; the state then has nowhere to go and is dropped.
    if (item)
        suite.SetBooleanValue(item, state);
}

void CheckBoxPane::Draw(IADMDrawer drawer)
{
    // The base Init does nothing: the flag waits for the first pre-selection.
    if (mNeedsInit)
        Init();
    drawToggle(*this, drawer, mPressed, ItemADMSkin::DrawCheckboxDisable, ItemADMSkin::DrawCheckboxDown,
               ItemADMSkin::DrawCheckboxUp);
}

bool CheckBoxPane::Track(IADMTracker tracker)
{
    return TrackPressed(*this, tracker, mPressed);
}

void CheckBoxPane::Notify(IADMNotifier notifier)
{
    // Sees every notifier and not only user changes, since the first pre-selection is what ends
    // the repeated Init in Draw.
    PreSelection(*this, notifier, mNeedsInit);
    // The new state is read back from the item, as the pane keeps no copy of it.
    if (IsUserChange(notifier))
        NotifyCheckMessage(Suite().GetBooleanValue(GetItemRef()) != 0);
}

void CheckBoxPane::NotifyCheckMessage(bool state)
{
    // This is the address of the parameter, so a listener must read the bool before the call
    // returns.
    Announce(mMsgCheck, &state);
}

void CheckBoxPane::ListenToMessage(int32_t message, void* data)
{
    bool announce = false;
    if (hearToggle(*this, mMsgSet, mMsgCheck, message, data, announce) && announce)
        NotifyCheckMessage(*static_cast<const bool*>(data));
}

void CheckBoxPane::ChangeMessage(int oldMessage, int newMessage)
{
    rename(mMsgCheck, oldMessage, newMessage);
    rename(mMsgSet, oldMessage, newMessage);
}

ItemPane* CheckBoxPane::Clone()
{
    IADMItem copy = CloneADM();
    if (!copy)
        return nullptr;
    // The state goes through the constructor because Copy brings only the message ids. The pressed
    // flag starts afresh.
    auto* pane = new CheckBoxPane(Suite(), copy, Suite().GetBooleanValue(GetItemRef()) != 0, GetUserData());
    pane->Copy(this);
    return pane;
}

void CheckBoxPane::Copy(CheckBoxPane* source)
{
    mMsgCheck = source->mMsgCheck;
    mMsgSet = source->mMsgSet;
}

// ---- radio button ----

RadioButtonPane::RadioButtonPane(qelADMItemSuite& suite, IADMItem item, bool state, void* userData)
    : ItemADMPane(suite, item, userData)
{
    // Sets the item directly and announces nothing.
    if (item)
        suite.SetBooleanValue(item, state);
}

void RadioButtonPane::Draw(IADMDrawer drawer)
{
    // The base Init does nothing: the flag waits for the first pre-selection.
    if (mNeedsInit)
        Init();
    drawToggle(*this, drawer, mPressed, ItemADMSkin::DrawRadioButtonDisable, ItemADMSkin::DrawRadioButtonDown,
               ItemADMSkin::DrawRadioButtonUp);
}

bool RadioButtonPane::Track(IADMTracker tracker)
{
    return TrackPressed(*this, tracker, mPressed);
}

void RadioButtonPane::Notify(IADMNotifier notifier)
{
    PreSelection(*this, notifier, mNeedsInit);
    // Only becoming selected is news: the radio that lost the choice says
    // nothing.
    if (IsUserChange(notifier) && Suite().GetBooleanValue(GetItemRef()) != 0)
        NotifyCheckMessage(true);
}

void RadioButtonPane::NotifyCheckMessage(bool state)
{
    Announce(mMsgCheck, &state);
}

void RadioButtonPane::ListenToMessage(int32_t message, void* data)
{
    bool announce = false;
    // Unlike a user change, a check message heard here is announced for false as well as for true.
    if (hearToggle(*this, mMsgSet, mMsgCheck, message, data, announce) && announce)
        NotifyCheckMessage(*static_cast<const bool*>(data));
}

void RadioButtonPane::ChangeMessage(int oldMessage, int newMessage)
{
    rename(mMsgCheck, oldMessage, newMessage);
    rename(mMsgSet, oldMessage, newMessage);
}

ItemPane* RadioButtonPane::Clone()
{
    IADMItem copy = CloneADM();
    if (!copy)
        return nullptr;
    // Cloning a selected radio button sets the copy's item to true as well.
    auto* pane =
        new RadioButtonPane(Suite(), copy, Suite().GetBooleanValue(GetItemRef()) != 0, GetUserData());
    pane->Copy(this);
    return pane;
}

void RadioButtonPane::Copy(RadioButtonPane* source)
{
    // Only the ids are taken; the value of this pane's item stays as it is.
    mMsgCheck = source->mMsgCheck;
    mMsgSet = source->mMsgSet;
}

// ---- disclosure triangle ----

DisclosureTrianglePane::DisclosureTrianglePane(qelADMItemSuite& suite, IADMItem item, int64_t direction,
                                               bool leftAllowed, bool upAllowed, bool rightAllowed,
                                               bool downAllowed, void* userData, bool enabled)
    : ItemADMPane(suite, item, userData),
      mDirection(direction), mAllowed{leftAllowed, upAllowed, rightAllowed, downAllowed},
      mEnabledAtInit(enabled)
{
}

// Called from Draw. It clears the flag itself, so the enabled state given at construction is
// applied once and does not undo later changes.
int DisclosureTrianglePane::Init()
{
    mNeedsInit = false;
    Suite().Enable(GetItemRef(), mEnabledAtInit);
    return 0;
}

void DisclosureTrianglePane::Draw(IADMDrawer drawer)
{
    // Comes before the visibility test, so a hidden triangle that is asked to draw gets its
    // enabled state too.
    if (mNeedsInit)
        Init();
    if (!Visible())
        return;
    qelADMDrawerSuite5 d;
    // The old arrow has to go before one in a new direction is drawn. A disabled triangle is left
    // blank.
    d.ClearRect(drawer, LocalRect(*this));
    if (Suite().IsEnabled(GetItemRef()))
        _drawArrowDirection(*this, drawer, 1.0, mDirection);
}

void DisclosureTrianglePane::Notify(IADMNotifier notifier)
{
    if (!IsUserChange(notifier))
        return;
    // Each change that is acted on arms the skip, so changes 1, 3 and 5 step the triangle while 2
    // and 4 are swallowed without an announcement.
    if (mSkipNext) {
        mSkipNext = false;
        return;
    }
    // One round at most: with no allowed direction (or only the current one)
    // the triangle keeps its direction.
    const int64_t start = ((mDirection % 4) + 4) % 4;
    // From 1 (up) with only left and down allowed, this passes over 2 and takes 3; the next round
    // takes 0. The fourth step is the current direction itself. A stored value outside 0..3 has
    // been folded into the range first, so -1 counts as 3.
    for (int step = 1; step <= 4; ++step) {
        const int64_t next = (start + step) % 4;
        if (mAllowed[next]) {
            mDirection = next;
            break;
        }
    }
    // The redraw and the announcement follow even when the direction has stayed the same.
    Suite().Invalidate(GetItemRef());
    NotifyPushMessage();
    mSkipNext = true;
}

void DisclosureTrianglePane::NotifyPushMessage()
{
    // A copy is announced, so a listener that writes through the pointer cannot turn the triangle.
    int64_t direction = mDirection;
    Announce(mMsgPush, &direction);
}

void DisclosureTrianglePane::ChangeMessage(int oldMessage, int newMessage)
{
    rename(mMsgPush, oldMessage, newMessage);
}

ItemPane* DisclosureTrianglePane::Clone()
{
    IADMItem copy = CloneADM();
    if (!copy)
        return nullptr;
    // The skip flag is not carried over, so the clone acts on its first user change.
    auto* pane = new DisclosureTrianglePane(Suite(), copy, mDirection, mAllowed[0], mAllowed[1], mAllowed[2],
                                            mAllowed[3], GetUserData(), mEnabledAtInit);
    pane->Copy(this);
    return pane;
}

void DisclosureTrianglePane::Copy(DisclosureTrianglePane* source)
{
    // Nothing here asks for a redraw; the new direction shows at the next Draw.
    mDirection = source->mDirection;
    for (int i = 0; i < 4; ++i)
        mAllowed[i] = source->mAllowed[i];
    mEnabledAtInit = source->mEnabledAtInit;
    mMsgPush = source->mMsgPush;
}

void DisclosureTrianglePane::_arrowLeft(double cx, double cy, double p[3][2])
{
    // With cx 10 and cy 8 the tip is 7 across and 8 down, and the base runs from 4 to 13 down at
    // 12.5 across.
    p[0][0] = cy, p[0][1] = cx - 3;
    p[1][0] = cy - 4, p[1][1] = cx + 2.5;
    p[2][0] = cy + 5, p[2][1] = cx + 2.5;
}

void DisclosureTrianglePane::_arrowUp(double cx, double cy, double p[3][2])
{
    // The tip lies above the centre and the base below it, since vertical values grow downwards.
    p[0][0] = cy - 3, p[0][1] = cx;
    p[1][0] = cy + 2.5, p[1][1] = cx - 4;
    p[2][0] = cy + 2.5, p[2][1] = cx + 5;
}

void DisclosureTrianglePane::_arrowRight(double cx, double cy, double p[3][2])
{
    // The left arrow mirrored about cx.
    p[0][0] = cy, p[0][1] = cx + 3;
    p[1][0] = cy - 4, p[1][1] = cx - 2.5;
    p[2][0] = cy + 5, p[2][1] = cx - 2.5;
}

void DisclosureTrianglePane::_arrowDown(double cx, double cy, double p[3][2])
{
    // The up arrow mirrored about cy.
    p[0][0] = cy + 3, p[0][1] = cx;
    p[1][0] = cy - 2.5, p[1][1] = cx - 4;
    p[2][0] = cy - 2.5, p[2][1] = cx + 5;
}

void DisclosureTrianglePane::_drawArrowDirection(const BaseADMItem& pane, IADMDrawer drawer, double alpha,
                                                 int64_t direction)
{
    using Corners = void (*)(double, double, double[3][2]);
    // Indexed by direction, so the order must match the numbers 0..3, as it must in mAllowed.
    static constexpr Corners corners[4] = {_arrowLeft, _arrowUp, _arrowRight, _arrowDown};
    // Tested before the table is used, because the constructor stores whatever direction it is
    // given.
    if (direction < 0 || direction > 3)
        return;
    const ADMRect local = LocalRect(pane);
    // The width is taken one pixel short, so an item 17 wide and 16 high has its centre at (8, 8).
    const double w = local.right - local.left - 1;
    const double h = local.bottom - local.top;
    double p[3][2];
    corners[direction](w / 2, h / 2, p);

    // The drawer's port must be a cairo context for this cast to hold.
    auto* cr = static_cast<cairo_t*>(drawer->GetPortRef());
    // Only red is read, so the skin colour is used as a grey. A red of 65535 gives a white arrow
    // and a black shadow.
    const double grey = GlobalsADMItem::ColorPart(29)->red / 65535.0;
    cairo_save(cr);
    // Corners are stored vertical first while cairo takes x first, hence the swapped indices.
    // cairo_fill clears the path, so it is built again for the second colour.
    auto path = [&](double dy) {
        cairo_new_path(cr);
        cairo_move_to(cr, p[0][1], p[0][0] + dy);
        cairo_line_to(cr, p[1][1], p[1][0] + dy);
        cairo_line_to(cr, p[2][1], p[2][0] + dy);
        cairo_close_path(cr);
    };
    // The shadow (no blur) one pixel below, in the opposite grey.
    path(1);
    cairo_set_source_rgba(cr, 1 - grey, 1 - grey, 1 - grey, alpha);
    cairo_fill(cr);
    // Filled second, so the arrow lies over its shadow.
    path(0);
    cairo_set_source_rgba(cr, grey, grey, grey, alpha);
    cairo_fill(cr);
    cairo_restore(cr);
}

// ---- icon ----

IconPane::IconPane(qelADMItemSuite& suite, IADMItem item, long pictureID, bool frame, void* userData)
    : ItemADMPane(suite, item, userData), mPictureID(pictureID), mFrame(frame)
{
}

void IconPane::Draw(IADMDrawer drawer)
{
    if (!Visible())
        return;
    WithSkinMatrix(drawer, [&] {
        qelADMDrawerSuite5 d;
        const ADMRect local = LocalRect(*this);
        d.ClearRect(drawer, local);
        d.DrawResPicture(drawer, Suite().GetPluginRef(GetItemRef()), int32(mPictureID),
                         ADMPoint{short(local.top + 1), short(local.left + 1)});
        // Drawn after the picture, so the picture cannot cover the frame.
        if (mFrame)
            DrawFrame(*this, drawer);
    });
}

ItemPane* IconPane::Clone()
{
    IADMItem copy = CloneADM();
    if (!copy)
        return nullptr;
    auto* pane = new IconPane(Suite(), copy, long(mPictureID), mFrame, GetUserData());
    pane->Copy(this);
    return pane;
}

void IconPane::Copy(IconPane* source)
{
    // The item is not invalidated, so a pane already on screen keeps its old picture until it is
    // next drawn.
    mPictureID = source->mPictureID;
    mFrame = source->mFrame;
}
