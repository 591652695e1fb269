/*
 * Turns the announced library container into one lock flag and paints from it: ListenToMessage
 * sets the flag and invalidates the item, and the next Draw follows the flag.
 */
#include "ColorLibraryLockIconPaneUI.h"

#include "ButtonPaneSupport.h"
#include "ColorLibraryTableFacts.h"
#include "ColorationsPanelMessages.h"

#include "CVDBMarked.h"

#include "qelADMDrawer.h"

namespace msg = colorationspanels;

ColorLibraryLockIconPane::ColorLibraryLockIconPane(qelADMItemSuite& suite, IADMItem item, long pictureID,
                                                   bool frame, void* userData)
    : IconPane(suite, item, pictureID, frame, userData)
{
    if (item)
        Suite().Size(item, 12, 12);
}

ColorLibraryLockIconPane::ColorLibraryLockIconPane(qelADMItemSuite& suite, IADMItem item, void* userData)
    : ColorLibraryLockIconPane(suite, item, kPicture, false, userData)
{
}

ColorLibraryLockIconPane::~ColorLibraryLockIconPane() = default;

ItemPane* ColorLibraryLockIconPane::Clone()
{
    IADMItem copy = CloneADM();
    if (!copy)
        return nullptr;
    // The lock flag is not copied, so a clone draws no padlock until it hears of a library itself.
    auto* pane = new ColorLibraryLockIconPane(Suite(), copy, GetUserData());
    pane->IconPane::Copy(this);
    return pane;
}

void ColorLibraryLockIconPane::Copy(ColorLibraryLockIconPane* source)
{
    IconPane::Copy(source);
}

void ColorLibraryLockIconPane::Draw(IADMDrawer drawer)
{
    if (!Visible())
        return;
    if (_locked) {
        IconPane::Draw(drawer);
        return;
    }
    // The rectangle is cleared and not just left alone, as a padlock painted earlier would
    // otherwise stay visible after a change to an unlocked library.
    buttonpane::WithSkinMatrix(drawer, [&] { qelADMDrawerSuite5().ClearRect(drawer, buttonpane::LocalRect(*this)); });
}

void ColorLibraryLockIconPane::ListenToMessage(int32_t message, void* data)
{
    if (message != msg::kMsgLibraryContainer) {
        ItemPane::ListenToMessage(message, data);
        return;
    }
    auto* library = static_cast<CVDBMarked*>(data);
    // A null container counts as unlocked and is not asked for its table.
    _locked = library && colorlibraryfacts::Locked(library->GetBaseObject());
    if (GetItemRef())
        Suite().Invalidate(GetItemRef());
}
