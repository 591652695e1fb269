/*
 * Connects two kinds of edit field, plain text and zoom percentage, to the message system. A user
 * change arrives in Notify, is read from the dialog item and is announced with a pointer to the
 * value. In the other direction, ListenToMessage writes incoming values to the item or moves the
 * pane. The text pane keeps its message ids in fields that can be renamed, while the zoom pane
 * compares with fixed ids.
 */
#include "EditTextPanes.h"

#include "ButtonPaneSupport.h"
#include "UScale.h"
#include "qelADMDrawer.h"

#include <cstring>

using namespace buttonpane;

namespace {

constexpr ADMUnits kPercentUnits = 6;

bool isPreSelection(IADMNotifier notifier)
{
    return notifier && notifier->type && std::strcmp(notifier->type, kPreSelection) == 0;
}

void rename(int64_t& field, int oldMessage, int newMessage)
{
    // The field is wider than the message numbers, so the old one is widened before the
    // comparison.
    if (field == int64_t(oldMessage))
        field = newMessage;
}

void movePane(ItemPane& pane, bool offset, const void* data)
{
    const auto* point = static_cast<const int16_t*>(data); // vertical, horizontal
    // The vertical value comes first in the data, but the pane methods take the horizontal one
    // first: {3, 12} becomes DoOffset(12, 3).
    if (offset)
        pane.DoOffset(point[1], point[0]);
    else
        pane.DoInflate(point[1], point[0]);
}

} // namespace

// ---- text field ----

EditTextStringValuePane::EditTextStringValuePane(qelADMItemSuite& suite, IADMItem item, void* userData)
    : ItemADMPane(suite, item, userData)
{
    if (item)
        suite.SetText(item, "");
}

void EditTextStringValuePane::Notify(IADMNotifier notifier)
{
    // Only the first pre-selection takes the activation away from the item; once the flag is
    // cleared, later ones pass straight to the base class.
    if (mFirstSelection && isPreSelection(notifier)) {
        mFirstSelection = false;
        Suite().Activate(GetItemRef(), false);
    }
    if (IsUserChange(notifier)) {
        char text[kTextSize] = {};
        Suite().GetText(GetItemRef(), text, kTextSize);
        text[kTextSize - 1] = 0;
        // The pointer refers to this call's local buffer, so a listener that needs the text later
        // has to copy it.
        NotifyValueMessage(text);
    }
    ItemADMPane::Notify(notifier);
}

void EditTextStringValuePane::NotifyValueMessage(char* text)
{
    Announce(mMsgSetTextAndAnnounce, text);
}

void EditTextStringValuePane::ListenToMessage(int32_t message, void* data)
{
    if (!data)
        return;
    // The first matching branch wins. If a rename gives two ids the same number, only the earlier
    // action in this chain is carried out.
    const int64_t id = message;
    if (id == mMsgOffset || id == mMsgInflate)
        movePane(*this, id == mMsgOffset, data);
    else if (id == mMsgEnable)
        Suite().Enable(GetItemRef(), *static_cast<const unsigned char*>(data) != 0);
    else if (id == mMsgSetText)
        Suite().SetText(GetItemRef(), static_cast<const char*>(data));
    else if (id == mMsgSetTextAndAnnounce) {
        // Unlike the plain set-text message, this one also passes the text on to the pane's
        // listeners, under the same id that a user's change is announced with.
        Suite().SetText(GetItemRef(), static_cast<const char*>(data));
        NotifyValueMessage(static_cast<char*>(data));
    }
}

void EditTextStringValuePane::ChangeMessage(int oldMessage, int newMessage)
{
    for (int64_t* field : {&mMsgOffset, &mMsgInflate, &mMsgEnable, &mMsgSetText, &mMsgSetTextAndAnnounce})
        rename(*field, oldMessage, newMessage);
}

