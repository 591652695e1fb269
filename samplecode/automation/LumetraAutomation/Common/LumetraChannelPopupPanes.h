#pragma once

// The mask and shadows menus of a simulation panel, built once from the
// document's channel list: the extra channels (alpha and spot channels, the
// records with options) in list order, after fixed entries:
//
// | entry | mask menu                          | shadows menu                         |
// |-------|------------------------------------|--------------------------------------|
// | 0     | no mask (string 17050)             | no shadows (string 17050)            |
// | 1     | separator, only before a channel   | separator                            |
// | 2     | first channel                      | from the image (string 16080)        |
// | 3 on  | further channels                   | separator before a channel, channels |
//
// A choice with a current panel stores the mask or shadows on it and
// broadcasts 17410 (mask) or 17411 (shadows) with a pointer to the stored
// name. Stored forms: no mask is "" with -1; no shadows "ShadowsNone" with
// -2, the image "ShadowsImage" with -1; a channel its name in UTF-8 with the
// byte-order mark and its index in the document's channel list (the index
// the plug-in derives again from the name when it re-binds the panels).
// 17213 (a panel, or null) shows the panel's choice without storing
// anything: a name no entry has shows the first entry. The menus are
// disabled until the first panel arrives.

#include "PopupPanes.h"
#include "TChannelInfo.h"

#include <cstdint>
#include <string>
#include <vector>

class CLumetraPanel;

class LumetraChannelPopupPane : public PopupPane {
public:
    LumetraChannelPopupPane(qelADMItemSuite& suite, IADMItem item, int32_t menuMessage, void* userData);

    void NotifyMenuMessage(int position) override;
    void ListenToMessage(int32_t message, void* data) override;
    using PopupPane::FillMenu;
    virtual void FillMenu(const std::vector<TChannelInfo>& channels) = 0;

    CLumetraPanel* GetPanel() const { return _panel; }
    // The channel-list index of an entry, -1 for an entry that is no channel.
    int32_t ChannelOfEntry(int position) const;

protected:
    // Appends the extra channels from the entry `first` on.
    void AddChannels(const std::vector<TChannelInfo>& channels, int first);
    // The entry whose text is the name (its byte-order mark ignored), -1.
    int EntryOfName(const std::string& name) const;
    void Choose(int position);
    // What the choice of a fixed entry stores: false for a channel entry.
    virtual bool FixedEntry(int position, std::string& name, int16_t& number) const = 0;
    virtual void Store(const std::string& name, int16_t number) = 0;
    virtual std::string StoredName() const = 0;
    virtual int EntryOfStoredName(const std::string& name) const = 0;

    CLumetraPanel* _panel = nullptr;

private:
    int32_t _message;
    std::vector<int32_t> _channelOfEntry; // entry -> channel-list index, -1
};

class LumetraMaskPopupPane : public LumetraChannelPopupPane {
public:
    static constexpr int32_t kMsgMask = 17410;
    static constexpr long kStrNone = 17050;

    LumetraMaskPopupPane(qelADMItemSuite& suite, IADMItem item, const std::vector<TChannelInfo>& channels,
                         void* userData = nullptr);
    void FillMenu(const std::vector<TChannelInfo>& channels) override;

protected:
    bool FixedEntry(int position, std::string& name, int16_t& number) const override;
    void Store(const std::string& name, int16_t number) override;
    std::string StoredName() const override;
    int EntryOfStoredName(const std::string& name) const override;
};

class LumetraShadowsPopupPane : public LumetraChannelPopupPane {
public:
    static constexpr int32_t kMsgShadows = 17411;
    static constexpr long kStrNone = 17050, kStrImage = 16080;
    static constexpr const char* kNone = "ShadowsNone";
    static constexpr const char* kImage = "ShadowsImage";

    LumetraShadowsPopupPane(qelADMItemSuite& suite, IADMItem item, const std::vector<TChannelInfo>& channels,
                            void* userData = nullptr);
    void FillMenu(const std::vector<TChannelInfo>& channels) override;

protected:
    bool FixedEntry(int position, std::string& name, int16_t& number) const override;
    void Store(const std::string& name, int16_t number) override;
    std::string StoredName() const override;
    int EntryOfStoredName(const std::string& name) const override;
};
