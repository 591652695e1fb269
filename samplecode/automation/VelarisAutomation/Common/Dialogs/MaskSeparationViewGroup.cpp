/*
 * Builds the mask list and its five helper panes, translates the helpers' messages into the list's
 * numbers and connects both sides. The list is made first because the "new" button takes its
 * pointer, and the connections come last, when all panes exist. The group owns the panes; the
 * connections between them are plain pointers.
 */
#include "MaskSeparationViewGroup.h"

#include "MaskSeparationNewBtnPane.h"
#include "VelarisPreferencesDialog.h"

#include "CommandMenuSupport.h"
#include "EditLayoutColor.h"
#include "EditLayoutTextPane.h"
#include "SliderPanes.h"

#include <initializer_list>

MaskSeparationViewGroup::MaskSeparationViewGroup(qelADMItemSuite& items,
                                                 const TMaskSeparationViewGroupItems& ids,
                                                 const TMaskSeparationListParams& p)
{
    _list =
        std::make_unique<MaskSeparationViewListPane>(items, ids.list, p.controller, p.container, p.layout,
                                                     p.fill, p.checkPicture, p.texts, p.plugin, p.userData);
    _list->EnableDrag(true);
    _list->EnableDropMove(true);
    _list->EnableDropChange(true);
    _list->SetSingleSelection(0);
    _list->SetSkinColors();

    _scroll = std::make_unique<ScrollBarVPane>(items, ids.scrollBar);
    // Moves the scroll bar's numbers into the list's range: 18021 becomes 16101 and 18029 becomes
    // 16109.
    for (int id : {18021, 18023, 18025, 18027, 18029})
        _scroll->ChangeMessage(id, id - 1920);
    _new = std::make_unique<MaskSeparationNewBtnPane>(items, ids.newButton, ids.newPictures[0],
                                                      ids.newPictures[1], ids.newPictures[2], _list.get());
    _pref = std::make_unique<VelarisPrefBtnPane>(items, ids.preferencesButton, ids.preferencesPictures[0],
                                                 ids.preferencesPictures[1], ids.preferencesPictures[2],
                                                 p.controller, p.plugin);
    _name = std::make_unique<EditLayoutTextPane>(items, ids.nameEditor);
    // Both editors report 18204 as 16114, but 18075 becomes 16121 from the name and 16120 from the
    // colour, so the list can tell which one sent it.
    _name->ChangeMessage(18204, 16114);
    _name->ChangeMessage(18075, 16121);
    _color = std::make_unique<EditLayoutColor>();
    _color->ChangeMessage(18204, 16114);
    _color->ChangeMessage(18075, 16120);

    for (CListener* other :
         std::initializer_list<CListener*>{_scroll.get(), _new.get(), _pref.get(), _name.get(), _color.get()})
        _list->AddListener(other);
    _scroll->AddListener(_list.get());
    _new->AddListener(_list.get());
    _pref->AddListener(_list.get());
    _name->AddListener(_list.get());
    _color->AddListener(_list.get());
    SetBlock(_list.get(), _scroll.get(), {_new.get(), _pref.get()});
}

// Left to themselves, the members would go in reverse order of declaration, the list last. Here
// the list goes first, while the five panes it broadcasts to still exist. The destructor must stay
// in this file, where the classes only declared in the header are complete.
MaskSeparationViewGroup::~MaskSeparationViewGroup()
{
    _list.reset();
    _scroll.reset();
    _new.reset();
    _pref.reset();
    _name.reset();
    _color.reset();
}
