#pragma once

// ColorationAssignProfileDialog (resource 16080): a coloration whose profile
// or ink set cannot be used here is repaired by one of two remedies, shown
// by radio buttons: assign (method 0: a profile of its colour space chosen
// in the popup, or for a coloration with an ink set an ink set of its
// space) or the embedded sRGB colours (method 1; not offered to
// colorations with an ink set, nor when the caller does not allow it).
// The coloration is changed in place while the user chooses, so the
// preview shows the current choice; every choice starts again from the
// copy taken when the dialog was made, so choices never add up. On OK the
// old name (the one at opening), the new name, the method and the change
// date are written once to the coloration's information data. The box 6
// asks the caller to repeat the choice on the later colorations with the
// same problem.
//
// Items: 1 OK (default), 2 the coloration's name, 3 assign, 4 embedded
// sRGB, 5 the profiles or ink sets, 6 apply to all, 7 the preview, 8 and 9
// the current profile's or ink set's label and name, 10 "Generic sRGB
// Profile", 11 the caller's message, 12 and 13 labels, 14 the group title
// over the separators 15 and 16, 17 the text edit that takes the focus.
// No cancel item.
//
// InstallAssignProfileDialogs makes these dialogs (and the channel one,
// 16081) the verification's dialogs for the process.

#include "ColorationsDialogFrame.h"
#include "ColorationsVerify.h"

#include <memory>
#include <string>

class CheckBoxPane;
class CNewDataController;
class CPILayerFilterCTNR;
class CPILayerNColoration;
class CPILayerReader;
class CStDraw;
class NColoration;
class PopupPane;
class PreviewPane;
class PushButtonPane;
class RadioButtonPane;

// The preview of a coloration over the document shown in a dialog item:
// the layer chain (the document's channels read through the repeat tile,
// then coloured by the coloration) and its pane, at the zoom that shows
// the whole tile (at most 1). Built from borrowed inputs; none without
// the item, the channel map, the repeat tile or the document.
class ColorationAssignPreview {
public:
    ColorationAssignPreview(qelADMItemSuite& items, wxControl* item, const TAssignProfilePreview& inputs,
                            CStDraw* draw, NColoration* coloration);
    ~ColorationAssignPreview();
    // The coloration changed: the layer is dirty as a whole, the item redrawn.
    void Changed();
    double Zoom() const;

private:
    qelADMItemSuite& _items;
    wxControl* _item;
    std::unique_ptr<CNewDataController> _memory;
    std::unique_ptr<CPILayerFilterCTNR> _chain;
    std::unique_ptr<CPILayerReader> _reader;
    std::unique_ptr<CPILayerNColoration> _layer;
    std::unique_ptr<PreviewPane> _pane;
    qelTypes::TChannelMap _viewMap{};
};

class ColorationAssignProfileDialog : public ColorationsDialogFrame {
public:
    static constexpr long kResourceID = kAssignColorationProfileDialog;
    static constexpr const char* kGenericRGBInkset = "Generic RGB Inkset";
    static constexpr const char* kGenericCMYKInkset = "Generic CMYK Inkset";
    static constexpr const char* kGenericSRGB = "Generic sRGB Profile";

    ColorationAssignProfileDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items,
                                  NColoration* coloration, const std::string& message);
    ~ColorationAssignProfileDialog() override;

    // Inputs, borrowed: the preview's and whether the sRGB remedy is offered.
    TAssignProfilePreview mPreview;
    CStDraw* mPreviewDraw = nullptr;
    bool mAllowSRGB = false;
    // Results.
    int32_t mMethod = 0;
    bool mApplyToAll = false;
    // The preview's zoom when the dialog ended (0 without a preview).
    double mZoom = 0;

    // The information data of a coloration the caller changes alike.
    static void UpdateIDataOldColorationPofile(NColoration* coloration);
    static void UpdateIDataNewColorationPofile(NColoration* coloration, int32_t method);

    // The snapshot, then the remedy.
    virtual void UpdateColorationProfileSRGB();
    virtual void UpdateColorationProfile(const NString& name);
    virtual void UpdateColorationInkset(const NString& name);
    virtual void UpdateColorProfileMenu();

    void Notify(qelADMNotifier* notifier) override;

    // The popup's active entry as a name: empty for entry 0 (the working
    // profile's or the generic ink set's entry) and for no entry.
    static NString ActiveName(qelADMItemSuite& items, wxControl* popup);

protected:
    int Init() override;
    void Destroy() override;

private:
    void _setRadios(int32_t method);
    NString _genericInkset() const;

    NColoration* _coloration;
    std::unique_ptr<NColoration> _snapshot;
    std::string _message;
    bool _inkSet = false;
    int16_t _space = 0;
    std::unique_ptr<ColorationAssignPreview> _preview;
    std::unique_ptr<PushButtonPane> _ok;
    std::unique_ptr<RadioButtonPane> _assignButton, _srgbButton;
    std::unique_ptr<PopupPane> _popup;
    std::unique_ptr<CheckBoxPane> _box;
};

// `draw` answers the plug-in's preview drawer when a dialog opens (none:
// no preview).
void InstallAssignProfileDialogs(qelADMDialogSuite5& dialogs, qelADMItemSuite& items,
                                 CStDraw* (*draw)() = nullptr);
