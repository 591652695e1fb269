/*
 * Keeps one whole number within a range, whether it comes from the user or from a message. Both
 * paths pass through _show, which clamps, stores and displays; the value message and a user's edit
 * then announce the clamped result, while kMsgSetValue stays silent.
 */
#include "LumetraIntFieldPane.h"

#include "qelADMTracker.h"

#include <algorithm>

LumetraIntFieldPane::LumetraIntFieldPane(qelADMItemSuite& suite, IADMItem item, void* userData)
    : ItemADMPane(suite, item, userData)
{
}

void LumetraIntFieldPane::ChangeMessage(int oldMessage, int newMessage)
{
    // Renames only if the old number is the one in use: after 18053 has been replaced, a second
    // call naming 18053 changes nothing.
    if (_msgValue == oldMessage)
        _msgValue = newMessage;
}

void LumetraIntFieldPane::_show(int64_t value)
{
    // Clamping happens in 64 bits before narrowing, so 5000000000 with a maximum of 100 gives 100.
    // The minimum must not exceed the maximum here, as std::clamp requires.
    _value = int32_t(std::clamp<int64_t>(value, _minimum, _maximum));
    if (GetItemRef())
        Suite().SetIntValue(GetItemRef(), _value);
}

void LumetraIntFieldPane::ListenToMessage(int32_t message, void* data)
{
    // The branches below dereference data, so a null goes to the base class first.
    if (!data) {
        ItemADMPane::ListenToMessage(message, data);
        return;
    }
    if (message == _msgValue) {
        _show(*static_cast<const int64_t*>(data));
        int64_t announced = _value;
        Announce(_msgValue, &announced);
    } else if (message == kMsgSetValue) {
        _show(*static_cast<const int32_t*>(data));
    } else if (message == kMsgMinimum) {
        // A new limit does not touch _value; the next _show applies it.
        _minimum = *static_cast<const int32_t*>(data);
        if (GetItemRef())
            Suite().SetMinIntValue(GetItemRef(), _minimum);
    } else if (message == kMsgMaximum) {
        _maximum = *static_cast<const int32_t*>(data);
        if (GetItemRef())
            Suite().SetMaxIntValue(GetItemRef(), _maximum);
    } else if (message == kMsgEnable) {
        if (GetItemRef())
            Suite().Enable(GetItemRef(), *static_cast<const uint8_t*>(data) != 0);
    } else {
        ItemADMPane::ListenToMessage(message, data);
    }
}

void LumetraIntFieldPane::Notify(IADMNotifier notifier)
{
    qelADMNotifierSuite2 n;
    if (!n.IsNotifierType(notifier, "ADM User Changed Notifier") || !GetItemRef()) {
        ItemADMPane::Notify(notifier);
        return;
    }
    _show(Suite().GetIntValue(GetItemRef()));
    int64_t announced = _value;
    Announce(_msgValue, &announced);
}
