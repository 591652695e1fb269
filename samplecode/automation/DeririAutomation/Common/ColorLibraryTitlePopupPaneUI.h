#pragma once

// ColorLibraryTitlePopupPane: the popup over a library view that lists the
// open libraries (ColorLibraryTitleEntries: "no library" first, then the
// shared and the other libraries, keyed by library id) and shows the one in
// its view. Choosing an entry sends 17202 with a pointer to its library id
// (0 for "no library"), with the pane's own listening off meanwhile. It
// learns from 17217 (a library opened: listed), 17218 (its view shows a
// library: that library's entry is selected, the first for none) and 17219
// (a library closes: its entry goes). Every refill selects the shown
// library's entry again, "no library" when it is gone, so the popup never
// shows an empty title.

#include "ColorLibraryTitleEntries.h"
#include "PopupPanes.h"

#include <qelsdk/SPPlugins.h>

#include <cstdint>
#include <vector>

class ColorLibraryTitlePopupPane : public PopupPane {
public:
    static constexpr int32_t kMsgChosen = 17202;

    ColorLibraryTitlePopupPane(qelADMItemSuite& suite, IADMItem item, SPPluginRef plugin);

    // A copy on a copy of the item, with the same entries.
    ItemPane* Clone() override;
    using PopupPane::Copy;
    virtual void Copy(ColorLibraryTitlePopupPane* source);
    void FillMenu() override;
    void NotifyMenuMessage(int position) override;
    void ListenToMessage(int32_t message, void* data) override;

    const ColorLibraryTitleEntries& Entries() const { return _entries; }
    // The library id of each entry in popup order (0 for "no library" and
    // separators).
    const std::vector<uint32_t>& EntryIDs() const { return _ids; }
    // The entry last selected for the view's library.
    int SelectedIndex() const { return _selected; }

private:
    SPPluginRef _plugin;
    ColorLibraryTitleEntries _entries;
    std::vector<uint32_t> _ids;
    int _selected = 0;
    uint32_t _shown = 0; // the library id of the entry shown, 0 for none
};
