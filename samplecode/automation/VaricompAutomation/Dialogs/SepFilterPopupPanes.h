#pragma once

// The choice popups of the filter editors, following the filter selected
// in the separation-item list (16163 brings it, or none):
//
// | popup      | entries                                         | choice message | undo                      |
// |------------|-------------------------------------------------|----------------|---------------------------|
// | mode       | strings 16090 to 16094 (modes 0 to 4)            | 16201          | always one step           |
// | separation | string 17051 (none), a separator, the set's names | 16551          | one step when it changes  |
// | channel    | string 17050 (none), a separator, the channels    | 16451          | one step when it changes  |
//
// A filter of the popup's kind selects its entry, enables the popup and
// sends 18030 with the value shown; another kind or none disables it. The
// choice is announced also when no filter is bound. The separation popup
// disables its own separation and every one after it: a separation filter
// only refers to separations listed before its own. 18200 with an entry
// position (int32_t) selects it and applies it as the user's choice.
// The channel popup may leave one channel out (the excluded number, -1
// none): channels from it on sit one entry earlier than their number.

#include "PopupChannelsPane.h"
#include "PopupPanes.h"

#include <cstdint>
#include <vector>

class CSeparation;
class CSeparationFilter;
class CSeparationItem;

class SepFilterModePopupPane : public PopupPane {
public:
    static constexpr int32_t kMsgFilterSelected = 16163, kMsgMode = 16201, kMsgSetValue = 18030;
    static constexpr int kFirstString = 16090, kModes = 5;

    SepFilterModePopupPane(qelADMItemSuite& suite, IADMItem item, void* userData = nullptr);
    void FillMenu() override;
    void NotifyMenuMessage(int position) override;
    void ListenToMessage(int32_t message, void* data) override;
    CSeparationFilter* Filter() const { return _filter; }

protected:
    void Notify(IADMNotifier notifier) override;

private:
    CSeparationFilter* _filter = nullptr;
};

class SepFilterSeparationPopupPane : public PopupPane {
public:
    static constexpr int32_t kMsgFilterSelected = 16163, kMsgSeparation = 16551, kMsgSetValue = 18030,
                             kMsgChoose = 18200;
    static constexpr int kNoneString = 17051;

    SepFilterSeparationPopupPane(qelADMItemSuite& suite, IADMItem item, CSeparation* set,
                                 void* userData = nullptr);
    using PopupPane::FillMenu;
    // The entries with the filter's own separation item `own` and those
    // after it disabled.
    virtual void FillMenu(CSeparationItem* own);
    void NotifyMenuMessage(int position) override;
    void ListenToMessage(int32_t message, void* data) override;
    // The separation set's undo; without a set 0 (EmptyRedo nothing).
    virtual int16_t SaveState(unsigned char clearRedo);
    virtual int16_t RemoveState();
    virtual void EmptyRedo();
    CSeparationFilter* Filter() const { return _filter; }

protected:
    void Notify(IADMNotifier notifier) override;

private:
    CSeparation* _set;
    CSeparationFilter* _filter = nullptr;
};

class SepFilterChannelPopupPane : public PopupChannelsPane {
public:
    static constexpr int32_t kMsgFilterSelected = 16163, kMsgChannel = 16451, kMsgSetValue = 18030,
                             kMsgChoose = 18200;
    static constexpr int kNoneString = 17050;

    SepFilterChannelPopupPane(qelADMItemSuite& suite, IADMItem item, const std::vector<TChannelInfo>* channels,
                              int64_t excluded = -1, void* userData = nullptr);
    void NotifyMenuMessage(int position) override;
    void ListenToMessage(int32_t message, void* data) override;
    // The undo separation's (the one owning the bound filter's item);
    // without one 0 (EmptyRedo nothing).
    virtual int16_t SaveState(unsigned char clearRedo);
    virtual int16_t RemoveState();
    virtual void EmptyRedo();
    CSeparationFilter* Filter() const { return _filter; }

private:
    CSeparationFilter* _filter = nullptr;
    CSeparation* _undo = nullptr;
    int64_t _excluded;
};
