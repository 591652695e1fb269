#pragma once

// MaskSeparationViewGroup: the mask dialog's separation list with the panes
// that serve it, built, wired and laid out as one block (the separation
// list's block) and owned by the group: the mask list, its vertical scroll
// bar, the "new" button, the preferences button (the mask preferences
// dialog, 16601 after OK), the in-place name editor and the colour editor
// of the rows. There is no contrast button and no palette. The list
// broadcasts to the five others and each of them to the list.

#include "MaskSeparationViewListPane.h"
#include "SeparationListBlock.h"

#include <memory>

class EditLayoutColor;
class EditLayoutTextPane;
class MaskSeparationNewBtnPane;
class ScrollBarVPane;
class VelarisPrefBtnPane;

struct TMaskSeparationViewGroupItems {
    IADMItem list = nullptr;
    IADMItem scrollBar = nullptr;
    IADMItem newButton = nullptr;
    IADMItem preferencesButton = nullptr;
    IADMItem nameEditor = nullptr;
    long newPictures[3] = {16103, 16104, 16105};
    long preferencesPictures[3] = {16112, 16113, 16114};
};

struct TMaskSeparationListParams {
    CMemoryController* controller = nullptr;
    NMSeparationMarked* container = nullptr;
    CLayout* layout = nullptr;
    CLayoutFillData* fill = nullptr;
    int32_t checkPicture = 18000;
    MaskSeparationViewListPane::TTexts texts;
    SPPluginRef plugin = nullptr;
    void* userData = nullptr;
};

class MaskSeparationViewGroup : public SeparationListBlock {
public:
    MaskSeparationViewGroup(qelADMItemSuite& items, const TMaskSeparationViewGroupItems& ids,
                            const TMaskSeparationListParams& list);
    ~MaskSeparationViewGroup() override;

    MaskSeparationViewListPane* List() { return _list.get(); }
    ScrollBarVPane* ScrollBar() { return _scroll.get(); }
    MaskSeparationNewBtnPane* NewButton() { return _new.get(); }
    VelarisPrefBtnPane* PreferencesButton() { return _pref.get(); }
    EditLayoutTextPane* NameEditor() { return _name.get(); }
    EditLayoutColor* ColorEditor() { return _color.get(); }

private:
    std::unique_ptr<MaskSeparationViewListPane> _list;
    std::unique_ptr<ScrollBarVPane> _scroll;
    std::unique_ptr<MaskSeparationNewBtnPane> _new;
    std::unique_ptr<VelarisPrefBtnPane> _pref;
    std::unique_ptr<EditLayoutTextPane> _name;
    std::unique_ptr<EditLayoutColor> _color;
};
