#pragma once

// PopupPagSetupPane: the popup of page sizes beside a page-setup dialog's
// width and height. Its menu, one record per entry (kPagSetupNULL for
// separators and command entries, so entry and record indexes agree): the
// sizes the dialog hands in (then a separator), the five standard sizes A0
// to A4, a separator, the custom entry (string 17130), a separator, the add
// (17131) and remove (17132) entries and, after a separator, the user's own
// sizes from the preference file ("General.CustomPage"); without user
// sizes the menu ends with the remove entry.
//
// It shows the entry whose size matches the dialog's, compared in the
// dialog's units to a thousandth, straight or turned by a quarter, the
// first match winning; the custom entry when none matches. A preset the
// user picks is broadcast as 18201 with its record; it hears 18201 (selects
// the match and, unless that is the custom entry, broadcasts the preset's
// own record) and 18200 (selects silently), each with a TPagSetupDefault.
// Its own broadcasts go out with its listening off. The add entry stores
// the current size as a user preset titled "<width> <unit> x <height>
// <unit>"; the remove entry removes the selected user preset after question
// 17133. The user presets are written back, numbered from 0 without gaps,
// when the pane goes. Titles are cut to 63 bytes, never inside a UTF-8
// character.
//
// Conversions use UUnitConvert with the pane's resolution and reference
// sizes (the width's for widths, the height's for heights).

#include "PopupPanes.h"
#include "TPagSetupDefault.h"

#include <string>
#include <vector>

class PopupPagSetupPane : public PopupPane {
public:
    static constexpr int kCustomString = 17130;
    static constexpr int kAddString = 17131;
    static constexpr int kRemoveString = 17132;
    static constexpr int kRemoveQuestion = 17133;
    // The first of the unit names, string 17000 plus the unit.
    static constexpr int kUnitNames = 17000;

    PopupPagSetupPane(qelADMItemSuite& suite, IADMItem item, double referenceWidth, double referenceHeight,
                      double resolution, const TPagSetupDefault* current, const TPagSetupDefault* presets,
                      long count, void* userData = nullptr);
    // Writes the user presets back to the preference file.
    ~PopupPagSetupPane() override;

    ItemPane* Clone() override;
    using PopupPane::FillMenu;
    virtual void FillMenu(const TPagSetupDefault* presets, long count);
    // Selects the entry whose record has the size (or the custom entry); the index.
    virtual long SearchPreset(const TPagSetupDefault* size);
    virtual void SelectMenuItem(int index);
    // Takes the source's messages, sizes, menu and selection.
    using PopupPane::Copy;
    virtual void Copy(PopupPagSetupPane* source);
    void NotifyMenuMessage(int index) override;
    void ChangeMessage(int oldMessage, int newMessage) override;
    void ListenToMessage(int32_t message, void* data) override;

    long SelectedIndex() const { return _selected; }
    long CustomIndex() const { return _custom; }
    long AddIndex() const { return _add; }
    long RemoveIndex() const { return _remove; }
    bool HasUserPresets() const { return _hasUserPresets; }
    const TPagSetupDefault& Current() const { return _current; }
    const std::vector<TPagSetupDefault>& Records() const { return _records; }

    // The standard sizes, in menu order.
    static const TPagSetupDefault kStandard[5];
    // The text cut to the 63 bytes a title holds, never inside a character.
    static std::string CutTitle(const std::string& text);

protected:
    void Notify(IADMNotifier notifier) override;

private:
    void _append(const char* title, const TPagSetupDefault& record);
    void _separator();
    void _removeAt(long index);
    void _addCurrent();
    void _removeSelected(long previous);
    std::string _string(int id);
    std::string _sizeText(double value, int32_t unit);
    void _savePresets();

    bool _firstNotification = true;
    int64_t _notifyMessage = 18201;
    int64_t _setMessage = 18200;
    std::vector<TPagSetupDefault> _records;
    long _selected = -1;
    TPagSetupDefault _current{};
    long _custom = -1;
    long _add = -1;
    long _remove = -1;
    bool _hasUserPresets = false;
    double _referenceWidth, _referenceHeight, _resolution;
};
