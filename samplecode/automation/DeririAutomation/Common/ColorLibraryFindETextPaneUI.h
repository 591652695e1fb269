#pragma once

// ColorLibraryFindETextPane: the search text of the colour library search
// bar. It is shown unless the chosen field holds colours or gradients (and
// always without a library table); every change of its text while shown
// broadcasts 17426 with the text (at most 255 bytes, cut at a character
// boundary). Command passes only C, V and X (cut, copy, paste) to the
// field; Option with the Enter key selects the whole text; Command-F,
// offered to the dialog's commanders, activates the field and selects it.
//
// Messages: 17412 the chosen field; 17415, 17416 the active library; 17417,
// 17418 the first library of the list; 17419 reports the text again;
// 17424, 17425 clear it (and report the empty text).

#include "CCommander.h"
#include "EditTextPanes.h"

#include "Fbl.h"

#include <cstdint>
#include <string>

class ColorLibraryFindETextPane : public EditTextStringValuePane, public CCommander {
public:
    ColorLibraryFindETextPane(qelADMItemSuite& suite, IADMItem item, void* userData = nullptr);
    ~ColorLibraryFindETextPane() override;

    void NotifyValueMessage(char* text) override;
    void ListenToMessage(int32_t message, void* data) override;
    bool ObeyCommand(int32_t command, void* parameter) override;
    virtual bool GetShowStatus() { return _shown; }
    virtual void ClearValue();
    virtual void SetValue(const char* text);
    virtual void GetValue(char* text, int length);
    virtual void SetField(const char* name);

    // Whether a key with these modifiers reaches the field.
    static bool KeyReachesField(uint16_t key, uint16_t modifiers);
    // Takes the item's text as the user's: reports it when it changed.
    void TextChanged();

protected:
    void Draw(IADMDrawer drawer) override;
    bool Track(IADMTracker tracker) override;
    void Notify(IADMNotifier notifier) override;

private:
    void _setShown(bool shown);
    void _takeTable(void* library);

    bool _shown = true;
    bool _notify = true;
    bool _firstSelection = true;
    fbl::smart_ptr<fbl::I_Table> _table;
    char _text[256] = {};
};
