#pragma once

// BaseADMEntry: the plug-ins' wrapper of one entry of a dialog-manager
// list, forwarding to the entry suite. The entry belongs to its list's item
// or menu item, never to the wrapper.

#include "ADMHandles.h"
#include "qelADMList.h"

class BaseADMEntry {
public:
    BaseADMEntry(qelADMEntrySuite& suite, IADMEntry entry, void* userData = nullptr)
        : _suite(suite)
        , _entry(entry)
        , _userData(userData)
    {
    }
    virtual ~BaseADMEntry() = default;
    BaseADMEntry(const BaseADMEntry&) = delete;
    BaseADMEntry& operator=(const BaseADMEntry&) = delete;

    IADMEntry GetEntryRef() const { return _entry; }
    void* GetUserData() const { return _userData; }

    int32 GetID() { return _suite.GetID(_entry); }
    void SetID(int32 id) { _suite.SetID(_entry, id); }
    int32 GetIndex() { return _suite.GetIndex(_entry); }
    void Select(bool flag = true) { _suite.Select(_entry, flag); }
    bool IsSelected() { return _suite.IsSelected(_entry); }
    void SetText(const char* text) { _suite.SetText(_entry, text); }
    void GetText(char* buffer, int32 length) { _suite.GetText(_entry, buffer, length); }
    void Enable(bool flag = true) { _suite.Enable(_entry, flag); }
    bool IsEnabled() { return _suite.IsEnabled(_entry); }
    void Check(bool flag = true) { _suite.Check(_entry, flag); }
    bool IsChecked() { return _suite.IsChecked(_entry); }
    void MakeSeparator(bool flag = true) { _suite.MakeSeparator(_entry, flag); }
    bool IsSeparator() { return _suite.IsSeparator(_entry); }

protected:
    virtual int Init() { return 0; }

private:
    qelADMEntrySuite& _suite;
    IADMEntry _entry;
    void* _userData;
};
