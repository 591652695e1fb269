#pragma once

// The previews of the separation dialog and the groups that arrange it.
//
// SeparationPreviewGroup: a PreviewSPRGroup with an arrow-menu button
// (SeparationPrewOptionsPane) that chooses what the preview shows. Kind 0 is
// the original preview, kind 1 the separation preview; each keeps its entry
// in the preference file ("Interface.OriginalPreviewMode", 0 by default;
// "Interface.SeparationPreviewMode", 4 by default), read when the group is
// built and written when it is destroyed; any other kind keeps nothing and
// starts at 0. Messages 16126 and 16127 force the preview's transparency
// display on, 16125 and 16128 to 16131 off.
//
// SeparationPrewOptionsPane, menu entries (texts 16010 to 16017, 3 and 8
// separators) and what each announces with the preview's view id
// (a pointer to a 64-bit value) before giving the preview its layer map
// (all = bits 0 to 56; the leading field -1, every other mask 0) and
// profile name:
//
// | entry | message | composite | transparency | alpha | profile     |
// |-------|---------|-----------|--------------|-------|-------------|
// | 0     | 16125   | all       | all          | all   | the pane's  |
// | 1     | 16127   | all       | bit 0        | all   | empty       |
// | 2     | 16126   | all       | bit 0        | all   | empty       |
// | 4..7  | 16128..16131 | all  |              |       | empty       |
// | 9     | 16132   | (unchanged)                               |
//
// Entry 9 is a toggle (clear at first, checked as it is); choosing the
// current entry again only checks it again; Command-Y acts as choosing
// entry 9 and is still passed on to other commanders.
//
// That table is the separation plug-in's; another plug-in hands the pane and
// the group its own (TPreviewOptionsMenu: the entries' texts, messages and
// layer maps, the toggle entry and the separation preview's first entry).
//
// SepOptionsTabPane: the options tab of the selected filter's kind, over a
// tab menu; ten tab sets in the order 'sHSL', 'sHSB', 'sCMY', 'sK  ',
// 'sW  ', 'sChn', 'sSep', 'sCID', 'sLAB', 'sMed'. On 16163 it shows the
// set of the filter's kind, keeping the current tab for the first three
// kinds and for the others when it is below 2 (else tab 1); without a
// filter an empty set.
//
// SeparationEditGroup: the dialog's editing column, which only grows in
// height: panes 5 and 6 grow, the items of the sixth and seventh ids and
// panes 1 to 4 and 7 move down.

#include "CCommander.h"
#include "GroupPane.h"
#include "MenuButtonPanes.h"
#include "PreviewSPRGroup.h"
#include "TabMenuPanes.h"
#include "TabPane.h"

#include <cstdint>
#include <memory>
#include <string>

class PreviewPane;

// An options menu: `count` entries (text 0 a separator, which announces
// nothing), the toggle entry and the entry the separation preview starts at
// when the preferences hold none.
struct TPreviewOptionsMenu {
    enum Map { kAll, kTransparencyOne, kComposite, kUnchanged };
    struct TEntry {
        int32_t text;
        int32_t message;
        Map map;
    };
    const TEntry* entries;
    int count;
    int toggle;
    int32_t separationDefault;
};

class SeparationPrewOptionsPane : public ArrowMenuButtonPane, public CCommander {
public:
    static constexpr int kEntries = 10, kToggleEntry = 9;
    static constexpr int32_t kFirstString = 16010;
    static constexpr uint16_t kCommandModifier = 0x40;

    // The separation plug-in's menu.
    static const TPreviewOptionsMenu kSeparationMenu;

    // `profile` longer than 255 bytes, or null, leaves the pane's name empty;
    // a null `menu` is the separation plug-in's.
    SeparationPrewOptionsPane(qelADMItemSuite& suite, IADMItem item, int32_t entry, PreviewPane* preview,
                              const char* profile, void* userData = nullptr,
                              const TPreviewOptionsMenu* menu = nullptr);
    ~SeparationPrewOptionsPane() override;

    // The message of an entry; 0 for a separator or an unknown entry.
    int32_t MessageOf(int entry) const;
    // The layer map an entry of the separation plug-in's menu (or of
    // `menu`) gives the preview.
    static qelTypes::TChannelMap LayerMapOf(int entry, const TPreviewOptionsMenu& menu = kSeparationMenu);
    const TPreviewOptionsMenu& Menu() const { return _menu; }

