#include "ColorationPasswordDialogs.h"

#include "ColorationsPrefKeys.h"
#include "GlobalsADMItem.h"
#include "PushButtonPanes.h"
#include "UPasswordHash.h"
#include "qelADMBasic.h"

#include <string>

namespace {

constexpr size_t kEntryLimit = 255;

std::string entryText(qelADMItemSuite& items, wxControl* item)
{
    return colorationsdialog::EntryText(items, item, kEntryLimit);
}

} // namespace

ColorLibraryLockDialog::ColorLibraryLockDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items)
    : ColorationsDialogFrame(dialogs, items)
{
}

ColorLibraryLockDialog::~ColorLibraryLockDialog() = default;

int ColorLibraryLockDialog::Init()
{
    qelADMItemSuite& items = Items();
    for (long id : {5L, 6L})
        if (wxControl* label = Item(id))
            items.SetJustify(label, 2);
    if (wxControl* separator = Item(7))
        items.SetItemBackgroundColour(separator, *GlobalsADMItem::ColorPart(kSeparatorColorPart));
    _ok = std::make_unique<PushButtonPane>(items, Item(1));
    _cancel = std::make_unique<PushButtonPane>(items, Item(2));
    FrameOptions frame;
    frame.positionKey = kLockDLOGPrefStr;
    FrameInit(frame);
    return 0;
}

void ColorLibraryLockDialog::Destroy()
{
    _ok.reset();
    _cancel.reset();
    FrameDestroy();
}

void ColorLibraryLockDialog::Notify(qelADMNotifier* notifier)
{
    qelADMItemSuite& items = Items();
    const long id = ItemID(notifier->control);
    if (IsNotifier(notifier, kShowWindow)) {
        items.Activate(Item(3), true);
        items.SelectAll(Item(3));
    } else if (IsNotifier(notifier, kUserChanged)) {
        if (id == 1) {
            const std::string first = entryText(items, Item(3));
            _password = NString(first, NString::kEncodingUTF8);
            if (UPasswordHash::ConstantTimeEqual(first, entryText(items, Item(4))))
                End(1);
            else
                qelADMBasicSuite4().Beep();
        } else if (id == 2) {
            End(2);
        }
    }
    ColorationsDialogFrame::Notify(notifier);
}

ColorLibraryUnlockDialog::ColorLibraryUnlockDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items)
    : ColorationsDialogFrame(dialogs, items)
{
}

ColorLibraryUnlockDialog::~ColorLibraryUnlockDialog() = default;

bool ColorLibraryUnlockDialog::NeedTestPassword() const
{
    for (const NString& stored : _passwords)
        if (!stored.Empty())
            return true;
    return false;
}

int ColorLibraryUnlockDialog::Init()
{
    qelADMItemSuite& items = Items();
    if (wxControl* label = Item(4))
        items.SetJustify(label, 2);
    if (wxControl* separator = Item(5))
        items.SetItemBackgroundColour(separator, *GlobalsADMItem::ColorPart(kSeparatorColorPart));
    _ok = std::make_unique<PushButtonPane>(items, Item(1));
    _cancel = std::make_unique<PushButtonPane>(items, Item(2));
    FrameOptions frame;
    frame.positionKey = kUnlockDLOGPrefStr;
    FrameInit(frame);
    return 0;
}

void ColorLibraryUnlockDialog::Destroy()
{
    _ok.reset();
    _cancel.reset();
    FrameDestroy();
}

void ColorLibraryUnlockDialog::Notify(qelADMNotifier* notifier)
{
    qelADMItemSuite& items = Items();
    const long id = ItemID(notifier->control);
    if (IsNotifier(notifier, kShowWindow)) {
        items.Activate(Item(3), true);
        items.SelectAll(Item(3));
    } else if (IsNotifier(notifier, kUserChanged)) {
        if (id == 1) {
            const std::string typed = entryText(items, Item(3));
            _password = NString(typed, NString::kEncodingUTF8);
            bool matched = false;
            if (!typed.empty())
                for (const NString& stored : _passwords)
                    if (UPasswordHash::Matches(typed, stored.Data(NString::kEncodingUTF8))) {
                        matched = true;
                        break;
                    }
            if (matched)
                End(1);
            else
                qelADMBasicSuite4().Beep();
        } else if (id == 2) {
            End(2);
        }
    }
    ColorationsDialogFrame::Notify(notifier);
}
