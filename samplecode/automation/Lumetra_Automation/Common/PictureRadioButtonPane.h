#pragma once

// PictureRadioButtonPane: a radio button drawn as one of three pictures of
// the plug-in (off, on, disabled), for the simulation dialog's show-mode
// buttons. A press on an unselected button selects it, redraws it and
// broadcasts its message (18150 unless renumbered) with no payload, its own
// listening off meanwhile; a selected button sends nothing. The dialog keeps
// a group exclusive with 18037 (a one-byte selected flag) to every button.

#include "ItemADMPane.h"

class PictureRadioButtonPane : public ItemADMPane {
public:
    static constexpr int32_t kMsgRadio = 18150;
    static constexpr int32_t kMsgSelect = 18037;

    PictureRadioButtonPane(qelADMItemSuite& suite, IADMItem item, int32_t offPicture, int32_t onPicture,
                           int32_t disabledPicture, void* userData, bool selected, bool enabled, bool framed);

    int Init() override;
    ItemPane* Clone() override;
    using ItemADMPane::Copy;
    virtual void Copy(PictureRadioButtonPane* source);
    // The id after renaming old to new (when old is the pane's).
    virtual int32_t ChangeMessage(int32_t oldID, int32_t newID);
    virtual void NotifyRadioMessage();
    void ListenToMessage(int32_t message, void* data) override;

    bool IsSelected() const { return _selected; }
    int32_t Message() const { return _message; }
    // The picture the pane shows now.
    int32_t CurrentPicture() const;

    void Draw(IADMDrawer drawer) override;
    bool Track(IADMTracker tracker) override;
    void Notify(IADMNotifier notifier) override;

private:
    bool _firstDraw = true;
    bool _enabledAtStart;
    bool _selected;
    int32_t _off, _on, _disabled;
    bool _framed;
    int32_t _message = kMsgRadio;
};
