#pragma once

// Panes over text-edit items. Both give up the keyboard focus on their
// first pre-selection notification, so that a dialog does not open with the
// cursor in them.
//
// EditTextStringValuePane: a text field that announces its text (at most 255
// bytes and the NUL) under 18053 when the user changes it, and hears offset
// 18101 and inflate 18102, enable 18103 (a byte), set text 18030 (a
// zero-terminated text, silent) and set text and announce 18053; the ids are
// renamed by ChangeMessage.
//
// EditTextZoomPane: the zoom field of an image preview, a number in percent
// (3 decimals, at most 8 characters, centred) between 100 x UScale's
// smallest and largest zoom; it announces the zoom as a factor (a double,
// 1.0 = 100 %) under 18001 and follows the preview's 18001 silently.

#include "ItemADMPane.h"

#include <cstdint>

class EditTextStringValuePane : public ItemADMPane {
public:
    static constexpr int64_t kMsgEnable = 18103;
    static constexpr int64_t kMsgSetText = 18030;
    static constexpr int64_t kMsgSetTextAndAnnounce = 18053;
    static constexpr int kTextSize = 256;

    EditTextStringValuePane(qelADMItemSuite& suite, IADMItem item, void* userData = nullptr);

    ItemPane* Clone() override;
    virtual void NotifyValueMessage(char* text);
    using ItemADMPane::Copy;
    virtual void Copy(EditTextStringValuePane* source);
    virtual void ChangeMessage(int oldMessage, int newMessage);
    void ListenToMessage(int32_t message, void* data) override;
    int64_t AnnounceMessage() const { return mMsgSetTextAndAnnounce; }

protected:
    void Notify(IADMNotifier notifier) override;

private:
    bool mFirstSelection = true;
    int64_t mMsgOffset = kMsgOffset;
    int64_t mMsgInflate = kMsgInflate;
    int64_t mMsgEnable = kMsgEnable;
    int64_t mMsgSetText = kMsgSetText;
    int64_t mMsgSetTextAndAnnounce = kMsgSetTextAndAnnounce;
};

class EditTextZoomPane : public ItemADMPane {
public:
    static constexpr int32_t kMsgZoom = 18001;

    EditTextZoomPane(qelADMItemSuite& suite, IADMItem item, void* userData = nullptr);

    ItemPane* Clone() override;
    void ListenToMessage(int32_t message, void* data) override;

protected:
    void Draw(IADMDrawer drawer) override;
    void Notify(IADMNotifier notifier) override;

private:
    bool mFirstSelection = true;
};
