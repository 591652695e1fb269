#pragma once

// RapportPrewOptionsPane: the channel menu under the preview of the repeat
// and rapport dialogs, an arrow-menu button whose entries are the document's
// composite (entry 0, the mode's name: string 17065 + mode index), a
// separator and the channels of the channel list in order (colour channels
// of the mode first, then alpha and spot channels). Entry 0 carries the key
// text "Cmd+0 - ", entries 2 to 10 "Cmd+1 - " to "Cmd+9 - "; Command with a
// digit chooses that entry when the document has that many channels (and is
// counted as handled either way).
//
// Each change of the choice checks the new entry, unchecks the old one and
// broadcasts, with the pane's own listening off, in this order: 18041 the
// entry's text without its key text (zero-terminated, at most 256 bytes),
// 17320 one byte, 1 when the composite of a mode without colour channels was
// chosen, 18008 the preview's channel map of the choice, 18009 its mode
// index (an int), 16999 one byte, 1 for the composite. Choosing the entry
// already chosen broadcasts nothing. The initial entry is broadcast once,
// when the button is first drawn.
//
// Channel maps: a colour channel k sets bit k of the merged composite mask,
// the n-th further channel bit n of the alpha mask; the composite selects
// every merged composite and merged transparency channel; a mode without
// colour channels (multichannel) shows its composite as RGB from the first
// three target channels, the substitute flag set.

#include "CCommander.h"
#include "MenuButtonPanes.h"
#include "TChannelInfo.h"
#include "qelTypes.h"

#include <cstdint>
#include <string>
#include <vector>

class RapportPrewOptionsPane : public ArrowMenuButtonPane, public CCommander {
public:
    static constexpr int32_t kMsgChannelName = 18041;
    static constexpr int32_t kMsgSubstitute = 17320;
    static constexpr int32_t kMsgChannelMap = 18008;
    static constexpr int32_t kMsgMode = 18009;
    static constexpr int32_t kMsgComposite = 16999;
    static constexpr int32_t kFirstModeString = 17065;
    static constexpr uint16_t kCommandModifier = 0x40;
    static constexpr uint64_t kAllChannels = 0x1FFFFFFFFFFFFFFULL;

    // What choosing an entry shows.
    struct TChoice {
        qelTypes::TChannelMap map;
        int32_t mode;
        uint8_t composite;
        uint8_t substitute;
    };

    RapportPrewOptionsPane(qelADMItemSuite& suite, IADMItem item, const std::vector<TChannelInfo>& channels,
                           int mode, int64_t entry, void* userData = nullptr, bool enabled = true,
                           bool frame = true);
    ~RapportPrewOptionsPane() override;

    // Colour channels of a host mode index (0 to 13; any other 0).
    static int ColourChannels(int mode);
    static TChoice ChoiceOf(int64_t entry, int mode);
    // "Cmd+0 - " for entry 0, "Cmd+1 - " to "Cmd+9 - " for entries 2 to 10, else empty.
    static std::string KeyPrefix(int64_t entry);
    // The digit 0 to 9 of a command's key ('0' to '9' or the keypad's 224 to 233); -1 for another key.
    static int DigitOf(uint16_t key);

    virtual void FillMenu();
    void NotifyMenuMessage(int entry) override;
    bool ObeyCommand(int32_t command, void* data) override;
    // Every message goes on to the pane's own handling (offsets, inflation).
    void ListenToMessage(int32_t message, void* data) override;

    int64_t Selected() const { return _selected; }
    int64_t ChannelCount() const { return _count; }
    int Mode() const { return _mode; }
    bool Checked(int entry);
    // The entry's text as the menu shows it, without the byte-order mark.
    std::string EntryText(int entry);

protected:
    int Init() override;
    void Notify(IADMNotifier notifier) override;

private:
    void _check(int64_t entry, bool on);

    std::vector<TChannelInfo> _channels;
    int64_t _selected;
    int64_t _count;
    int _mode;
    bool _firstDraw = true;
};
