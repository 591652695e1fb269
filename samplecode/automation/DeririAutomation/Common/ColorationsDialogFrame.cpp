/*
 * Carries a modal dialog from its opening to its close and offers text helpers for its items. Run
 * stores the plug-in and blocks in Modal. FrameInit styles and places the window, then enters it
 * in a map keyed by dialog, through which the static notify procedure finds its frame again.
 * FrameDestroy saves the place and removes the entry, so it needs the dialog still alive. The free
 * functions measure, crop and style items and convert between percent and the 0 to 255 scale.
 */
#include "ColorationsDialogFrame.h"

#include "CBroadcaster.h"
#include "CListener.h"
#include "GlobalsADMItem.h"
#include "ItemPane.h"
#include "PagSetupExportNames.h"
#include "UDialogPlacement.h"
#include "qelADMBasic.h"

#include <wx/control.h>
#include <wx/dialog.h>

#include <cmath>
#include <cstring>
#include <map>

namespace {
// The frames by their dialogs, for the notify procedure, which knows its
// dialog only.
std::map<wxDialog*, ColorationsDialogFrame*>& frames()
{
    // A function static is built on first use, so it does not depend on the initialisation order
    // of other files.
    static std::map<wxDialog*, ColorationsDialogFrame*> all;
    return all;
}
} // namespace

ColorationsDialogFrame::ColorationsDialogFrame(qelADMDialogSuite5& dialogs, qelADMItemSuite& items)
    : BaseADMDialog(dialogs), _items(items)
{
}

ColorationsDialogFrame::~ColorationsDialogFrame()
{
    // Searches by frame, not by dialog, so an entry left behind goes without asking for the
    // dialog. erase returns the next iterator, which keeps the walk valid.
    for (auto it = frames().begin(); it != frames().end();)
        it = it->second == this ? frames().erase(it) : std::next(it);
}

CMemoryController* ColorationsDialogFrame::Memory()
{
    return ItemPane::MemoryController();
}

long ColorationsDialogFrame::Run(SPPluginRef plugin, long resourceID, wxDialog* parent)
{
    // Set before Modal blocks, because String reads from this plug-in while the dialog runs. If
    // null, FrameInit takes the dialog's own.
    _plugin = plugin;
    return Modal(plugin, nullptr, resourceID, 0, parent);
}

void ColorationsDialogFrame::Notify(qelADMNotifier*) {}

bool ColorationsDialogFrame::IsNotifier(const qelADMNotifier* notifier, const char* type)
{
    // Compares the characters, not the pointers; a null notifier or type matches nothing.
    return notifier && notifier->type && std::strcmp(notifier->type, type) == 0;
}

wxControl* ColorationsDialogFrame::Item(long id)
{
    return Suite().GetItem(GetDialogRef(), id);
}

long ColorationsDialogFrame::ItemID(wxControl* item)
{
    return item ? _items.GetID(item) : 0;
}

std::string ColorationsDialogFrame::String(long id)
{
    // Zeroed, so the result is an empty string if the call writes nothing.
    char text[1024] = {0};
    qelADMBasicSuite4::GetIndexString(_plugin ? _plugin : Suite().GetPluginRef(GetDialogRef()), int32(id), 1,
                                      text, sizeof text);
    return text;
}

bool ColorationsDialogFrame::End(long code)
{
    // Code 1 passes 0 as the last argument, every other code passes 1.
    return Suite().EndModal(GetDialogRef(), code, code == 1 ? 0 : 1);
}

void ColorationsDialogFrame::Rebroadcast(CBroadcaster& broadcaster, CListener& listener, int32_t message,
                                    void* data)
{
    // A listener that was already silent stays silent afterwards.
    const bool was = listener.IsListening();
    listener.StopListening();
    broadcaster.BroadcastMessage(message, data);
    if (was)
        listener.StartListening();
}

void ColorationsDialogFrame::FrameInit(const FrameOptions& options)
{
    qelADMDialogSuite5& dialogs = Suite();
    wxDialog* dialog = GetDialogRef();
    if (!_plugin)
        _plugin = dialogs.GetPluginRef(dialog);
    ResizeDialogItemsADMVersion(dialog);
    dialogs.SetFont(dialog, 2);

    // Every item in the small palette font; all but the edits in the skin's
    // colours. Every control of the dialog is an item, in resource order.
    const ADMRGBColor text = *GlobalsADMItem::ColorPart(kTextColorPart);
    const ADMRGBColor back = *GlobalsADMItem::ColorPart(kBackColorPart);
    for (wxWindow* child : dialog->GetChildren()) {
        auto* item = dynamic_cast<wxControl*>(child);
        if (!item)
            continue;
        _items.SetFont(item, 2);
        const char* type = _items.GetItemType(item);
        // Text edits have their font by now and skip only the colours.
        if (type && std::strcmp(type, kADMTextEditType) == 0)
            continue;
        _items.SetItemForegroundColour(item, text);
        _items.SetItemBackgroundColour(item, back);
    }

    dialogs.SetDefaultItemID(dialog, options.defaultID);
    dialogs.SetCancelItemID(dialog, options.cancelID);
    if (options.tabOrder && options.tabCount > 0)
        dialogs.SetTabOrder(dialog, options.tabOrder, options.tabCount);

    // A dialog with a key saves its place on close whether or not one was
    // found, so that the next opening finds it.
    _positionKey = options.positionKey;
    if (_positionKey) {
        if (options.resizable)
            LoadDialogBoundsRect(dialogs, dialog, _positionKey, false, false);
        else
            LoadDialogPosition(dialogs, dialog, _positionKey);
    } else {
        CenterDialogMainScreen(dialogs, dialog);
    }
    dialogs.SetDialogBackgroundColour(dialog, back);

    // Entered before the procedure is set, so that the first notification already finds its frame.
    frames()[dialog] = this;
    dialogs.SetNotifyProc(dialog, notifyProc);
}

