#pragma once

// The integer field beside each slider of the panel's tabs: a text field
// holding one whole number in a range, kept in step with its slider by
// messages. It hears offset 18101 and inflate 18102, enable 18103 (a byte),
// set value 18030 (an int32_t, silent), its value message (default 18053,
// renamed by ChangeMessage; an int64_t: sets the value and announces it),
// minimum 18044 and maximum 18045 (int32_t). A user's change is brought
// into the range, shown and announced as the value message with a pointer
// to the value as int64_t, its own listening off.

#include "ItemADMPane.h"

#include <cstdint>

class LumetraIntFieldPane : public ItemADMPane {
public:
    static constexpr int32_t kMsgEnable = 18103;
    static constexpr int32_t kMsgSetValue = 18030;
    static constexpr int32_t kMsgValue = 18053;
    static constexpr int32_t kMsgMinimum = 18044;
    static constexpr int32_t kMsgMaximum = 18045;

    LumetraIntFieldPane(qelADMItemSuite& suite, IADMItem item, void* userData = nullptr);

    virtual void ChangeMessage(int oldMessage, int newMessage);
    void ListenToMessage(int32_t message, void* data) override;
    int32_t ValueMessage() const { return _msgValue; }
    int32_t Value() const { return _value; }

protected:
    void Notify(IADMNotifier notifier) override;

private:
    void _show(int64_t value);

    int32_t _msgValue = kMsgValue;
    int32_t _minimum = INT32_MIN, _maximum = INT32_MAX;
    int32_t _value = 0;
};
