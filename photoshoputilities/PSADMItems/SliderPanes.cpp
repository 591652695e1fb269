/*
 * Connects integer-valued dialog items to the message system. A user's change arrives through
 * Notify, or through Track for a bar being dragged, and goes out through Announce; in the other
 * direction ListenToMessage turns a message into a call on the item. The message ids are fields of
 * each pane, not constants, so ChangeMessage can renumber one pane and the copy methods must carry
 * the ids to a clone. The scroll bars also remember the last minimum and maximum received, because
 * the two come in separate messages but are applied as a pair.
 */
#include "SliderPanes.h"

#include "ButtonPaneSupport.h"
#include "ItemADMSkin.h"

#include <cstring>

using namespace buttonpane;

namespace {

constexpr const char* kIntermediateChanged = "ADM Intermediate Changed Notifier";
constexpr int32 kMovedWhileDown = 1;

// The second test compares the text of the type, not its address, and is skipped for a null
// notifier or a null type.
bool isValueChange(IADMNotifier notifier)
{
    return IsUserChange(notifier) ||
           (notifier && notifier->type && std::strcmp(notifier->type, kIntermediateChanged) == 0);
}

void rename(int64_t& field, int oldMessage, int newMessage)
{
    if (field == int64_t(oldMessage))
        field = newMessage;
}

// The data is two int16_t with the vertical one first, while the pane methods take the horizontal
// first: {5, 10} becomes DoOffset(10, 5). If both ids are equal, the offset wins.
void movePane(ItemPane& pane, int64_t id, int64_t offset, int64_t inflate, const void* data)
{
    const auto* point = static_cast<const int16_t*>(data); // vertical, horizontal
    if (id == offset)
        pane.DoOffset(point[1], point[0]);
    else if (id == inflate)
        pane.DoInflate(point[1], point[0]);
}

} // namespace

// ---- slider ----

SliderPane::SliderPane(qelADMItemSuite& suite, IADMItem item, void* userData)
    : ItemADMPane(suite, item, userData)
{
    if (item)
        suite.SetMask(item, -1);
}

int SliderPane::Init()
{
    // Clearing the flag here is what limits Draw to one Init per pane.
    mNeedsInit = false;
    ++mInits;
    return 0;
}

void SliderPane::Draw(IADMDrawer drawer)
{
    // This stands before the visibility test, so a hidden pane is initialised by its first draw
    // too.
    if (mNeedsInit)
        Init();
    if (!Visible())
        return;
    WithSkinMatrix(drawer, [&] {
        if (Suite().IsEnabled(GetItemRef()))
            ItemADMSkin::DrawSliderEnable(*this, drawer);
        else
            ItemADMSkin::DrawSliderDisable(*this, drawer);
    });
}

void SliderPane::Notify(IADMNotifier notifier)
{
    if (isValueChange(notifier))
        NotifyValueMessage(long(Suite().GetIntValue(GetItemRef())));
}

void SliderPane::NotifyValueMessage(long value)
{
    // Listeners read an int64_t through the pointer, and long can be narrower, so the value is
    // widened first. The pointer is to a local and ends with this call.
    int64_t v = value;
    Announce(mMsgSetAndAnnounce, &v);
}

void SliderPane::ListenToMessage(int32_t message, void* data)
{
    if (!data)
        return;
    // The first matching id wins, so when two fields have been given the same id, the earlier
    // branch takes the message.
    const int64_t id = message;
    IADMItem item = GetItemRef();
    if (id == mMsgOffset || id == mMsgInflate)
        movePane(*this, id, mMsgOffset, mMsgInflate, data);
    else if (id == mMsgEnable)
        Suite().Enable(item, *static_cast<const unsigned char*>(data) != 0);
    else if (id == mMsgSetValue)
        Suite().SetIntValue(item, *static_cast<const int32_t*>(data));
    else if (id == mMsgSetAndAnnounce) {
        // This payload is eight bytes wide, unlike the four of the plain set-value message. The
        // announcement repeats the value received and does not read it back from the item.
        const int64_t value = *static_cast<const int64_t*>(data);
        Suite().SetIntValue(item, int32_t(value));
        NotifyValueMessage(long(value));
    } else if (id == mMsgSetMinimum)
        Suite().SetMinIntValue(item, *static_cast<const int32_t*>(data));
    else if (id == mMsgSetMaximum)
        Suite().SetMaxIntValue(item, *static_cast<const int32_t*>(data));
}

