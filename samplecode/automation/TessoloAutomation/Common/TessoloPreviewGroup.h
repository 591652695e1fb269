#pragma once

// The rapport dialog's preview: TessoloPreviewGroup, the shared repeat
// preview group with the guide colour button, the channel text (which shows
// the channel name the menu announces) and the channel menu
// (TessoloPrewOptionsPane); the preview pane and the channel text listen to
// the menu. The group owns the three panes and deletes them (menu, text,
// colour button) before its own parts.

#include "ColorButtonPane.h"
#include "RapportPrewOptionsPane.h"
#include "RapportPreviewGroup.h"

#include <memory>
#include <vector>

class StaticTextPane;

class TessoloPrewOptionsPane : public RapportPrewOptionsPane {
public:
    using RapportPrewOptionsPane::RapportPrewOptionsPane;
};

class TessoloPreviewGroup : public RapportPreviewGroup {
public:
    // The seven items of PreviewSPRGroup and the guide colour button's item,
    // its colour, the channel text's and the channel menu's items, the
    // channel list and the initial entry, then the rest as for
    // PreviewSPRGroup (the mode index also goes to the menu).
    TessoloPreviewGroup(qelADMItemSuite& items, IADMItem preview, IADMItem scrollH, IADMItem scrollV,
                        IADMItem zoomEdit, IADMItem ruleH, IADMItem ruleV, IADMItem origin, IADMItem colourItem,
                        const ADMRGBColor& guideColour, IADMItem channelText, IADMItem channelMenu,
                        const std::vector<TChannelInfo>& channels, int64_t entry, qelTypes::VRect layerRect,
                        qelTypes::TChannelMap* layerMap, int layerMode, const char* profileName,
                        double documentWidth, double documentHeight, double resolution,
                        qelTypes::TChannelMap* documentMap, CStDraw* draw, short units, CPILayerFilterCTNR* filters,
                        CPIPreviewComponentCTNR* components);
    ~TessoloPreviewGroup() override;

    ColorButtonPane* ColorButton() const { return _colour.get(); }
    StaticTextPane* ChannelText() const { return _text.get(); }
    TessoloPrewOptionsPane* ChannelMenu() const { return _menu.get(); }

private:
    std::unique_ptr<ColorButtonPane> _colour;
    std::unique_ptr<StaticTextPane> _text;
    std::unique_ptr<TessoloPrewOptionsPane> _menu;
};