void ColorationsDialogFrame::FrameDestroy()
{
    wxDialog* dialog = GetDialogRef();
    // Resizable or not, the bounds are saved the same way; the option matters only when loading.
    if (_positionKey && dialog)
        SaveDialogBoundsRect(Suite(), dialog, _positionKey);
    frames().erase(dialog);
}

void ColorationsDialogFrame::notifyProc(wxDialog* dialog, qelADMNotifier* notifier)
{
    auto it = frames().find(dialog);
    // Notifications for a dialog not in the map, as after FrameDestroy, are dropped.
    if (it != frames().end())
        it->second->Notify(notifier);
}

namespace colorationsdialog {

namespace {
int textWidth(wxControl* item, const std::string& text)
{
    // Measured in the item's current font, so set the font before cropping.
    return item->GetTextExtent(wxString::FromUTF8(text)).GetWidth();
}
int itemWidth(wxControl* item)
{
    return item->GetClientSize().GetWidth();
}
// The start of the UTF-8 character before the byte position.
size_t previousBoundary(const std::string& text, size_t position)
{
    // Bytes of the form 10xxxxxx continue a character. For "aé" (3 bytes) and position 3 the loop
    // stops at 2 and the result is 1, where "é" starts.
    while (position > 0 && (static_cast<unsigned char>(text[position - 1]) & 0xC0) == 0x80)
        --position;
    return position > 0 ? position - 1 : 0;
}
} // namespace

std::string CutUTF8(const std::string& text, size_t limit)
{
    return UPagSetupExportNames::CutName(text, limit);
}

std::string EntryText(qelADMItemSuite& items, wxControl* item, size_t limit)
{
    char text[1024] = {0};
    if (item)
        items.GetText(item, text, sizeof text);
    // The byte order mark goes before the cut, so it does not count towards the limit.
    const char* start = std::strncmp(text, "\xEF\xBB\xBF", 3) == 0 ? text + 3 : text;
    return CutUTF8(start, limit);
}

void SetTextTitleGroupStyle(qelADMItemSuite& items, wxControl* title)
{
    if (!title)
        return;
    // The font comes first because the best width depends on it; -1 leaves the height as it is.
    items.SetFont(title, 6);
    title->SetSize(title->GetBestSize().GetWidth(), -1);
}

void SetTextTitleGroupStyleWithSeparator(qelADMItemSuite& items, wxControl* title, wxControl* separator)
{
    SetTextTitleGroupStyle(items, title);
    if (!title || !separator)
        return;
    const wxRect t = title->GetRect();
    const wxRect s = separator->GetRect();
    // GetRight is the last pixel inside, hence the + 1. A title at 10, 50 wide, gives left 60; a
    // separator from 20, 200 wide, then becomes 160 wide and still ends at 220. A title reaching
    // past that end leaves width 0.
    const int left = t.GetRight() + 1;
    separator->SetSize(left, s.GetTop(), std::max(0, s.GetRight() + 1 - left), s.GetHeight());
    items.SetItemBackgroundColour(separator,
                                  *GlobalsADMItem::ColorPart(ColorationsDialogFrame::kSeparatorColorPart));
}

void SetTextRightCrop(qelADMItemSuite& items, wxControl* item, const std::string& text)
{
    if (!item)
        return;
    std::string shown = text;
    const int width = itemWidth(item);
    // An item without width gets the whole text.
    if (width > 0 && textWidth(item, shown) > width) {
        std::string head = text;
        // Drops one whole character per pass; when none is left, the dots alone are shown.
        while (!head.empty() && textWidth(item, head + "...") > width)
            head.resize(previousBoundary(head, head.size()));
        shown = head + "...";
    }
    items.SetText(item, shown.c_str());
}

void SetTextMiddleCrop(qelADMItemSuite& items, wxControl* item, const std::string& text)
{
    if (!item)
        return;
    std::string shown = text;
    const int width = itemWidth(item);
    if (width > 0 && textWidth(item, shown) > width) {
        size_t left = text.size() / 2, right = text.size() / 2;
        // Each pass takes one character from both sides of the gap: "abcdefgh" is tried as
        // "abcd...efgh", "abc...fgh", "ab...gh" until it fits.
        while (left > 0 || right < text.size()) {
            shown = text.substr(0, left) + "..." + text.substr(right);
            if (textWidth(item, shown) <= width)
                break;
            if (left > 0)
                left = previousBoundary(text, left);
            if (right < text.size()) {
                ++right;
                while (right < text.size() && (static_cast<unsigned char>(text[right]) & 0xC0) == 0x80)
                    ++right;
            }
        }
    }
    items.SetText(item, shown.c_str());
}

int StoredToPercent(int stored)
{
    // Rounds to the nearest: 128 gives 50.2, so 50. Neighbouring stored values can share a
    // percent, as 127 and 128 do.
    return int(std::lround(stored * 100.0 / 255.0));
}

int PercentToStored(int percent)
{
    // 50 gives 127.5, which lround takes away from zero to 128. Whole percents from 0 to 100
    // survive the trip through StoredToPercent, as a percent spans more than two stored steps.
    return int(std::lround(percent * 255.0 / 100.0));
}

} // namespace colorationsdialog
