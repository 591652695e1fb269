#pragma once

// ChannelOptionsDialog (resource 16020): edits one channel (coloration
// item) of a coloration, its blend method, visibility, opacity,
// transparency, edit lock, colour, texture and comments, stepping from
// channel to channel with Previous and Next. Every change is written into
// the coloration at once and announced to the opener as 17123 (data the
// coloration); a channel change is announced as 17115 (clear the
// selection) then 17114 (a pointer to the new channel's 0-based position).
// Cancel, and any end but OK, assigns the copy taken when the dialog
// opened back to the coloration. OK with the same-name lock copies the
// channel's edit lock to the channel of the same name in every coloration
// of the colorations document.
//
// Percentages are stored as 0..255 (p x 255 / 100, halves away from zero).
// Texture origins are "number unit" texts; the unit popups convert the
// number shown between units at the document's resolution (a percent
// being a hundredth of the document's width or height). Texts written into
// the model are cut to 255 bytes at a UTF-8 character boundary.
//
// While a spectrophotometer is ready the dialog polls it every 500 ms on
// a dialog timer (its button measures into the current channel and moves
// to the next) and pauses the colour-library panel's own polling until it
// closes. The picker, the device and the panel's timer are reached through
// ChannelColorServices.

#include "CBroadcaster.h"
#include "CListener.h"
#include "ColorationsDialogFrame.h"
#include "NString.h"
#include "TChannelInfo.h"
#include "qelTypes.h"

#include <memory>
#include <string>
#include <vector>

class CheckBoxPane;
class CLayoutFilterColorItem;
class CLayoutSharedImageItem;
class GroupPane;
class ItemADMOffscreen;
class NColoration;
class NColorationItem;
class NColorations;
class PopupPane;
class PushButtonPane;
class SliderPane;
class TabPane;
class wxTimer;

class ChannelOptionsDialog : public ColorationsDialogFrame, public CBroadcaster, public CListener {
public:
    static constexpr long kResourceID = 16020;
    static constexpr long kHSLResourceID = 16025;
    static constexpr int32_t kMsgColorationChanged = 17123;
    static constexpr int32_t kMsgSelectChannel = 17114;
    static constexpr int32_t kMsgClearSelection = 17115;
    static constexpr int32_t kMsgPickedColor = 18302;
    static constexpr size_t kTextLimit = 255;

    ChannelOptionsDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items);
    ~ChannelOptionsDialog() override;

    // Inputs (borrowed).
    NColoration* _coloration = nullptr;
    NColorationItem* _item = nullptr;
    double _docWidth = 0, _docHeight = 0; // pixels
    double _resolution = 72;              // pixels per inch
    qelTypes::TChannelMap* _channelMap = nullptr;
    std::vector<TChannelInfo>* _channelInfos = nullptr;
    std::vector<NColorationItem*> _items;

    // Values mirrored from the items.
    int _method = 3;
    bool _methodForAll = false;
    int _opacity = 100;
    bool _opacityForAll = false;
    int _transparency = 0;
    bool _transparencyForAll = false;
    bool _lockEdit = false;
    bool _lockSameNamed = false;
    bool _relativePath = false;
    double _originH = 0, _originV = 0;
    int _originHUnit = 0, _originVUnit = 0;
    float _color[4] = {0, 0, 0, 0};
    int16_t _colorSpace = 0;
    NString _profileName;

    virtual void UpdateChannelSelection();
    virtual void UpdatePreAndNextButton();
    virtual void UpdateItem(NColorationItem* item);
    // The channel operations over the document's channel map.
    virtual void FillChannelsPopup(wxControl* popup, qelTypes::TChannelMap* map,
                                   const std::vector<TChannelInfo>& channels, bool colourChannels);
    virtual int FindEntryFromChannelName(wxControl* popup, const NString& name);
    virtual int FindChannelNoFromChannelName(const NString& name, qelTypes::TChannelMap* map,
                                             const std::vector<TChannelInfo>& channels, bool colourChannels);
    virtual void RestoreColoration();
    void ListenToMessage(int32_t message, void* data) override;
    virtual void UpdatePreview();
    virtual void UpdateColorInfo();
    virtual void UpdateColorOpacity();
    virtual void UpdateTextureInfo();
    virtual void UpdateCommentsInfo() {}
    virtual void ChangeChannelColor(const float* colour, int16_t space, const NString& profile,
                                    const qelTypes::TRipInkLevels& levels, bool hasLevels);
    virtual void SelectNextChannel();
    virtual void SelectPreviousChannel();
    virtual void SpectroReadStartTimer();
    virtual void SpectroReadStopTimer();

    void Notify(qelADMNotifier* notifier) override;

    // The origin units: popup entry to the unit code and name written, and
    // a unit code read back to its entry (-1 for none).
    static int UnitCodeOfEntry(int entry);
    static int EntryOfUnitCode(int code);
    // The origin text read back: its entry and its number, a metre value
    // shown in millimetres.
    static void ReadOrigin(const NString& text, int& entry, double& value);
    static std::string OriginText(double value, int entry);

    // For the swatch's and texture's procedures.
    NColoration* SavedColoration() const { return _savedColoration.get(); }
    NColorations* Colorations() const;
    bool SpectroBusy() const { return _spectroBusy; }
    void SetSpectroBusy(bool busy) { _spectroBusy = busy; }
    void SelectMethodEntry(int entry);
    void RedrawItem(long id);
    wxControl* DialogItem(long id) { return Item(id); }
    std::string PluginString(long id) { return String(id); }
    SPPluginRef DialogPlugin() const { return Plugin(); }
    CLayoutFilterColorItem* ColorElement() const { return _colorElement.get(); }
    CLayoutSharedImageItem* TextureElement() const { return _textureElement.get(); }
    ItemADMOffscreen* ColorOffscreen() const { return _colorOffscreen.get(); }
    ItemADMOffscreen* TextureOffscreen() const { return _textureOffscreen.get(); }

protected:
    int Init() override;
    void Destroy() override;

private:
    static unsigned char spectroTimerProc(wxDialog* dialog, wxTimer* timer);
    void showPageForMethod();
    void setForAll(const char* attribute, bool forAll, int stored);
    void changeUnit(long editID, long popupID, int& unit, double& value, double size);
    void changeOrigin(long editID, const char* attribute, double& value, int unit);
    int popupIndex(long id);
    int positionOf(const NColorationItem* item) const;

    std::unique_ptr<NColoration> _savedColoration;
    bool _settled = false; // ended by OK or Cancel
    bool _spectroBusy = false;
    wxTimer* _spectroTimer = nullptr;
    void* _libraryTimerItem = nullptr;
    bool _libraryTimerWasOn = false;

    std::unique_ptr<ItemADMOffscreen> _colorOffscreen, _textureOffscreen;
    std::unique_ptr<CLayoutFilterColorItem> _colorElement;
    std::unique_ptr<CLayoutSharedImageItem> _textureElement;
    std::unique_ptr<TabPane> _tabs;
    std::unique_ptr<GroupPane> _colorGroup, _textureGroup, _commentsGroup;
    std::vector<std::unique_ptr<class ItemADMPane>> _panes;
};

// The Tab order of the dialog's edits.
extern const int32 ChannelOptions_itemTab[5];
