#pragma once

// BaseADMList: the plug-ins' wrapper of one dialog-manager list: the list
// of an item (the item suite makes it on first demand) or a free-standing
// popup menu list. It forwards to the list suite; the list belongs to its
// item or to whoever made the menu, never to the wrapper.

#include "ADMHandles.h"
#include "qelADMList.h"

class BaseADMList {
public:
    BaseADMList(qelADMListSuite& suite, IADMList list, void* userData = nullptr)
        : _suite(suite)
        , _list(list)
        , _userData(userData)
    {
    }
    virtual ~BaseADMList() = default;
    BaseADMList(const BaseADMList&) = delete;
    BaseADMList& operator=(const BaseADMList&) = delete;

    IADMList GetListRef() const { return _list; }
    void* GetUserData() const { return _userData; }

    IADMEntry InsertEntry(int32 index) { return _list ? _suite.InsertEntry(_list, index) : nullptr; }
    void RemoveEntry(int32 index)
    {
        if (_list)
            _suite.RemoveEntry(_list, index);
    }
    IADMEntry IndexEntry(int32 index) { return _list ? _suite.IndexEntry(_list, index) : nullptr; }
    IADMEntry FindEntry(const char* text) { return _list ? _suite.FindEntry(_list, text) : nullptr; }
    IADMEntry GetActiveEntry() { return _list ? _suite.GetActiveEntry(_list) : nullptr; }
    int32 NumberOfEntries() { return _list ? _suite.NumberOfEntries(_list) : 0; }

protected:
    virtual int Init() { return 0; }

private:
    qelADMListSuite& _suite;
    IADMList _list;
    void* _userData;
};
