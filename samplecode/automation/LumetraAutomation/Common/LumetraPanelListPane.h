#pragma once

// LumetraPanelListPane: the simulation dialog's list of panels (item 33), a
// list with check boxes over the panels' marks (1 selected, 2 ticked) whose
// behaviour is LumetraPanelList's: it announces the current panel (17213),
// runs the panel commands (17211), makes the panel whose lines were drawn
// (17219), fills the current panel and its group with a sampled colour
// (17314), keeps the all-panels flag (17418), selects the panel a selector
// picked (17212), redraws on 18100, opens the context menu on a right
// click and moves the selection with the arrow keys.
//
// Its messages: the scroll bar's 18020 to 18029 become 17200 to 17209, the
// selection's 18201 and 18202 both 17213, the double click 17214, the data
// changes 17220, the check box 17401 and 17402 (with the panel). Dropping
// rows to move them announces 17300 with the data first.

#include "CCommander.h"
#include "LumetraPanelList.h"
#include "ViewContainerCheckPaneDD.h"

#include <qelsdk/SPPlugins.h>

class LumetraPanelListPane : public ViewContainerCheckPaneDD, public CCommander {
public:
    LumetraPanelListPane(qelADMItemSuite& suite, IADMItem item, CMemoryController* controller,
                         CContainerMarked* marks, CLayout* layout, CLayoutFillData* fill, int32_t pictureBase,
                         CLumetraData& data, LumetraPanelList::Ask& ask, CPIFileSharedList* files,
                         const std::vector<TChannelInfo>* channels, SPPluginRef plugin);

    LumetraPanelList& Panels() { return _panels; }

    void NotifySelectMessage(int index) override;
    void NotifyDeselectMessage(int index) override;
    void NotifyDataChangesMessage(TViewItemInfo* info) override;
    void NotifyCheckMessage(int row) override;
    void NotifyUncheckMessage(int row) override;
    void NotifyRightClickMessage(TViewItemInfo* info) override;
    bool OnDrop(DragAndDropADMPane* source, CDataContainer* drop, unsigned short modifiers, Point point) override;
    void ListenToMessage(int32_t message, void* data) override;
    bool ObeyCommand(int32_t command, void* parameter) override;

protected:
    int Init() override;

private:
    void _refresh(int show);

    LumetraPanelList _panels;
    CLumetraData& _data;
    SPPluginRef _plugin;
};
