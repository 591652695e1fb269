/*
 * Runs the device dialogs on one shared frame: the base class builds the panes, ends the dialog on
 * OK or Cancel and passes changes of items 4, 5 and 8 to Changed, while the subclasses give those
 * items their meaning. Values flow from the public members into the controls through FillItems,
 * and back into the members at each change, not at OK. The caller must therefore set the members
 * before the dialog runs and read them only after it ended with 1.
 */
#include "ColorationsSpectroConfigDialogs.h"

#include "GlobalsADMItem.h"
#include "PopupPanes.h"
#include "PushButtonPanes.h"
#include "TogglePanes.h"
#include "UDialogPlacement.h"
#include "UPopupMenu.h"
#include "qelADMList.h"

#include <cstdlib>

namespace {

constexpr ADMJustify kRight = 2;
constexpr int32_t kSpeeds[7] = {300, 600, 1200, 2400, 4800, 9600, 19200};

// Gives -1 when the popup, its list or an active entry is missing. Changed stores that result as
// it comes, so an illuminant, observer or port index can become -1.
int activeIndex(qelADMItemSuite& items, wxControl* popup)
{
    qelADMList* list = popup ? items.GetList(popup) : nullptr;
    qelADMEntry* entry = list ? list->GetActiveEntry() : nullptr;
    return entry ? entry->GetIndex() : -1;
}

} // namespace

ColorationsSpectroConfigDialog::ColorationsSpectroConfigDialog(qelADMDialogSuite5& dialogs,
                                                               qelADMItemSuite& items)
    : ColorationsDialogFrame(dialogs, items)
{
}

ColorationsSpectroConfigDialog::~ColorationsSpectroConfigDialog() = default;

int ColorationsSpectroConfigDialog::Init()
{
    qelADMItemSuite& items = Items();
    for (long id : {6L, 7L})
        if (wxControl* label = Item(id))
            items.SetJustify(label, kRight);
    if (wxControl* separator = Item(3))
        items.SetItemBackgroundColour(separator, *GlobalsADMItem::ColorPart(kSeparatorColorPart));
    _first = std::make_unique<PopupPane>(items, Item(4), -1);
    _second = std::make_unique<PopupPane>(items, Item(5), -1);
    // This virtual call is made here and not in the constructor, because only now do the
    // subclass's override and the values the caller set after construction take effect.
    FillItems();
    _ok = std::make_unique<PushButtonPane>(items, Item(1));
    _cancel = std::make_unique<PushButtonPane>(items, Item(2));
    FrameInit(FrameOptions{});
    if (mHasBounds)
        CenterDialogMainDialog(Suite(), GetDialogRef(), mBounds);
    return 0;
}

void ColorationsSpectroConfigDialog::Notify(qelADMNotifier* notifier)
{
    if (IsNotifier(notifier, kUserChanged)) {
        const long id = ItemID(notifier->control);
        if (id == 1)
            End(1);
        else if (id == 2)
            End(2);
        else if (id == 4 || id == 5 || id == 8)
            Changed(id);
    }
    ColorationsDialogFrame::Notify(notifier);
}

void ColorationsSpectroConfigDialog::Destroy()
{
    _ok.reset();
    _cancel.reset();
    _first.reset();
    _second.reset();
    _box.reset();
    FrameDestroy();
}

void ColorationsIlluminantConfigDialog::FillItems()
{
    qelADMItemSuite& items = Items();
    if (wxControl* popup = Item(4)) {
        EmptyPopup(items, popup);
        for (int i = 0; i < 7; ++i)
            AddStrResItemPopup(items, popup, 16150 + i, -1);
        // Entries are added in index order, so entry i stands for illuminant i and Takes can be
        // asked with the list index. For the SpectroPad this disables entries 1 and 6 and leaves
        // the other five.
        if (qelADMList* list = items.GetList(popup))
            for (int i = 0; i < 7; ++i)
                if (!Takes(i))
                    if (qelADMEntry* entry = list->IndexEntry(i))
                        entry->Enable(false);
        SelectItemPopup(items, popup, mIlluminant);
    }
    if (wxControl* popup = Item(5)) {
        EmptyPopup(items, popup);
        AddStrResItemPopup(items, popup, 16160, -1);
        AddStrResItemPopup(items, popup, 16161, -1);
        SelectItemPopup(items, popup, mObserver);
    }
    _box = std::make_unique<CheckBoxPane>(items, Item(8), mUV);
    items.SetBooleanValue(Item(8), mUV);
}

void ColorationsIlluminantConfigDialog::Changed(long id)
{
    if (id == 4)
        mIlluminant = activeIndex(Items(), Item(4));
    else if (id == 5)
        mObserver = activeIndex(Items(), Item(5));
    else if (id == 8)
        mUV = Items().GetBooleanValue(Item(8)) != 0;
}

// The result is an index into kSpeeds, not a speed: 4800 gives 4, while an unlisted 14400 gives 5,
// the entry of 9600. mSpeed itself stays 14400 until the user picks an entry.
int ColorationsXRiteConfigDialog::SpeedEntry(int32_t speed)
{
    for (int i = 0; i < 7; ++i)
        if (kSpeeds[i] == speed)
            return i;
    return 5;
}

void ColorationsXRiteConfigDialog::FillItems()
{
    qelADMItemSuite& items = Items();
    if (wxControl* popup = Item(4)) {
        EmptyPopup(items, popup);
        for (int i = 0; i < 4; ++i)
            AddStrResItemPopup(items, popup, 16190 + i, -1);
        SelectItemPopup(items, popup, mPort);
    }
    if (wxControl* popup = Item(5)) {
        EmptyPopup(items, popup);
        // Filled in the order of kSpeeds, which is what makes SpeedEntry's index select the right
        // line.
        for (int32_t speed : kSpeeds)
            AddItemPopup(items, popup, std::to_string(speed).c_str(), -1);
        SelectItemPopup(items, popup, SpeedEntry(mSpeed));
    }
}

void ColorationsXRiteConfigDialog::Changed(long id)
{
    if (id == 4) {
        mPort = activeIndex(Items(), Item(4));
    } else if (id == 5) {
        // The speed is read from the entry's text rather than from its index. Without an active
        // entry mSpeed keeps its value, unlike mPort, which becomes -1.
        qelADMList* list = Item(5) ? Items().GetList(Item(5)) : nullptr;
        qelADMEntry* entry = list ? list->GetActiveEntry() : nullptr;
        if (entry) {
            char text[33] = {0};
            entry->GetText(text, sizeof text);
            // The entry's text may carry its encoding mark before the digits.
            const char* digits = text;
            // The bytes of a UTF-8 mark lie outside '0' to '9' whether char is signed or not, so
            // they are passed over: EF BB BF followed by "19200" gives 19200. A text without
            // digits stops at the terminator and gives 0.
            while (*digits && (*digits < '0' || *digits > '9'))
                ++digits;
            mSpeed = int32_t(std::strtol(digits, nullptr, 10));
        }
    }
}