ItemPane* EditTextStringValuePane::Clone()
{
    // Without a copy of the dialog item no pane is made, so callers have to expect null. The new
    // pane shares this one's user data pointer.
    IADMItem copy = CloneADM();
    if (!copy)
        return nullptr;
    auto* pane = new EditTextStringValuePane(Suite(), copy, GetUserData());
    pane->Copy(this);
    return pane;
}

void EditTextStringValuePane::Copy(EditTextStringValuePane* source)
{
    mMsgOffset = source->mMsgOffset;
    mMsgInflate = source->mMsgInflate;
    mMsgEnable = source->mMsgEnable;
    mMsgSetText = source->mMsgSetText;
    mMsgSetTextAndAnnounce = source->mMsgSetTextAndAnnounce;
}

// ---- zoom field ----

EditTextZoomPane::EditTextZoomPane(qelADMItemSuite& suite, IADMItem item, void* userData)
    : ItemADMPane(suite, item, userData)
{
    if (!item)
        return;
    // The item holds percentages while messages carry factors, hence the 100 in the limits: a
    // factor of 0.5 appears as 50. The field starts at 100, which is factor 1.
    suite.SetUnits(item, kPercentUnits);
    suite.ShowUnits(item, true);
    suite.SetPrecision(item, 3);
    suite.SetMinFloatValue(item, float(100 * UScale::ZoomOutMax()));
    suite.SetMaxFloatValue(item, float(100 * UScale::ZoomInMax()));
    suite.SetFloatValue(item, 100);
    suite.SetJustify(item, 1);
    suite.SetMaxTextLength(item, 8);
}

void EditTextZoomPane::Draw(IADMDrawer drawer)
{
    if (!Visible())
        return;
    qelADMDrawerSuite5 d;
    ADMRect saved{};
    d.GetClipRect(drawer, &saved);
    const ADMRect local = LocalRect(*this);
    // The clip is drawn in by one pixel on each side, so the item cannot paint over the pane's
    // outermost pixels: top 0, left 0, bottom 20, right 60 becomes 1, 1, 19, 59. The old clip is
    // put back afterwards, as later drawing through the same drawer would otherwise be cut off.
    d.SetClipRect(drawer, ADMRect{short(local.top + 1), short(local.left + 1), short(local.bottom - 1),
                                  short(local.right - 1)});
    ItemADMPane::Draw(drawer);
    d.SetClipRect(drawer, saved);
}

void EditTextZoomPane::Notify(IADMNotifier notifier)
{
    if (mFirstSelection && isPreSelection(notifier)) {
        mFirstSelection = false;
        Suite().Activate(GetItemRef(), false);
    }
    if (IsUserChange(notifier)) {
        // An entry of 150 is announced as 1.5. The value is read before the item is deactivated,
        // and the field is updated without a selection before listeners act on the new zoom.
        double zoom = double(Suite().GetFloatValue(GetItemRef())) / 100;
        Suite().Activate(GetItemRef(), false);
        Suite().SetSelectionRange(GetItemRef(), 0, 0);
        Suite().Update(GetItemRef());
        // Listeners get the address of a local variable, valid only during the announcement.
        Announce(kMsgZoom, &zoom);
    }
    ItemADMPane::Notify(notifier);
}

void EditTextZoomPane::ListenToMessage(int32_t message, void* data)
{
    if (!data)
        return;
    // The reverse of Notify's conversion: a factor of 1.5 is shown as 150. The new value is not
    // announced from here.
    if (message == kMsgZoom)
        Suite().SetFloatValue(GetItemRef(), float(*static_cast<const double*>(data) * 100));
    else if (message == kMsgOffset || message == kMsgInflate)
        movePane(*this, message == kMsgOffset, data);
}

ItemPane* EditTextZoomPane::Clone()
{
    IADMItem copy = CloneADM();
    if (!copy)
        return nullptr;
    auto* pane = new EditTextZoomPane(Suite(), copy, GetUserData());
    pane->Copy(this);
    return pane;
}
