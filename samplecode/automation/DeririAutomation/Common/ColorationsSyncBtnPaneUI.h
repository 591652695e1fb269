#pragma once

// ColorationsSyncBtnPane: the sync button under the colorations list, a
// picture button with two entries: 0 synchronise the current coloration
// with the shown colour library by name, 1 by colour. A chosen entry is
// sent as 17112 with its index (the button keeps listening). The button is
// enabled only while the current library group of 17221 shows a library;
// then both entries are enabled when the list reports a current coloration
// (17116) and disabled when it reports none.

#include "MenuButtonPanes.h"

#include <cstdint>
#include <functional>

class NColoration;

class ColorationsSyncBtnPane : public PictureMenuButtonPane {
public:
    static constexpr long kStrByName = 16065, kStrByColor = 16066;
    // Whether the library group of 17221 shows a library; the colour
    // library panel gives the lookup (without one, any group counts).
    using ShowsLibrary = std::function<bool(void* group)>;

    ColorationsSyncBtnPane(qelADMItemSuite& suite, IADMItem item, int normalID, int pressedID, int disabledID,
                           void* userData = nullptr, bool enabled = false);
    ~ColorationsSyncBtnPane() override;

    void NotifyMenuMessage(int index) override;
    void ListenToMessage(int32_t message, void* data) override;
    virtual void FillMenu();
    void UpdateActivation();

    void SetShowsLibrary(ShowsLibrary lookup) { _showsLibrary = std::move(lookup); }
    NColoration* CurrentColoration() const { return _current; }
    void* LibraryGroup() const { return _group; }
    bool EntryEnabled(int index);
    bool EnabledAtStart() const { return _enabledAtStart; }

protected:
    // The first drawing enables the item as the button's state says.
    int Init() override;

private:
    void _enable(bool on);

    NColoration* _current = nullptr;
    void* _group = nullptr;
    bool _enabledAtStart = false;
    ShowsLibrary _showsLibrary;
};
