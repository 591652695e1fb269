#pragma once

// The small value panes of the image plug-ins' dialogs, each over one
// dialog item and answering numbered messages (renamed by ChangeMessage:
// every number equal to the old one takes the new one, so one call can
// rename several). A pane broadcasts with its own listening off.
//
// - EditTextIntValuePane: an integer field. Offset 18101 and inflate 18102
//   (a point, v then h), enable 18103 (a byte), set value 18030 (an
//   int32_t, shown silently), set value and announce 18053 (an int64_t,
//   shown and announced), minimum 18044 and maximum 18045 (int32_t). A
//   value the user confirms is announced under 18053 as an int64_t. The
//   first pre-selection notice gives the focus up, so that a dialog does
//   not open with the cursor in the field.
// - StaticTextIntValuePane: a static integer text; offset, inflate and set
//   value 18030 (an int32_t).
// - PicturePane: a resource picture recoloured for the skin, drawn inside a
//   1-pixel inset, with an optional frame in skin part 11 around the item.
// - ColorProfilePane: a colour swatch that opens the colour picker on a
//   click; a picked colour becomes the swatch's, and the swatch announces
//   its colour (18250) after every click, a cancelled picker included.

#include "ColorSwatchPanes.h"
#include "ItemADMPane.h"
#include "StaticTextPanes.h"

#include <cstdint>

class EditTextIntValuePane : public ItemADMPane {
public:
    static constexpr int64_t kMsgEnable = 18103, kMsgSetValue = 18030, kMsgSetAndAnnounce = 18053,
                             kMsgMinimum = 18044, kMsgMaximum = 18045;

    EditTextIntValuePane(qelADMItemSuite& suite, IADMItem item, void* userData = nullptr);
    ~EditTextIntValuePane() override;

    ItemPane* Clone() override;
    virtual void NotifyValueMessage(long value);
    using ItemADMPane::Copy;
    virtual void Copy(EditTextIntValuePane* source);
    virtual void ChangeMessage(int oldMessage, int newMessage);
    void ListenToMessage(int32_t message, void* data) override;
    int64_t AnnounceMessage() const { return _msgAnnounce; }
    bool FirstActivation() const { return _firstActivation; }

protected:
    void Notify(IADMNotifier notifier) override;

private:
    bool _firstActivation = true;
    int64_t _msgOffset = kMsgOffset, _msgInflate = kMsgInflate, _msgEnable = kMsgEnable,
            _msgSetValue = kMsgSetValue, _msgAnnounce = kMsgSetAndAnnounce, _msgMinimum = kMsgMinimum,
            _msgMaximum = kMsgMaximum;
};

class StaticTextIntValuePane : public StaticTextPane {
public:
    static constexpr int64_t kMsgSetValue = 18030;

    StaticTextIntValuePane(qelADMItemSuite& suite, IADMItem item, ADMFont font, ADMJustify justify, bool flag,
                           void* userData = nullptr);
    ~StaticTextIntValuePane() override;

    ItemPane* Clone() override;
    using StaticTextPane::Copy;
    virtual void Copy(StaticTextIntValuePane* source);
    // Sets the item's units and shows them exactly when units is not 0.
    virtual void ChangeUnits(int units);
    void ChangeMessage(int oldMessage, int newMessage) override;
    void ListenToMessage(int32_t message, void* data) override;

private:
    int64_t _msgOffset = kMsgOffset, _msgInflate = kMsgInflate, _msgSetValue = kMsgSetValue;
};

class PicturePane : public ItemADMPane {
public:
    PicturePane(qelADMItemSuite& suite, IADMItem item, long pictureID, void* userData = nullptr,
                bool frame = false);
    ~PicturePane() override;

    ItemPane* Clone() override;
    using ItemADMPane::Copy;
    virtual void Copy(PicturePane* source);
    long PictureID() const { return _picture; }
    bool Framed() const { return _frame; }

protected:
    void Draw(IADMDrawer drawer) override;

private:
    int64_t _picture;
    uint8_t _frame;
};

class ColorProfilePane : public ColorPane {
public:
    ColorProfilePane(qelADMItemSuite& suite, IADMItem item, void* userData = nullptr);
    ~ColorProfilePane() override;

    ItemPane* Clone() override;

protected:
    void Notify(IADMNotifier notifier) override;
    // The colour picker on the colour (four bytes and the one after),
    // space and name, live updates to the listener; 0 when a colour was
    // picked. Virtual, so that tests answer it.
    virtual short RunPicker(unsigned char* colour, short* space, char* name, CListener* listener);
};
