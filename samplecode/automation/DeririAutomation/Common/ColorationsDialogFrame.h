#pragma once

// ColorationsDialogFrame: the frame every dialog of the colorations plug-in is
// built on. Over the SDK's dialog wrapper it gives the common look (font 2
// on every item; the skin's text colour, part 29, and background, part 1,
// on every item but the text edits, which keep the system's colours; the
// dialog's background part 1), the default and cancel items, the Tab
// order, the position remembered under the dialog's preference key (four
// 16-bit sub-keys; used only when all four are there and the dialog lands
// on a display; centred on the main display without a key), and the
// routing of the dialog manager's notifications to Notify.
//
// A dialog's Init takes its working copies and wraps its items, then calls
// FrameInit, which styles the items, sets the default and cancel items,
// the Tab order, the position and the background; its Destroy calls
// FrameDestroy, which saves the position under the key. OK ends
// with (1, validating), Cancel with (2, without validation): End. A
// dialog closed by its window's close box ends with its cancel item's id,
// or 5101 without one (the dialog manager's doing).
//
// A dialog that passes a message it heard on through its own broadcaster
// stops its listener for the call (Rebroadcast), so it does not hear its
// own message again.

#include "BaseADMDialog.h"
#include "qelADMItem.h"
#include "qelADMTracker.h"

#include <qelsdk/SPPlugins.h>

#include <cstdint>
#include <string>
#include <vector>

class CBroadcaster;
class CListener;
class CMemoryController;

class ColorationsDialogFrame : public BaseADMDialog {
public:
    static constexpr int kTextColorPart = 29;
    static constexpr int kBackColorPart = 1;
    static constexpr int kSeparatorColorPart = 11;
    static constexpr long kCloseBoxCode = 5101;

    ColorationsDialogFrame(qelADMDialogSuite5& dialogs, qelADMItemSuite& items);
    ~ColorationsDialogFrame() override;

    // The caller's run: Modal with the plug-in, the resource id and the
    // dialog it opens over (null for a top-level dialog); the end code.
    long Run(SPPluginRef plugin, long resourceID, wxDialog* parent = nullptr);

    // The notification's branch; a dialog's own ends by calling this one.
    virtual void Notify(qelADMNotifier* notifier);

    qelADMItemSuite& Items() const { return _items; }
    // The plug-in's memory controller, which broadcasters and listeners take.
    static CMemoryController* Memory();

protected:
    struct FrameOptions {
        const char* positionKey = nullptr; // null: centred on the main display
        bool resizable = false;            // restores the whole bounds
        long defaultID = 1;
        long cancelID = 2;
        const int32* tabOrder = nullptr;
        int tabCount = 0;
    };
    void FrameInit(const FrameOptions& options);
    void FrameDestroy();

    wxControl* Item(long id);
    long ItemID(wxControl* item);
    // The plug-in's string of that list id (entry 1), as UTF-8.
    std::string String(long id);
    // Ends the modal loop: OK (1) validates, every other code does not.
    // False when validation keeps the dialog open.
    bool End(long code);
    // Passes the message on through the broadcaster with the listener stopped.
    static void Rebroadcast(CBroadcaster& broadcaster, CListener& listener, int32_t message, void* data);

    static bool IsNotifier(const qelADMNotifier* notifier, const char* type);
    static constexpr const char* kShowWindow = "ADM Show Window Notifier";
    static constexpr const char* kUserChanged = "ADM User Changed Notifier";
    static constexpr const char* kIntermediateChanged = "ADM Intermediate Changed Notifier";
    static constexpr const char* kBoundsChanged = "ADM Bounds Changed Notifier";

    SPPluginRef Plugin() const { return _plugin; }

private:
    static void notifyProc(wxDialog* dialog, qelADMNotifier* notifier);

    qelADMItemSuite& _items;
    SPPluginRef _plugin = nullptr;
    const char* _positionKey = nullptr;
};

// Dialog helpers of the frame.
namespace colorationsdialog {
// A group title in the bold palette font, the item sized to its text.
void SetTextTitleGroupStyle(qelADMItemSuite& items, wxControl* title);
// The same, and the separator item starts where the title's text ends,
// in the separator skin colour.
void SetTextTitleGroupStyleWithSeparator(qelADMItemSuite& items, wxControl* title, wxControl* separator);
// The text shortened with "..." at its end, or in its middle, until it
// fits the item's width; cut at UTF-8 character boundaries.
void SetTextRightCrop(qelADMItemSuite& items, wxControl* item, const std::string& text);
void SetTextMiddleCrop(qelADMItemSuite& items, wxControl* item, const std::string& text);
// At most `limit` bytes of the UTF-8 text, never ending inside a character.
std::string CutUTF8(const std::string& text, size_t limit);
// The text of an edit item (empty without one) without a leading byte order
// mark, cut as CutUTF8 does.
std::string EntryText(qelADMItemSuite& items, wxControl* item, size_t limit);
// A percentage shown for a stored 0..255 value and back, halves away from zero.
int StoredToPercent(int stored);
int PercentToStored(int percent);
} // namespace colorationsdialog
