#pragma once

// The caller of the hidden indexed import: plays the host's import event
// 'Impr' with a '3Idx' object {'idxK': [ 'idxS' {'Cmd ', 'Path'} ]} silently
// and reads the palette colours of the new document's channels from the
// reply's first answer ('RLUT', 'GLUT', 'BLUT', each a comma-separated list
// of decimal values). One call at a time: a call while another plays
// answers -36.

#include <qelsdk/PIActions.h>

#include <cstdint>
#include <string>

class TvexPaletteChannelsCaller {
public:
    static constexpr int32_t kBusy = -36;
    static constexpr uint32_t kCommandWrite = 0x57726974; // 'Writ'

    virtual ~TvexPaletteChannelsCaller() = default;

    // 0, or the host's or the import's code; the count is the number of
    // values of the last list read ('BLUT').
    int32_t CallTvexImport(uint32_t command, const std::string& path, int32_t& count, uint8_t red[256],
                           uint8_t green[256], uint8_t blue[256]);

    // Parses one list into the table (low 8 bits of each value); the number
    // of values, never more than the table holds.
    static int32_t _parseLUT(const std::string& text, uint8_t table[256]);

    static bool mBusy;

protected:
    // The reply's message of a failed play (the import's own refusals have none).
    virtual void ShowReplyMessage(PIActionDescriptor reply);
};
