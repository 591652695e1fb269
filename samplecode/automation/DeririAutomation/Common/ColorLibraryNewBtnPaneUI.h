#pragma once

// ColorLibraryNewBtnPane: the new-colour button of a colour library view
// group, a picture button whose menu holds the commands on the library's
// records (0 new, 1 cut, 2 copy, 3 copy adding, 4 paste, 5 duplicate,
// 6 delete), on the library (8 import, 9 export, 11 lock, 12 unlock) and on
// the spectrophotometer (14 start reading, 15 stop, 17 stripes); 7, 10, 13
// and 16 are separators. A chosen entry, or a keyboard shortcut while the
// group's record list is the target, goes to the list as 17411 with the
// command's number. The entries follow the library's state (17435, 17436:
// the container; 17433 the selected count's change; 17441 and 17442 the
// panel's clipboard filled) each time the menu opens; the shortcuts do not
// look at them.
//
// The process keeps one spectrophotometer reading record for every button:
// which button's list reads spot colours (or that the reading is held by
// another user without a button). Dialogs that use the instrument
// themselves stop the reading and start it again for the same button.
//
// A library is locked when it has a password, and temporarily locked when
// that password is the plug-in's temporary lock value (kColorLibTempLockStr),
// checked through the password's salted one-way form; such a library is
// not unlocked from the menu.

#include "CCommander.h"
#include "ColorLibraryViewContainerPaneUI.h"
#include "MenuButtonPanes.h"

#include <cstdint>

class ColorLibraryNewBtnPane : public PictureMenuButtonPane, public CCommander {
public:
    static constexpr int kEntryCount = 18;
    static constexpr long kStrFirst = 16090, kStrLibraryFirst = 16170, kStrStripes = 16176;

    ColorLibraryNewBtnPane(qelADMItemSuite& suite, IADMItem item, int normalID, int pressedID, int disabledID,
                           void* userData = nullptr);
    ~ColorLibraryNewBtnPane() override;

    ItemPane* Clone() override;
    using PictureMenuButtonPane::Copy;
    virtual void Copy(ColorLibraryNewBtnPane* source);
    void NotifyMenuMessage(int index) override;
    void ListenToMessage(int32_t message, void* data) override;
    bool ObeyCommand(int32_t command, void* parameter) override;
    virtual void FillMenu();
    // Enables the menu's entries for the library's state.
    virtual void UpdateActivation();

    bool Locked() const { return _locked; }
    bool TemporarilyLocked() const { return _tempLocked; }
    bool Reading() const { return _reading; }
    int32_t SelectedCount() const { return _selected; }
    bool ButtonEnabled() const { return _enabled; }
    // Whether the menu's entry can be chosen (false for a separator and
    // beyond the menu).
    bool EntryEnabled(int index);

    // The process-wide reading record.
    static bool SpectroReadTimerInUse() { return mSpectroReadTimerInUse; }
    static ColorLibraryNewBtnPane* SpectroReadTimerItem() { return mSpectroReadTimerItem; }
    // Starts the reading for the button (after a calibration when the
    // instrument needs one), or holds it without a button for null.
    static void SpectroReadTimerStart(void* item);
    static void SpectroReadTimerStop();
    static void SpectroReadTimerReset();
    // The record as the library lists and the channel dialogs see it.
    static ColorLibrarySpectroReadTimer& ReadingRecord();

    SPPluginRef mPlugin = nullptr;

protected:
    bool Track(IADMTracker tracker) override;
    // The measuring front's calibration: 0 when calibrated.
    virtual int16_t Calibrate();
    // Whether the instrument is ready (status 1).
    virtual bool SpectroReady();

private:
    void _send(int32_t command);
    void _enableButton(bool on);
    void _enableEntry(int index, bool on);
    bool _listIsTarget();
    void _libraryState(CVDBMarked* library);

    bool _locked = false;
    bool _tempLocked = false;
    bool _clipboardFilled = false;
    bool _reading = false;
    int32_t _selected = 0;
    bool _enabled = false;
    int _normalID, _pressedID, _disabledID;

    static inline bool mSpectroReadTimerInUse = false;
    static inline ColorLibraryNewBtnPane* mSpectroReadTimerItem = nullptr;
};
