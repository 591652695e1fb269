#pragma once

// LumetraInfoSTextPane: the information line under the simulation's panel
// list: a static text pane that shows the two lengths of the last 17310
// record (see LumetraInfoText.h), zero at construction.

#include "LumetraInfoText.h"
#include "StaticTextPanes.h"

class LumetraInfoSTextPane : public StaticTextPane {
public:
    static constexpr int32_t kMsgLengths = 17310;

    LumetraInfoSTextPane(qelADMItemSuite& suite, IADMItem item, ADMFont font, ADMJustify justify, bool truncate,
                         SPPluginRef plugin, void* userData = nullptr);

    void ListenToMessage(int32_t message, void* data) override;
    void UpdateText();
    const TLumetraLengths& Lengths() const { return _lengths; }
    // The text the item shows.
    std::string Text() const;

private:
    SPPluginRef _plugin;
    TLumetraLengths _lengths{};
};
