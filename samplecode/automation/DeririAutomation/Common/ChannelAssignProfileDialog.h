#pragma once

// ChannelAssignProfileDialog (resource 16081): a coloration one of whose
// channels names a profile that is not installed here, repaired channel by
// channel. Opening records, in every channel's information data, the
// profile it had ("__USR_CLR_ITM_OldProfileName"), the one it will have
// ("__USR_CLR_ITM_NewProfileName"), the method ("Assign" or "Convert") and
// the date, and gives every channel whose profile is not installed its
// embedded sRGB colours. The list shows each channel's swatch, old and new
// profile names; for the selected channel the user assigns a profile of
// its colour space (item 3 or the popup 5) or converts it to its embedded
// sRGB colours (item 4), with the box 6 for every channel at once (an
// assignment reaches only the channels of the selected one's colour
// space). Each remedy starts again from the copy taken when the dialog was
// made, so remedies never add up; the opening's change date is kept on a
// channel a remedy restores. A texture channel, or no selection,
// disables the actions. The coloration is changed in place; OK closes.
//
// Items: 1 OK, 2 the coloration's name, 3 assign, 4 convert to sRGB, 5 the
// profiles, 6 apply to all channels, 7 the preview, 8 and 9 the
// coloration's profile or ink set label and name, 10 "Generic sRGB
// Profile", 11 the caller's message, 12 and 13 labels, 14 the channel
// list, 15 its scroll bar, 18 the group title over the separators 19 and
// 20, 21 the text edit that takes the focus. No default, no cancel item.

#include "CListener.h"
#include "ColorationAssignProfileDialog.h"
#include "ColorationsDialogFrame.h"
#include "ColorationsVerify.h"

#include <memory>
#include <string>

class CLayout;
class CLayoutFillFromNColoration;
class CStDraw;
class CheckBoxPane;
class ColorationsViewContainerPane;
class NColoration;
class NColorationCommonMarked;
class NColorationItem;
class PopupPane;
class PushButtonPane;
class RadioButtonPane;
class ScrollBarVPane;

class ChannelAssignProfileDialog : public ColorationsDialogFrame, public CListener {
public:
    static constexpr long kResourceID = kAssignChannelProfileDialog;
    static constexpr int32_t kMsgRowSelected = 17312;
    static constexpr int32_t kMsgSelectionCleared = 17313;
    static constexpr const char* kOldName = "__USR_CLR_ITM_OldProfileName";
    static constexpr const char* kNewName = "__USR_CLR_ITM_NewProfileName";
    static constexpr const char* kNewMethod = "__USR_CLR_ITM_NewProfileMethod";
    static constexpr const char* kChangeDate = "__USR_CLR_ITM_ProfileChangeDate";
    // The rows: the swatch, the old and the new profile name.
    static const char* const kRowLayout;

    ChannelAssignProfileDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, NColoration* coloration,
                               const std::string& message);
    ~ChannelAssignProfileDialog() override;

    // Inputs, borrowed: the preview's (its channels feed the list).
    TAssignProfilePreview mPreview;
    CStDraw* mPreviewDraw = nullptr;
    // The preview's zoom when the dialog ended (0 without a preview).
    double mZoom = 0;

    virtual void UpdateColorationItem_ConvertSRGB(int index);
    virtual void UpdateColorationItem_AssignProfile(int index);
    virtual void UpdateColorationItemControls(int index);
    void ListenToMessage(int32_t message, void* data) override;

    void Notify(qelADMNotifier* notifier) override;

    int SelectedChannel() const { return _selected; }

protected:
    int Init() override;
    void Destroy() override;

private:
    std::string _workingText(int16_t space);
    void _refresh();
    void _restore(NColorationItem* item, const NColorationItem& original);

    NColoration* _coloration;
    std::unique_ptr<NColoration> _snapshot;
    std::string _message;
    std::string _openingDate;
    bool mApplyToAll = false;
    int _selected = -1;
    int16_t _selectedSpace = -1;
    std::unique_ptr<ColorationAssignPreview> _preview;
    std::unique_ptr<CLayout> _layout;
    std::unique_ptr<NColorationCommonMarked> _marked;
    std::unique_ptr<CLayoutFillFromNColoration> _filler;
    std::unique_ptr<ColorationsViewContainerPane> _list;
    std::unique_ptr<ScrollBarVPane> _scroll;
    std::unique_ptr<PushButtonPane> _ok;
    std::unique_ptr<RadioButtonPane> _assignButton, _srgbButton;
    std::unique_ptr<PopupPane> _popup;
    std::unique_ptr<CheckBoxPane> _box;
};
