/*
 * Adds a channel text and a channel menu to the shared preview group and wires them together. A
 * choice in the menu is announced to its listeners, the preview pane first and then the text, so
 * picture and label follow the same channel.
 */
#include "IterellePreviewGroup.h"

#include "PreviewPane.h"
#include "StaticTextPanes.h"

namespace {
constexpr ADMJustify kCentred = 1;
}

IterellePreviewGroup::IterellePreviewGroup(qelADMItemSuite& items, IADMItem preview, IADMItem scrollH,
                                           IADMItem scrollV, IADMItem zoomEdit, IADMItem ruleH, IADMItem ruleV,
                                           IADMItem origin, IADMItem channelText, IADMItem channelMenu,
                                           const std::vector<TChannelInfo>& channels, int64_t entry,
                                           qelTypes::VRect layerRect, qelTypes::TChannelMap* layerMap,
                                           int layerMode, const char* profileName, double documentWidth,
                                           double documentHeight, double resolution,
                                           qelTypes::TChannelMap* documentMap, CStDraw* draw, short units,
                                           CPILayerFilterCTNR* filters, CPIPreviewComponentCTNR* components)
    : RapportPreviewGroup(items, preview, scrollH, scrollV, zoomEdit, ruleH, ruleV, origin, layerRect, layerMap,
                          layerMode, profileName, documentWidth, documentHeight, resolution, documentMap, draw,
                          units, filters, components)
{
    _text = std::make_unique<StaticTextPane>(items, channelText, 2, kCentred, true);
    _menu = std::make_unique<IterellePrewOptionsPane>(items, channelMenu, channels, layerMode, entry, nullptr, true,
                                                      true);
    // Both panes are registered with the group by plain pointer; ownership stays with the
    // unique_ptr members.
    Follow(_text.get());
    Follow(_menu.get());
    // The base group may have no preview pane; the menu then drives the channel text alone.
    if (PreviewPane* pane = GetPreviewPane())
        _menu->AddListener(pane);
    _menu->AddListener(_text.get());
}

IterellePreviewGroup::~IterellePreviewGroup()
{
    // The menu holds the text as a listener, so it goes first and never outlives a pane it could
    // still notify. The preview pane belongs to the base, whose destructor runs after this one.
    _menu.reset();
    _text.reset();
}
