#pragma once

// BaseADMItem: the plug-ins' wrapper of one dialog-manager item. Over an
// item (found in a loaded dialog, or made by Create) it becomes the item's
// user data and installs draw, track, notify and text-conversion procs that
// find the wrapper again and call its virtual operations; a subclass
// overrides what it needs, the defaults are the dialog manager's own
// behaviour. Only Create installs the init proc (which calls Init). The
// destructor clears the wrapper's procs and data (the track proc stays) and
// destroys the item. A wrapper whose item window goes first forgets it, so
// its destructor touches nothing. The suite object is the plug-in's own.

#include "ADMHandles.h"
#include "qelADMDialog.h"
#include "qelADMItem.h"

class BaseADMItem {
public:
    BaseADMItem(qelADMItemSuite& suite, IADMItem item = nullptr, void* userData = nullptr)
        : _suite(suite)
        , _userData(userData)
    {
        s_suite = &suite;
        if (item)
            _attach(item);
    }
    virtual ~BaseADMItem()
    {
        if (!_item)
            return;
        _item->Unbind(wxEVT_DESTROY, &BaseADMItem::_itemGone, this);
        _suite.SetUserData(_item, nullptr);
        _suite.SetDrawProc(_item, nullptr);
        _suite.SetNotifyProc(_item, nullptr);
        _suite.SetDestroyProc(_item, nullptr);
        _suite.SetTextToFloatProc(_item, nullptr);
        _suite.SetFloatToTextProc(_item, nullptr);
        _suite.Destroy(_item);
    }
    BaseADMItem(const BaseADMItem&) = delete;
    BaseADMItem& operator=(const BaseADMItem&) = delete;

    // Makes the item in the dialog through the dialog suite; Init runs
    // once the item exists. Null when the type is unknown.
    virtual IADMItem Create(IADMDialog dialog, const IASRect& bounds, const char* type, int id)
    {
        if (!s_dialogSuite)
            return nullptr;
        s_creating = this;
        IADMItem item = s_dialogSuite->CreateItem(dialog, id, type, &bounds, initProc, nullptr, 0);
        s_creating = nullptr;
        return item;
    }

    IADMItem GetItemRef() const { return _item; }
    void* GetUserData() const { return _userData; }
    qelADMItemSuite& Suite() const { return _suite; }

    // The dialog suite that Create makes items through.
    static void SetDialogSuite(qelADMDialogSuite5* suite) { s_dialogSuite = suite; }

protected:
    virtual int Init() { return 0; }
    virtual void Draw(IADMDrawer drawer) { _suite.DefaultDraw(_item, drawer); }
    virtual bool Track(IADMTracker tracker) { return _suite.DefaultTrack(_item, tracker) != 0; }
    virtual void Notify(IADMNotifier notifier) { _suite.DefaultNotify(_item, notifier); }
    virtual bool TextToFloat(const char* text, float& value)
    {
        return _suite.DefaultTextToFloat(_item, text, &value) != 0;
    }
    virtual bool FloatToText(float value, char* text, int length)
    {
        return _suite.DefaultFloatToText(_item, value, text, length) != 0;
    }
    // Where drawing is routed: calls Draw.
    virtual void BaseDraw(IADMDrawer drawer) { Draw(drawer); }

private:
    void _attach(IADMItem item)
    {
        _item = item;
        _suite.SetUserData(item, this);
        _suite.SetDrawProc(item, drawProc);
        _suite.SetTrackProc(item, trackProc);
        _suite.SetNotifyProc(item, notifyProc);
        _suite.SetDestroyProc(item, nullptr);
        _suite.SetTextToFloatProc(item, textToFloatProc);
        _suite.SetFloatToTextProc(item, floatToTextProc);
        item->Bind(wxEVT_DESTROY, &BaseADMItem::_itemGone, this);
    }
    void _itemGone(wxWindowDestroyEvent& event)
    {
        event.Skip();
        if (event.GetEventObject() == static_cast<wxObject*>(_item))
            _item = nullptr;
    }

    static BaseADMItem* wrapperOf(IADMItem item)
    {
        return s_suite ? static_cast<BaseADMItem*>(s_suite->GetUserData(item)) : nullptr;
    }
    static int initProc(IADMItem item)
    {
        BaseADMItem* self = s_creating;
        if (!self)
            return -1;
        self->_attach(item);
        return self->Init();
    }
    static void drawProc(IADMItem item, IADMDrawer drawer)
    {
        if (BaseADMItem* self = wrapperOf(item))
            self->BaseDraw(drawer);
    }
    static unsigned char trackProc(IADMItem item, IADMTracker tracker)
    {
        BaseADMItem* self = wrapperOf(item);
        return self && self->Track(tracker) ? 1 : 0;
    }
    static void notifyProc(IADMItem item, IADMNotifier notifier)
    {
        if (BaseADMItem* self = wrapperOf(item))
            self->Notify(notifier);
    }
    static unsigned char textToFloatProc(IADMItem item, const char* text, float* value)
    {
        BaseADMItem* self = wrapperOf(item);
        return self && self->TextToFloat(text, *value) ? 1 : 0;
    }
    static unsigned char floatToTextProc(IADMItem item, float value, char* text, int32 length)
    {
        BaseADMItem* self = wrapperOf(item);
        return self && self->FloatToText(value, text, length) ? 1 : 0;
    }

    qelADMItemSuite& _suite;
    IADMItem _item = nullptr;
    void* _userData;

    static inline qelADMItemSuite* s_suite = nullptr;
    static inline qelADMDialogSuite5* s_dialogSuite = nullptr;
    static inline BaseADMItem* s_creating = nullptr;
};
