#pragma once

// TabPane: a row of up to 32 tabs above a content box. Each tab names a
// page (any pane, not owned) that the tab pane moves into its content box,
// showing the chosen tab's page and hiding the others; a click (on button
// up) on another tab switches to it. Whenever the current tab is set the
// pane announces the tab's value (18266: a pointer to the 64-bit value in
// its own copy of the record, or to a 32-bit 0 without tabs) and then its
// page (18264: the page pointer, or null). The owner describes the tabs in
// one TTabData record; the pane keeps its own copy, with the count clamped
// to 0..32. An optional menu button sits at the right end of the tab row.
// Drawing follows the skin's scales; geometry is in the item's local
// pixels, points as (vertical, horizontal).

#include "ItemADMPane.h"

#include <cstdint>
#include <vector>

struct TTabData {
    static constexpr int kMaxTabs = 32;
    int64_t count;
    char titles[kMaxTabs][256];
    ItemPane* pages[kMaxTabs];
    Point offsets[kMaxTabs];
    int64_t values[kMaxTabs];
};

class TabPane : public ItemADMPane {
public:
    static constexpr int32_t kMsgSetTabData = 18263;
    static constexpr int32_t kMsgTabPage = 18264;
    static constexpr int32_t kMsgTabValue = 18266;

    TabPane(qelADMItemSuite& suite, IADMItem item, bool hideWhenEmpty, void* userData = nullptr);
    ~TabPane() override;

    ItemPane* Clone() override;
    using ItemADMPane::Copy;
    virtual void Copy(TabPane* other);
    // Takes over the tabs; an index at or past the end selects the last
    // tab. A negative index changes nothing.
    virtual void SetTabData(TTabData* data, long index);
    virtual void ChangeMessage(int oldID, int newID);
    void ListenToMessage(int32_t message, void* data) override;

    static void InitTabData(TTabData* data);
    // Makes the tab current; an index outside the tabs changes nothing.
    void SetTabIndex(long index);
    long GetTabIndex() const { return long(_index); }
    void SetMenuButton(ItemADMPane* button) { _menuButton = button; }

    const TTabData& TabData() const { return _data; }
    // The tab's rectangle as the last draw laid it out.
    const Rect& TabRect(int index) const { return _rects[index]; }
    // The order the tabs are drawn in: those left of the current one from
    // the left, those right of it from the right, the current one last.
    static std::vector<int> DrawOrder(int count, int current);
    // The tab rectangles for titles of these widths in a row ending at
    // `right` (the item's local right), at the skin's scales.
    static std::vector<Rect> Layout(const std::vector<long>& titleWidths, int right, double sx, double sy);

protected:
    void Draw(IADMDrawer drawer) override;
    bool Track(IADMTracker tracker) override;
    void Notify(IADMNotifier notifier) override;

private:
    void _announce();

    ItemADMPane* _menuButton = nullptr;
    int64_t _index = 0;
    TTabData _data{};
    bool _hideWhenEmpty;
    Rect _rects[TTabData::kMaxTabs]{};
    int64_t _msgOffset = kMsgOffset;
    int64_t _msgInflate = kMsgInflate;
    int64_t _msgSetTabData = kMsgSetTabData;
    int64_t _msgTabValue = kMsgTabValue;
    int64_t _msgTabPage = kMsgTabPage;
};
