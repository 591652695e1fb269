#pragma once

// ColorationsPreviewOptionsPane: the arrow menu under the coloration preview.
// Its one entry ("<Command>+Y - " and string 16107) switches the current
// coloration's proofing on and off (the proofing's "Active", "Y" or "N") and
// carries a check mark that follows that state. After each choice it sends
// 17123 with the current coloration (null when there is none), its own
// listening off.
//
// It listens to 17116 and 17123 (the coloration, or null, becomes the
// current one), 17321 (check the entry) and 17322 (uncheck it); every
// message then goes on to the pane base (18101 offsets, 18102 inflates).
// The check mark is set only by the pane itself and by 17321 / 17322.
//
// It is a link of the command chain but takes no command: the entry's
// shortcut is the main dialog's.

#include "CCommander.h"
#include "MenuButtonPanes.h"

#include <cstdint>

class NColoration;

class ColorationsPreviewOptionsPane : public ArrowMenuButtonPane, public CCommander {
public:
    static constexpr long kStrProofEntry = 16107;

    ColorationsPreviewOptionsPane(qelADMItemSuite& suite, IADMItem item, void* userData = nullptr);
    ~ColorationsPreviewOptionsPane() override;

    int Init() override;
    void Notify(IADMNotifier notifier) override;
    void NotifyMenuMessage(int index) override;
    virtual void NotifyMenuItemCheck(int index);
    virtual void NotifyMenuItemUncheck(int index);
    virtual void FillMenu();
    void ListenToMessage(int32_t message, void* parameter) override;
    bool ObeyCommand(int32_t command, void* parameter) override;

    NColoration* Coloration() const { return _coloration; }
    bool EntryChecked(int index);

private:
    void _check(int index, bool on);

    NColoration* _coloration = nullptr;
};
