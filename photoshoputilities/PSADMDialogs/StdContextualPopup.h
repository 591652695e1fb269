#pragma once

// StdContextualPopup: a menu not attached to a dialog item, built in memory,
// shown at a point of a dialog and asked afterwards for the entry the user
// chose (the list's active entry). It fills like the popup menu utilities
// (texts with an optional shortcut, string resources of the dialog's
// plug-in, ranges of them with "-" for a separator, separators), with a base
// added to the positions of added entries and of Enable, Disable, Check and
// Uncheck, so that a caller can append its own entries after a fixed head;
// selecting and removing take positions as they are. An entry's id is its
// position. Texts are UTF-8 and those built here begin with the byte-order
// mark. Without a dialog, string entries stay blank and Show answers -1.
//
// Show first clears the active entry, so that no earlier choice survives.
// The popup owns its menu list; Destroy frees it early and the popup then
// has no list (its operations do nothing and answer their failure value).

#include "ADMHandles.h"
#include "qelADMDialog.h"

#include <qelsdk/SPPlugins.h>

#include <cstddef>
#include <cstdint>

class StdContextualPopup {
public:
    StdContextualPopup(qelADMDialogSuite5& dialogs, wxDialog* dialog);
    ~StdContextualPopup();
    StdContextualPopup(const StdContextualPopup&) = delete;
    StdContextualPopup& operator=(const StdContextualPopup&) = delete;

    virtual void EmptyContextualPopup();
    // -1 removes the last entry.
    virtual bool RemoveItemPopup(int index);
    virtual bool RemoveTextPopup(const char* text);
    virtual int AddSeparatorPopup(int position);
    virtual int AddItemPopup(const char* text, int position, const char* key = nullptr, long modifiers = 0);
    virtual int AddStrResItemPopup(long stringID, int position, const char* key = nullptr,
                                   long modifiers = 0);
    virtual int AddStrRangeItemPopup(long firstID, long lastID, int position);
    virtual bool SelectItemPopup(int index);
    virtual bool SelectTextPopup(const char* text);
    // The shortcut text (strings 17150 to 17152 of the dialog's plug-in and
    // the key), " - " and the item text, marked UTF-8, cut at a character to
    // fit capacity - 1 bytes; the item text alone without a shortcut.
    virtual void ConcatTextModifiers(char* destination, size_t capacity, const char* text, const char* key,
                                     long modifiers);
    virtual IADMList GetList() { return mList; }
    virtual int Show(ADMPoint point);
    virtual void Destroy();
    virtual int GetIndexSelected();
    // Clears the active entry; ends after at most one round over the entries.
    virtual void Deselected();
    virtual bool GetTextSelected(char* buffer);
    virtual bool Enable(long index);
    virtual bool Disable(long index);
    virtual void Check(long index);
    virtual void Uncheck(long index);
    virtual void SetBase(int16_t base) { mBase = base; }
    virtual int16_t GetBase() { return mBase; }
    virtual int CountItems();

private:
    int _position(int position);
    SPPluginRef _plugin();
    qelADMEntry* _entry(long index);
    // Enables or disables the entry; false when there is none at index.
    bool _enable(long index, bool on);

    qelADMDialogSuite5& mDialogs;
    IADMList mList = nullptr;
    wxDialog* mDialog;
    int16_t mBase = 0;
};
