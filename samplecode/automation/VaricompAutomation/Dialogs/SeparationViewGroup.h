#pragma once

// SeparationViewGroup: the separation list of the main dialog with the
// panes that serve it, built, wired and laid out as one block and owned by
// the group: the list, its vertical scroll bar, the new button (the
// commands' menu), the contrast button (disabled until one separation is
// selected), the preferences button, the in-place name editor and the
// colour editor of the rows. The list broadcasts to the six others and each
// of them to the list; the group itself hears only 18101 (offset) and 18102
// (inflate), each with a point (v, h).
//
// Layout (SeparationListBlock): the list, the scroll bar and the three
// buttons (not the editors).

#include "SeparationListBlock.h"
#include "SeparationViewListPane.h"

#include <qelsdk/SPBasic.h>

#include <memory>

class EditLayoutColor;
class EditLayoutTextPane;
class ScrollBarVPane;
class SeparationContrastBtnPane;
class SeparationNewBtnPane;
class SeparationPrefBtnPane;

struct TSeparationViewGroupItems {
    IADMItem list = nullptr;
    IADMItem scrollBar = nullptr;
    IADMItem newButton = nullptr;
    IADMItem contrastButton = nullptr;
    IADMItem preferencesButton = nullptr;
    IADMItem nameEditor = nullptr;
    long newPictures[3] = {16103, 16104, 16105};
    long contrastPictures[3] = {16106, 16107, 16108};
    long preferencesPictures[3] = {16112, 16113, 16114};
};

// What the group hands to its list unchanged.
struct TSeparationListParams {
    CMemoryController* controller = nullptr;
    CSeparationMarked* container = nullptr;
    CLayout* layout = nullptr;
    CLayoutFillData* fill = nullptr;
    int32_t checkPicture = 18000;
    long contrastDialogID = 16011;
    SeparationViewListPane::TTexts texts;
    const TChannelInfo* channels = nullptr;
    int channelCount = 0;
    int channelPosition = -1;
    CAutoSeparation* automatic = nullptr;
    CColorIndexedMarked* palette = nullptr;
    SPPluginRef plugin = nullptr;
    void* userData = nullptr;
};

class SeparationViewGroup : public SeparationListBlock {
public:
    SeparationViewGroup(qelADMItemSuite& items, const TSeparationViewGroupItems& ids,
                        const TSeparationListParams& list);
    ~SeparationViewGroup() override;

    SeparationViewListPane* List() { return _list.get(); }
    ScrollBarVPane* ScrollBar() { return _scroll.get(); }
    SeparationNewBtnPane* NewButton() { return _new.get(); }
    SeparationContrastBtnPane* ContrastButton() { return _contrast.get(); }
    SeparationPrefBtnPane* PreferencesButton() { return _pref.get(); }
    EditLayoutTextPane* NameEditor() { return _name.get(); }
    EditLayoutColor* ColorEditor() { return _color.get(); }

private:
    std::unique_ptr<SeparationViewListPane> _list;
    std::unique_ptr<ScrollBarVPane> _scroll;
    std::unique_ptr<SeparationNewBtnPane> _new;
    std::unique_ptr<SeparationContrastBtnPane> _contrast;
    std::unique_ptr<SeparationPrefBtnPane> _pref;
    std::unique_ptr<EditLayoutTextPane> _name;
    std::unique_ptr<EditLayoutColor> _color;
};