// Every field that holds the old id is changed, so swapping two ids needs a spare one. With fields
// at 1 and 2, changing 1 to 2 and then 2 to 1 leaves both at 1.
void SliderPane::ChangeMessage(int oldMessage, int newMessage)
{
    for (int64_t* field : {&mMsgOffset, &mMsgInflate, &mMsgEnable, &mMsgSetValue, &mMsgSetAndAnnounce,
                           &mMsgSetMinimum, &mMsgSetMaximum})
        rename(*field, oldMessage, newMessage);
}

ItemPane* SliderPane::Clone()
{
    // The pane is built only once its item exists; on failure the caller gets null. The user data
    // pointer is handed on as it is, so both panes hold the same one.
    IADMItem copy = CloneADM();
    if (!copy)
        return nullptr;
    auto* pane = new SliderPane(Suite(), copy, GetUserData());
    pane->Copy(this);
    return pane;
}

// Only the ids are taken. mNeedsInit and mInits stay the receiver's own, so a clone still runs
// Init at its first draw.
void SliderPane::Copy(SliderPane* source)
{
    mMsgOffset = source->mMsgOffset;
    mMsgInflate = source->mMsgInflate;
    mMsgEnable = source->mMsgEnable;
    mMsgSetValue = source->mMsgSetValue;
    mMsgSetAndAnnounce = source->mMsgSetAndAnnounce;
    mMsgSetMinimum = source->mMsgSetMinimum;
    mMsgSetMaximum = source->mMsgSetMaximum;
}

// ---- scroll bars ----

ScrollBarPane::ScrollBarPane(qelADMItemSuite& suite, IADMItem item, void* userData, const Ids& ids,
                             int startValue, bool followsLeft)
    : ItemADMPane(suite, item, userData), mFollowsLeft(followsLeft), mMsgValue(ids.value),
      mMsgMinimum(ids.minimum), mMsgMaximum(ids.maximum), mMsgPage(ids.page), mMsgStep(ids.step)
{
    if (!item)
        return;
    // This matches mMinimum and mMaximum, which both start at 0, and is the disabled state
    // _applyRange would choose, since 0 < 0 is false.
    suite.SetMinIntValue(item, 0);
    suite.SetMaxIntValue(item, 0);
    suite.SetIntValue(item, startValue);
    suite.Enable(item, false);
}

std::string ScrollBarPane::GetTypeADM()
{
    return "ADM Scrollbar Type";
}

void ScrollBarPane::Draw(IADMDrawer drawer)
{
    if (Visible())
        ItemADMPane::Draw(drawer);
}

bool ScrollBarPane::Track(IADMTracker tracker)
{
    // The value is announced before the base class handles the event, so listeners follow the bar
    // while it is dragged.
    if (tracker && tracker->action == kMovedWhileDown)
        AnnounceValue();
    return ItemADMPane::Track(tracker);
}

void ScrollBarPane::Notify(IADMNotifier notifier)
{
    if (isValueChange(notifier))
        AnnounceValue();
}

void ScrollBarPane::AnnounceValue()
{
    int64_t value = Suite().GetIntValue(GetItemRef());
    Announce(mMsgValue, &value);
}

