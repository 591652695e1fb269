/*
 * Adds channel names to the plain popup: the menu is filled at construction or by a later FillMenu
 * call, while drawing, selecting and messages stay with PopupPane.
 */
#include "PopupChannelsPane.h"

#include "UPopupMenu.h"

#include <cstring>

PopupChannelsPane::PopupChannelsPane(qelADMItemSuite& suite, IADMItem item,
                                     const std::vector<TChannelInfo>* channels, void* userData)
    : PopupPane(suite, item, 0, userData)
{
    // During construction this runs the version of this class, even for a subclass that overrides
    // it.
    FillMenu(channels);
}

void PopupChannelsPane::FillMenu(const std::vector<TChannelInfo>* channels)
{
    if (channels)
        FillPopupChannels(Suite(), GetItemRef(), *channels);
}

ItemPane* PopupChannelsPane::Clone()
{
    IADMItem copy = CloneADM();
    if (!copy)
        return nullptr;
    // Passing no channels leaves the clone's menu alone here; Copy then takes it from this popup.
    auto* pane = new PopupChannelsPane(Suite(), copy, nullptr, GetUserData());
    pane->Copy(this);
    return pane;
}

void PopupChannelsPane::Copy(PopupChannelsPane* source)
{
    PopupPane::Copy(source);
}

void PopupChannelsPane::Notify(IADMNotifier notifier)
{
    if (mFirstActivation && notifier && notifier->type &&
        std::strcmp(notifier->type, "ADM Pre Selection Change Notification") == 0) {
        mFirstActivation = false;
        Suite().Activate(GetItemRef(), false);
    }
    PopupPane::Notify(notifier);
}
