#pragma once

// ProgressDisplay2Dialog: the modeless dialog (19150) that shows the
// plug-in's picture 19100 on the second display while a run goes on. With
// the fill flag it takes the whole second display and its items move so
// that they stay centred; without a second display it waits out of sight at
// (30000, 30000). Its items take font 2 and its background skin part 1.

#include "ADMHandles.h"
#include "BaseADMDialog.h"
#include "qelADMItem.h"

class ProgressDisplay2Dialog : public BaseADMDialog {
public:
    static constexpr long kDialogID = 19150;
    static constexpr int32 kPictureID = 19100;

    ProgressDisplay2Dialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items)
        : BaseADMDialog(dialogs), _items(items)
    {
    }
    ~ProgressDisplay2Dialog() override = default;

    void SetFillDisplay(bool fill) { mFillDisplay = fill; }
    bool FillDisplay() const { return mFillDisplay; }

    virtual void Notify(IADMNotifier) {}

protected:
    int Init() override;
    void Destroy() override {}

private:
    qelADMItemSuite& _items;
    bool mFillDisplay = false;
};
