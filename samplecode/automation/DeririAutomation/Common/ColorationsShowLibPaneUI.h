#pragma once

// ColorationsShowLibPane: the show-library button of the colorations edit
// group. Its user data is a rectangle of four 16-bit values (top, left,
// bottom, right), the main dialog's second layout rectangle: the button is
// enabled only when that rectangle is empty in both directions (the
// dialog's ordinary layout). The dialog manager reports each click twice,
// so the button acts on every other user-changed notification (the first,
// third, ...): it sends 17226 without data, its own listening off, and the
// main dialog shows or collapses the colour library panel. Other
// notifications are ignored.

#include "PushButtonPanes.h"

#include <cstdint>

class ColorationsShowLibPane : public PicturePushButtonPane {
public:
    ColorationsShowLibPane(qelADMItemSuite& suite, IADMItem item, long normalID, long pressedID, long disabledID,
                           void* userData);
    ~ColorationsShowLibPane() override;

    void NotifyPushMessage() override;
    bool Skipping() const { return _skip; }
    // Whether the rectangle of the user data lets the button be enabled.
    static bool EnabledFor(const void* rect);

protected:
    void Notify(IADMNotifier notifier) override;

private:
    bool _skip = false;
};
