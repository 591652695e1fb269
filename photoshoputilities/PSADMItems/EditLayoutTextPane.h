#pragma once

// EditLayoutTextPane: the in-place editor of a layout's text fields over a
// hidden edit-text item of the dialog. On a view pane's edit message
// (18204, a TViewItemInfo for a 'LIF ' field) it marks the sender's record
// handled, lays the item over the field (4 pixels wider on each side, 3
// higher, and never past 2 pixels inside the pane's right edge), fills it
// with the field's text, selects it and takes the focus. Return or Enter
// commit (change flags 1), Tab commits and asks for the next field (2),
// Escape puts the old text back and goes on editing; the end-edit message
// (18076), the dialog manager's changed notification, Deactivate and
// Disable commit too. A commit stores the item's text as UTF-8 with the
// byte-order mark, at most 252 bytes after the mark and cut between
// characters, moves the item away (-30000, -30000), disables it, gives the
// focus to the dialog's hidden panel and sends the changed message (18075)
// with its copy of the record. Only an open edit commits: an idle editor
// sends nothing, so a stale record never overwrites a field. Messages go
// out with listening off; ChangeMessage renames them.

#include "ItemADMPane.h"

#include "ViewContainerPaneDD.h"

#include <cstdint>

class EditLayoutTextPane : public ItemADMPane {
public:
    static constexpr int64_t kMsgEdit = 18204, kMsgChanged = 18075, kMsgEndEdit = 18076;
    static constexpr const char* kEscNotifier = "EditLayoutTextPane ESC Notifier";
    static constexpr const char* kTabNotifier = "EditLayoutTextPane TAB Notifier";
    static constexpr const char* kChangeNotifier = "EditLayoutTextPane Change Notifier";
    static constexpr int kMaxTextBytes = 252;

    EditLayoutTextPane(qelADMItemSuite& suite, IADMItem item, void* userData = nullptr);

    ItemPane* Clone() override;
    virtual void NotifyDataChangedMessage(int flags);
    using ItemADMPane::Copy;
    virtual void Copy(EditLayoutTextPane* source);
    virtual void Deactivate();
    virtual void Disable();
    virtual void ChangeMessage(int oldMessage, int newMessage);
    void ListenToMessage(int32_t message, void* data) override;

    bool Editing() const { return mEditing; }
    const TViewItemInfo& Record() const { return mRecord; }

protected:
    void Draw(IADMDrawer drawer) override;
    bool Track(IADMTracker tracker) override;
    void Notify(IADMNotifier notifier) override;

private:
    void _startEdit(TViewItemInfo* sender);
    void _park();

    bool mGuard = false;
    bool mEditing = false;
    TViewItemInfo mRecord{};
    int64_t mMsgOffset = kMsgOffset, mMsgInflate = kMsgInflate, mMsgEdit = kMsgEdit,
            mMsgChanged = kMsgChanged, mMsgEndEdit = kMsgEndEdit;
};
