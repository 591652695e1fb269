/*
 * Builds the separation list and its six helper panes, then connects them so that each helper
 * hears the list and the list hears each helper. The scroll bar's and editors' messages are
 * renumbered before the connections are made, so what reaches the list already carries the new
 * numbers. The base class receives plain pointers for layout, while this group keeps ownership.
 */
#include "SeparationViewGroup.h"

#include "CommandMenuSupport.h"
#include "EditLayoutColor.h"
#include "EditLayoutTextPane.h"
#include "GlobalsADMItem.h"
#include "SeparationContrastBtnPane.h"
#include "SeparationNewBtnPane.h"
#include "SeparationPrefBtnPane.h"
#include "SliderPanes.h"

#include <algorithm>
#include <initializer_list>

SeparationViewGroup::SeparationViewGroup(qelADMItemSuite& items, const TSeparationViewGroupItems& ids,
                                         const TSeparationListParams& p)
{
    _list = std::make_unique<SeparationViewListPane>(
        items, ids.list, p.controller, p.container, p.layout, p.fill, p.checkPicture, p.contrastDialogID,
        p.texts, p.channels, p.channelCount, p.channelPosition, p.automatic, p.plugin, p.userData);
    _list->EnableDrag(true);
    _list->EnableDropMove(true);
    _list->EnableDropChange(true);
    _list->SetSingleSelection(0);
    _list->SetSkinColors();
    _list->SetColorPaletteContainer(p.palette);

    _scroll = std::make_unique<ScrollBarVPane>(items, ids.scrollBar);
    for (int id : {18021, 18023, 18025, 18027, 18029})
        _scroll->ChangeMessage(id, id - 1920);
    _new = std::make_unique<SeparationNewBtnPane>(items, ids.newButton, ids.newPictures[0],
                                                  ids.newPictures[1], ids.newPictures[2]);
    _new->SetContainer(reinterpret_cast<CContainerMarked*>(p.container));
    _contrast = std::make_unique<SeparationContrastBtnPane>(
        items, ids.contrastButton, ids.contrastPictures[0], ids.contrastPictures[1], ids.contrastPictures[2]);
    if (ids.contrastButton)
        items.Enable(ids.contrastButton, false);
    _pref = std::make_unique<SeparationPrefBtnPane>(items, ids.preferencesButton, ids.preferencesPictures[0],
                                                    ids.preferencesPictures[1], ids.preferencesPictures[2],
                                                    p.controller, p.plugin);
    _name = std::make_unique<EditLayoutTextPane>(items, ids.nameEditor);
    _name->ChangeMessage(18204, 16114);
    // Both editors send 16114 in place of 18204, but 18075 becomes 16121 here and 16120 for the
    // colour editor, so the list can tell these two apart.
    _name->ChangeMessage(18075, 16121);
    _color = std::make_unique<EditLayoutColor>();
    _color->ChangeMessage(18204, 16114);
    _color->ChangeMessage(18075, 16120);

    // The element type is spelled out because pointers to different pane classes give no common
    // type to deduce.
    for (CListener* other : std::initializer_list<CListener*>{_scroll.get(), _new.get(), _contrast.get(),
                                                              _pref.get(), _name.get(), _color.get()})
        _list->AddListener(other);
    _scroll->AddListener(_list.get());
    _new->AddListener(_list.get());
    _contrast->AddListener(_list.get());
    _pref->AddListener(_list.get());
    _name->AddListener(_list.get());
    _color->AddListener(_list.get());
    SetBlock(_list.get(), _scroll.get(), {_new.get(), _contrast.get(), _pref.get()});
}

SeparationViewGroup::~SeparationViewGroup()
{
    // Destroys the list first, while its helpers still exist. Left to the language, members would
    // go in reverse order of declaration, with the list last.
    _list.reset();
    _scroll.reset();
    _new.reset();
    _contrast.reset();
    _pref.reset();
    _name.reset();
    _color.reset();
}
