#pragma once

// The rapport dialog's four offset buttons: picture buttons (one picture for
// all three states, enabled, framed) that ask the dialog to set the tile
// offset to zero (17103), to half the tile across (17104), down (17105) or
// both (17106). The messages carry no data.

#include "PushButtonPanes.h"

#include <cstdint>

class OffsetPushButtonPane : public PicturePushButtonPane {
public:
    OffsetPushButtonPane(qelADMItemSuite& suite, IADMItem item, long picture, int32_t message,
                         void* userData = nullptr);
    void NotifyPushMessage() override;
    int32_t Message() const { return _message; }

private:
    int32_t _message;
};

class OffsetZeroPushButtonPane : public OffsetPushButtonPane {
public:
    static constexpr int32_t kMessage = 17103;
    OffsetZeroPushButtonPane(qelADMItemSuite& suite, IADMItem item, long picture, void* userData = nullptr)
        : OffsetPushButtonPane(suite, item, picture, kMessage, userData)
    {
    }
};

class OffsetHalfHPushButtonPane : public OffsetPushButtonPane {
public:
    static constexpr int32_t kMessage = 17104;
    OffsetHalfHPushButtonPane(qelADMItemSuite& suite, IADMItem item, long picture, void* userData = nullptr)
        : OffsetPushButtonPane(suite, item, picture, kMessage, userData)
    {
    }
};

class OffsetHalfVPushButtonPane : public OffsetPushButtonPane {
public:
    static constexpr int32_t kMessage = 17105;
    OffsetHalfVPushButtonPane(qelADMItemSuite& suite, IADMItem item, long picture, void* userData = nullptr)
        : OffsetPushButtonPane(suite, item, picture, kMessage, userData)
    {
    }
};

class OffsetHalfHVPushButtonPane : public OffsetPushButtonPane {
public:
    static constexpr int32_t kMessage = 17106;
    OffsetHalfHVPushButtonPane(qelADMItemSuite& suite, IADMItem item, long picture, void* userData = nullptr)
        : OffsetPushButtonPane(suite, item, picture, kMessage, userData)
    {
    }
};
