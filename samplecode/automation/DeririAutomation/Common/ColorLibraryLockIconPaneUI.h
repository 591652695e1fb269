#pragma once

// ColorLibraryLockIconPane: the padlock of a colour library view group, a
// small picture (16210 unless told) drawn only while the shown library is
// locked by a password. 17435 (the record container or null) sets the
// state: locked when the table's database has a non-empty password; never
// locked without a container, table or database. The password itself is
// never read.

#include "TogglePanes.h"

#include <cstdint>

class ColorLibraryLockIconPane : public IconPane {
public:
    static constexpr long kPicture = 16210;

    ColorLibraryLockIconPane(qelADMItemSuite& suite, IADMItem item, long pictureID, bool frame,
                             void* userData = nullptr);
    ColorLibraryLockIconPane(qelADMItemSuite& suite, IADMItem item, void* userData = nullptr);
    ~ColorLibraryLockIconPane() override;

    ItemPane* Clone() override;
    using IconPane::Copy;
    virtual void Copy(ColorLibraryLockIconPane* source);
    void ListenToMessage(int32_t message, void* data) override;

    bool Locked() const { return _locked; }

protected:
    void Draw(IADMDrawer drawer) override;

private:
    bool _locked = false;
};