// Waits for a proper range before touching the item's limits. From 0 and 0, a minimum of 10 gives
// 10 < 0, so the bar is disabled; a maximum of 50 then gives 10 < 50, and both limits are set in
// one call. Equal limits count as no range.
void ScrollBarPane::_applyRange()
{
    IADMItem item = GetItemRef();
    if (mMinimum < mMaximum) {
        Suite().SetMinMaxIntValue(item, int32_t(mMinimum), int32_t(mMaximum));
        Suite().Enable(item, true);
    } else {
        Suite().Enable(item, false);
    }
}

void ScrollBarPane::ListenToMessage(int32_t message, void* data)
{
    if (!data)
        return;
    const int64_t id = message;
    IADMItem item = GetItemRef();
    // Read ahead of the dispatch, so any message with data needs at least four readable bytes
    // there; a point of two int16_t just fills them.
    const int32_t number = *static_cast<const int32_t*>(data);
    if (id == mMsgOffset || id == mMsgInflate)
        movePane(*this, id, mMsgOffset, mMsgInflate, data);
    else if (id == mMsgValue)
        Suite().SetIntValue(item, number);
    else if (id == mMsgMinimum) {
        mMinimum = number;
        _applyRange();
    } else if (id == mMsgMaximum) {
        mMaximum = number;
        _applyRange();
    } else if (id == mMsgPage)
        Suite().SetLargeIncrement(item, float(number));
    else if (id == mMsgStep)
        Suite().SetSmallIncrement(item, float(number));
    else if (id == mMsgVisibleRect) {
        // For {30, 70, 230, 370} a horizontal bar takes 70 and a vertical one 30.
        const auto* rect = static_cast<const int32_t*>(data); // top, left, bottom, right
        Suite().SetIntValue(item, mFollowsLeft ? rect[1] : rect[0]);
    }
}

void ScrollBarPane::ChangeMessage(int oldMessage, int newMessage)
{
    for (int64_t* field : {&mMsgOffset, &mMsgInflate, &mMsgValue, &mMsgMinimum, &mMsgMaximum, &mMsgPage,
                           &mMsgStep, &mMsgVisibleRect})
        rename(*field, oldMessage, newMessage);
}

// The stored limits go along with the ids, so that a later message carrying only one limit is
// paired with the source's other one. mFollowsLeft is left to the constructors.
void ScrollBarPane::CopyBar(const ScrollBarPane& source)
{
    mMsgOffset = source.mMsgOffset;
    mMsgInflate = source.mMsgInflate;
    mMsgValue = source.mMsgValue;
    mMsgMinimum = source.mMsgMinimum;
    mMsgMaximum = source.mMsgMaximum;
    mMsgPage = source.mMsgPage;
    mMsgStep = source.mMsgStep;
    mMsgVisibleRect = source.mMsgVisibleRect;
    mMinimum = source.mMinimum;
    mMaximum = source.mMaximum;
}

ScrollBarHPane::ScrollBarHPane(qelADMItemSuite& suite, IADMItem item, void* userData)
    : ScrollBarPane(suite, item, userData, Ids{18020, 18022, 18024, 18026, 18028}, 0, true)
{
}

ItemPane* ScrollBarHPane::Clone()
{
    IADMItem copy = CloneADM();
    if (!copy)
        return nullptr;
    // The constructor gives the copied item an empty, disabled range and Copy brings over fields
    // only, so the limits reach the item with the next minimum or maximum message.
    auto* pane = new ScrollBarHPane(Suite(), copy, GetUserData());
    pane->Copy(this);
    return pane;
}

ScrollBarVPane::ScrollBarVPane(qelADMItemSuite& suite, IADMItem item, void* userData)
    : ScrollBarPane(suite, item, userData, Ids{18021, 18023, 18025, 18027, 18029}, 100, false)
{
}

ItemPane* ScrollBarVPane::Clone()
{
    IADMItem copy = CloneADM();
    if (!copy)
        return nullptr;
    auto* pane = new ScrollBarVPane(Suite(), copy, GetUserData());
    pane->Copy(this);
    return pane;
}
