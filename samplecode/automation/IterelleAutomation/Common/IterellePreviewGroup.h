#pragma once

// The repeat dialog's preview: IterellePreviewGroup, the shared repeat
// preview group with the channel text (which shows the channel name the
// menu announces) and the channel menu (IterellePrewOptionsPane, the rapport
// dialog's channel menu in every step); the preview pane and the channel
// text listen to the menu. The group owns both panes and deletes them (menu,
// then text) before its own parts. The repeat dialog has no guide colour.

#include "RapportPrewOptionsPane.h"
#include "RapportPreviewGroup.h"

#include <memory>
#include <vector>

class StaticTextPane;

class IterellePrewOptionsPane : public RapportPrewOptionsPane {
public:
    using RapportPrewOptionsPane::RapportPrewOptionsPane;
};

class IterellePreviewGroup : public RapportPreviewGroup {
public:
    // The seven items of PreviewSPRGroup, the channel text's and the channel
    // menu's items, the channel list and the initial entry, then the rest as
    // for PreviewSPRGroup (the mode index also goes to the menu).
    IterellePreviewGroup(qelADMItemSuite& items, IADMItem preview, IADMItem scrollH, IADMItem scrollV,
                         IADMItem zoomEdit, IADMItem ruleH, IADMItem ruleV, IADMItem origin, IADMItem channelText,
                         IADMItem channelMenu, const std::vector<TChannelInfo>& channels, int64_t entry,
                         qelTypes::VRect layerRect, qelTypes::TChannelMap* layerMap, int layerMode,
                         const char* profileName, double documentWidth, double documentHeight, double resolution,
                         qelTypes::TChannelMap* documentMap, CStDraw* draw, short units,
                         CPILayerFilterCTNR* filters, CPIPreviewComponentCTNR* components);
    ~IterellePreviewGroup() override;

    StaticTextPane* ChannelText() const { return _text.get(); }
    IterellePrewOptionsPane* ChannelMenu() const { return _menu.get(); }

private:
    std::unique_ptr<StaticTextPane> _text;
    std::unique_ptr<IterellePrewOptionsPane> _menu;
};