    virtual void FillMenu();
    // Announces the entry's message and, but for entry 9, sets the
    // preview's layer map and profile name.
    void NotifyMenuMessage(int entry) override;
    // The user's choice of an entry.
    virtual void Choose(int entry);
    bool ObeyCommand(int32_t command, void* data) override;
    void ListenToMessage(int32_t message, void* data) override;

    int32_t Current() const { return _current; }
    bool Toggle() const { return _toggle; }
    const std::string& ProfileName() const { return _profile; }
    bool Checked(int entry);

protected:
    int Init() override;
    void Notify(IADMNotifier notifier) override;

private:
    void _check(int entry, bool on);
    bool _separator(int entry) const;

    const TPreviewOptionsMenu& _menu;
    PreviewPane* _preview;
    std::string _profile;
    int32_t _current;
    bool _toggle = false;
    bool _initialised = false;
};

class SeparationPreviewGroup : public PreviewSPRGroup {
public:
    static constexpr int32_t kOriginal = 0, kSeparation = 1;

    // The seven items of PreviewSPRGroup, the options menu's item, the kind,
    // then the rest as for PreviewSPRGroup (the profile name is also the
    // options pane's); a null `menu` is the separation plug-in's.
    SeparationPreviewGroup(qelADMItemSuite& items, IADMItem preview, IADMItem scrollH, IADMItem scrollV,
                           IADMItem zoomEdit, IADMItem ruleH, IADMItem ruleV, IADMItem origin, IADMItem options,
                           int32_t kind, qelTypes::VRect layerRect, qelTypes::TChannelMap* layerMap,
                           int layerMode, const char* profileName, double documentWidth, double documentHeight,
                           double resolution, qelTypes::TChannelMap* documentMap, CStDraw* draw, short units,
                           CPILayerFilterCTNR* filters, CPIPreviewComponentCTNR* components,
                           const TPreviewOptionsMenu* menu = nullptr);
    ~SeparationPreviewGroup() override;

    // The preference key of a kind's entry (null for other kinds) and the
    // entry it starts at without one.
    static const char* KeyOf(int32_t kind);
    static int32_t StoredEntry(int32_t kind, const TPreviewOptionsMenu& menu = SeparationPrewOptionsPane::kSeparationMenu);

    void DoOffset(int dx, int dy) override;
    void DoInflate(int dx, int dy) override;
    void DoMove(int x, int y) override;
    void DoShow(unsigned char show) override;
    void DoHide() override;
    void ListenToMessage(int32_t message, void* data) override;

    SeparationPrewOptionsPane* Options() const { return _options.get(); }
    int32_t Kind() const { return _kind; }

private:
    int32_t _kind;
    std::unique_ptr<SeparationPrewOptionsPane> _options;
};

class SepOptionsTabPane : public TabMenuGroup {
public:
    static constexpr int kKinds = 10;
    static constexpr int32_t kMsgFilterSelected = 16163;
    static const uint32_t kKindOrder[kKinds];

    // `tabs` holds ten blocks in the kind order; they are copied and every
    // page they list is hidden.
    SepOptionsTabPane(qelADMItemSuite& suite, IADMItem tabItem, IADMItem menuItem, const TTabData* tabs,
                      long normalID, long pressedID, long disabledID, bool hideIfEmpty);
    ~SepOptionsTabPane() override;

    // The kind's position in the order; -1 for another.
    static int KindIndex(uint32_t classID);
    // The tab shown for a kind when `current` was shown.
    static long TabIndexFor(int kindIndex, long current);
    void ListenToMessage(int32_t message, void* data) override;

    const TTabData& Block(int kind) const { return *_blocks[kind]; }

protected:
    // A pane over the first `blocks` of `tabs` only (the others empty), for
    // a form that chooses its block itself.
    SepOptionsTabPane(qelADMItemSuite& suite, IADMItem tabItem, IADMItem menuItem, const TTabData* tabs, int blocks,
                      long normalID, long pressedID, long disabledID, bool hideIfEmpty);
    TTabData* BlockData(int kind) { return _blocks[kind].get(); }
    TTabData* EmptyBlock() { return _empty.get(); }

private:
    std::unique_ptr<TTabData> _blocks[kKinds];
    std::unique_ptr<TTabData> _empty;
};

class SeparationEditGroup : public GroupPane {
public:
    static constexpr int kMembers = 7;

    SeparationEditGroup(qelADMItemSuite& items, BaseADMDialog* dialog, int groupID, const int (&ids)[kMembers],
                        ItemPane* const (&panes)[kMembers]);

    void DoInflate(int dx, int dy) override;

private:
    int _ids[kMembers];
    ItemPane* _panes[kMembers];
};
