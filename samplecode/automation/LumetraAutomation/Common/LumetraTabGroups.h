#pragma once

// The two tabs under the simulation dialog's panel list, bound to the
// current panel (17213, a CLumetraPanel or null), and the tab control that
// shows them only while a panel is current.
//
// Texture tab (group item 58): the fill radios none 51 (on at start),
// colour 52 and image 53, the colour swatch 54, the image button 55, the
// file name of the fill image 50, the image scale slider 95 and its field
// 96 (10 to 400), the labels 97 and 98, and the copy button 56 (17415),
// which gives every other panel of the simulation data the current panel's
// fill mode, colour, image file (with its shared-file reference), image
// area resolution and scale, then announces 17300 with the data.
//
// Settings tab (group item 79): the mask menu 61 and shadows menu 62, the
// brightness, contrast and light sliders 63 to 65 with their fields 66 to 68,
// the labels 69 to 76, the mask copy button 77 (17416) and shadows copy
// button 78 (17417), which write the current panel's mask or shadows on
// every panel (itself included) and announce 17410 with the name, and the
// all-panels box 60 (17418), which the three sliders hear.
//
// Each group hands 17213 to its panes, makes the three radios exclusive
// (the radio whose message arrived is told 1, the others 0), and moves or
// grows its members on 18101 and 18102 (vertical, horizontal). Messages the
// panes announce reach the group's own listeners too, through the panes'
// listeners the dialog adds.

#include "GroupPane.h"
#include "TChannelInfo.h"
#include "TabPane.h"
#include "qelsdk/PIChannelPorts.h"

#include <cstdint>
#include <string>
#include <vector>

class BaseADMDialog;
class CLumetraPanel;
class CPIFileSharedList;
class CStDraw;
class CheckBoxPane;
class EditTextIntValuePane;
class LumetraBrightnessSliderPane;
class LumetraContrastSliderPane;
class LumetraFillColorPreviewPane;
class LumetraFillColorRadioBPane;
class LumetraFillImagePreviewPane;
class LumetraFillImageRadioBPane;
class LumetraFillImageSliderPane;
class LumetraFillNoneRadioBPane;
class LumetraLightSliderPane;
class LumetraMaskPopupPane;
class LumetraShadowsPopupPane;
class PushButtonPane;
class StaticTextPane;
struct TDocumentInfo;


class LumetraTabPane : public TabPane {
public:
    LumetraTabPane(qelADMItemSuite& suite, IADMItem item, const TTabData& tabs, bool hidden,
                   void* userData = nullptr);
    void ListenToMessage(int32_t message, void* data) override;
    CLumetraPanel* GetPanel() const { return _panel; }

private:
    TTabData _tabs;
    CLumetraPanel* _panel = nullptr;
};

struct TLumetraTextureTabItems {
    int group = 58, none = 51, colour = 52, image = 53, swatch = 54, imageButton = 55, copy = 56, fileName = 50,
        slider = 95, field = 96, label1 = 97, label2 = 98;
};

class LumetraTextureTabGroup : public GroupPane {
public:
    static constexpr int32_t kMsgCopyTexture = 17415;

    LumetraTextureTabGroup(qelADMItemSuite& items, BaseADMDialog* dialog, const TLumetraTextureTabItems& ids,
                           const char* profileName, const TDocumentInfo* document, const char* noImageText,
                           CPIFileSharedList* files, PSChannelPortsSuite1* ports, CStDraw* draw,
                           SPPluginRef plugin);
    ~LumetraTextureTabGroup() override;

    void ListenToMessage(int32_t message, void* data) override;
    void UpdateImageFileName(const std::string& path);

    CLumetraPanel* GetPanel() const { return _panel; }
    LumetraFillNoneRadioBPane* NoneRadio() { return _none; }
    LumetraFillColorRadioBPane* ColourRadio() { return _colour; }
    LumetraFillImageRadioBPane* ImageRadio() { return _image; }
    LumetraFillImagePreviewPane* ImageButton() { return _imageButton; }
    EditTextIntValuePane* ScaleField() { return _field; }

private:
    void _copyTexture();

    CLumetraPanel* _panel = nullptr;
    LumetraFillNoneRadioBPane* _none;
    LumetraFillColorRadioBPane* _colour;
    LumetraFillImageRadioBPane* _image;
    LumetraFillColorPreviewPane* _swatch;
    LumetraFillImagePreviewPane* _imageButton;
    LumetraFillImageSliderPane* _slider;
    StaticTextPane* _fileName;
    EditTextIntValuePane* _field;
    PushButtonPane* _copy;
    CPIFileSharedList* _files;
};

struct TLumetraSettingsTabItems {
    int group = 79, mask = 61, shadows = 62, brightness = 63, contrast = 64, light = 65, brightnessField = 66,
        contrastField = 67, lightField = 68, firstLabel = 69, maskCopy = 77, shadowsCopy = 78, allPanels = 60;
};

class LumetraSettingsTabGroup : public GroupPane {
public:
    static constexpr int32_t kMsgCopyMask = 17416;
    static constexpr int32_t kMsgCopyShadows = 17417;
    static constexpr int32_t kMsgAllPanels = 17418;

    LumetraSettingsTabGroup(qelADMItemSuite& items, BaseADMDialog* dialog, const TLumetraSettingsTabItems& ids,
                            const std::vector<TChannelInfo>& channels);
    ~LumetraSettingsTabGroup() override;

    void ListenToMessage(int32_t message, void* data) override;
    CLumetraPanel* GetPanel() const { return _panel; }
    LumetraBrightnessSliderPane* BrightnessSlider() { return _brightness; }
    EditTextIntValuePane* BrightnessField() { return _brightnessField; }
    CheckBoxPane* AllPanelsBox() { return _allPanels; }

private:
    void _copy(bool mask);

    CLumetraPanel* _panel = nullptr;
    LumetraMaskPopupPane* _mask;
    LumetraShadowsPopupPane* _shadows;
    LumetraBrightnessSliderPane* _brightness;
    LumetraContrastSliderPane* _contrast;
    LumetraLightSliderPane* _light;
    EditTextIntValuePane* _brightnessField;
    EditTextIntValuePane* _contrastField;
    EditTextIntValuePane* _lightField;
    PushButtonPane* _maskCopy;
    PushButtonPane* _shadowsCopy;
    CheckBoxPane* _allPanels;
};
