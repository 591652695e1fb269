#pragma once

// PopupPagSetupPane: the popup of page sizes beside a page-setup dialog's
// width and height. Its menu: the sizes the dialog hands in (then a
// separator), the five standard sizes A0 to A4, a separator and the custom
// entry (string 17130); one record per entry (kPagSetupNULL for separators
// and the custom entry). It shows the entry whose size matches the
// dialog's, compared in the dialog's units to a thousandth, straight or
// turned by a quarter, the first match winning; the custom entry when none
// matches. A preset the user picks is broadcast as 18201 with its record;
// it hears 18201 (selects the match and, unless that is the custom entry,
// broadcasts the preset's own record) and 18200 (selects silently), each
// with a TPagSetupDefault. Its own broadcasts go out with its listening
// off. The user's own stored sizes are not offered.
//
// Conversions use UUnitConvert with the pane's resolution and reference
// sizes (the width's for widths, the height's for heights).

#include "PopupPanes.h"
#include "TPagSetupDefault.h"

#include <vector>

class PopupPagSetupPane : public PopupPane {
public:
    static constexpr int kCustomString = 17130;

    PopupPagSetupPane(qelADMItemSuite& suite, IADMItem item, double referenceWidth, double referenceHeight,
                      double resolution, const TPagSetupDefault* current, const TPagSetupDefault* presets,
                      long count, void* userData = nullptr);

    ItemPane* Clone() override;
    virtual void FillMenu(const TPagSetupDefault* presets, long count);
    // Selects the entry whose record has the size (or the custom entry); the index.
    virtual long SearchPreset(const TPagSetupDefault* size);
    virtual void SelectMenuItem(int index);
    void NotifyMenuMessage(int index) override;
    void ChangeMessage(int oldMessage, int newMessage) override;
    void ListenToMessage(int32_t message, void* data) override;

    long SelectedIndex() const { return _selected; }
    long CustomIndex() const { return _custom; }
    const TPagSetupDefault& Current() const { return _current; }

    // The standard sizes, in menu order.
    static const TPagSetupDefault kStandard[5];

protected:
    void Notify(IADMNotifier notifier) override;

private:
    void _append(const char* title, const TPagSetupDefault& record);
    void _separator();

    int64_t _notifyMessage = 18201;
    int64_t _setMessage = 18200;
    std::vector<TPagSetupDefault> _records;
    long _selected = -1;
    TPagSetupDefault _current{};
    long _custom = -1;
    double _referenceWidth, _referenceHeight, _resolution;
};
