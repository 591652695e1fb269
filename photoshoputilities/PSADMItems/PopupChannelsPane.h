#pragma once

// PopupChannelsPane: a popup of the document's channels (their names, in
// order), as the separation filters' channel choice uses it. Besides the
// popup's messages (18200 selects an entry silently, 18201 selects it and
// announces its index as an int32_t), it deactivates itself at its first
// pre-selection notice, so that the first click on it does not keep the
// keyboard focus, and after every notice.

#include "PopupPanes.h"
#include "TChannelInfo.h"

#include <vector>

class PopupChannelsPane : public PopupPane {
public:
    // With channels, the menu holds their names.
    PopupChannelsPane(qelADMItemSuite& suite, IADMItem item, const std::vector<TChannelInfo>* channels = nullptr,
                      void* userData = nullptr);

    ItemPane* Clone() override;
    using PopupPane::Copy;
    virtual void Copy(PopupChannelsPane* source);
    using PopupPane::FillMenu;
    // Fills the menu with the channel names; nothing without a list.
    virtual void FillMenu(const std::vector<TChannelInfo>* channels);
    bool FirstActivation() const { return mFirstActivation; }

protected:
    void Notify(IADMNotifier notifier) override;

private:
    bool mFirstActivation = true;
};
