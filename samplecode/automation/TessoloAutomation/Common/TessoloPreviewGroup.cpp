/*
 * Extends the shared preview group with a colour button, a channel text and a channel menu placed
 * on dialog items the caller passes in. A channel choice travels from the menu to its listeners,
 * the preview pane and the text, so the constructor creates all three panes before it connects
 * them.
 */
#include "TessoloPreviewGroup.h"

#include "PreviewPane.h"
#include "StaticTextPanes.h"

namespace {
constexpr ADMJustify kCentred = 1;
}

TessoloPreviewGroup::TessoloPreviewGroup(qelADMItemSuite& items, IADMItem preview, IADMItem scrollH,
                                         IADMItem scrollV, IADMItem zoomEdit, IADMItem ruleH, IADMItem ruleV,
                                         IADMItem origin, IADMItem colourItem, const ADMRGBColor& guideColour,
                                         IADMItem channelText, IADMItem channelMenu,
                                         const std::vector<TChannelInfo>& channels, int64_t entry,
                                         qelTypes::VRect layerRect, qelTypes::TChannelMap* layerMap, int layerMode,
                                         const char* profileName, double documentWidth, double documentHeight,
                                         double resolution, qelTypes::TChannelMap* documentMap, CStDraw* draw,
                                         short units, CPILayerFilterCTNR* filters,
                                         CPIPreviewComponentCTNR* components)
    : RapportPreviewGroup(items, preview, scrollH, scrollV, zoomEdit, ruleH, ruleV, origin, layerRect, layerMap,
                          layerMode, profileName, documentWidth, documentHeight, resolution, documentMap, draw,
                          units, filters, components)
{
    // The base class is already constructed here, so its preview pane can be asked for below.
    _colour = std::make_unique<ColorButtonPane>(items, colourItem, guideColour);
    _text = std::make_unique<StaticTextPane>(items, channelText, 2, kCentred, true);
    _menu = std::make_unique<TessoloPrewOptionsPane>(items, channelMenu, channels, layerMode, entry, nullptr, true,
                                                     true);
    Follow(_colour.get());
    Follow(_text.get());
    Follow(_menu.get());
    // The group may have no preview pane; the menu then serves the channel text alone.
    if (PreviewPane* pane = GetPreviewPane())
        _menu->AddListener(pane);
    _menu->AddListener(_text.get());
}

TessoloPreviewGroup::~TessoloPreviewGroup()
{
    // The menu goes first because it has the text and the preview pane as listeners. The explicit
    // resets keep this order even if the fields are rearranged.
    _menu.reset();
    _text.reset();
    _colour.reset();
}
