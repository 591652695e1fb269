#pragma once

#include "NChecksum.h"
#include "NColorBaseXML.h"
#include "NXML.h"
#include "qelTypes.h"

#include <cstdint>
#include <string>
#include <vector>

class NGradient;
class NInkScheme;

// One ink of a coloration item's ink levels: the ink by the "ID" of an ink of
// the ink scheme (held and compared as text) and its "Level", 0 (no ink) to
// 255 (full ink). Element "Head"; both attributes default to "0".
class NInkHead : public NColorBaseXML {
    NDECLARE_DYNAMIC(NInkHead)

public:
    NInkHead();
    NInkHead(const char* text, unsigned length);
    explicit NInkHead(NXML& element);
    NInkHead(const NInkHead& other);
    ~NInkHead() override;
    NInkHead& operator=(const NInkHead& other);

    // "Head".
    std::string MainKey() const override;
    // The "ID" text, then the "Level" text.
    void UpdateChecksum(NChecksum* checksum) override;

    // "ID" and "Level" as exact texts.
    bool operator==(const NInkHead& other) const;
    bool operator!=(const NInkHead& other) const;

protected:
    void _init();
};

// How much of each ink of an ink scheme a coloration item prints: an ordered
// list of heads, stored as
//   InkLevels Num="n"    (written, never read; other attributes survive)
//     Head ID="3" Level="200"
// Other children of InkLevels survive a load and a save. Levels are kept in
// step with their scheme (SyncLevels), exchanged with the plug-ins as the
// 66-byte table qelTypes::TRipInkLevels and mixed into a display colour by
// the scheme (NInkScheme::MixLevels).
//
// The levels own their heads. Not safe for use from two threads at once.
class NInkLevels : public NColorBaseXML {
    NDECLARE_DYNAMIC(NInkLevels)

public:
    using THeads = std::vector<NInkHead*>;

    NInkLevels();
    NInkLevels(const char* text, unsigned length);
    explicit NInkLevels(NXML& element);
    // One head an ink of the scheme, in ink order, all at level 0.
    explicit NInkLevels(NInkScheme& scheme);
    // The table's entries: an identifier already held takes the entry's
    // level, any other is appended. Counts outside 0 to 32 are taken as the
    // nearest of the two.
    explicit NInkLevels(const qelTypes::TRipInkLevels* table);
    NInkLevels(const NInkLevels& other);
    ~NInkLevels() override;
    NInkLevels& operator=(const NInkLevels& other);

    // "InkLevels".
    std::string MainKey() const override;
    // A new document: the kept element with the heads and "Num"; nothing at
    // all without heads.
    NXML Data() override;
    // Appends the element's heads to those held; 0, or -1 when anything raised.
    int32_t SetData(NXML& element) override;
    // No heads.
    bool Empty() const override;
    // Every head's checksum, in order.
    void UpdateChecksum(NChecksum* checksum) override;
    // The heads become one an ink of the scheme, in ink order, each keeping
    // the level it had for that ink (0 for a new ink); heads of inks the
    // scheme no longer has are dropped, and the kept element with them.
    virtual void SyncLevels(NInkScheme& scheme);
    // One head an ink of the scheme, all at level 0.
    virtual void Reset(NInkScheme& scheme);

    int32_t _load(NXML& element);
    void _save(NXML& output);

    unsigned Size() const { return static_cast<unsigned>(_heads.size()); }
    // A copy of the head; a default head out of range.
    NInkHead operator[](unsigned index) const;
    THeads::const_iterator Begin() const { return _heads.begin(); }
    THeads::const_iterator End() const { return _heads.end(); }
    // The first head whose "ID" text is exactly the identifier; null when
    // none. The head stays the levels'.
    NInkHead* GetId(const std::string& id) const;
    // Appends the head, which the levels then own.
    void PushBack(NInkHead* head);
    void Clear();

    // The table of the heads (the low 8 bits of identifier and level); the
    // table's 32 entries are the most it receives.
    void InkLevels(qelTypes::TRipInkLevels* table) const;
    // A 256-step gradient from the multichannel colour of the levels (one
    // component a head, Level x (255 - value) / 65025) into white. More heads
    // than a colour holds (NColor::kMaxComponents) give a multichannel
    // gradient without stops, which answers NGradient::kErrNoStops.
    NGradient Gradient(double value) const;

    // The same heads in the same order.
    bool operator==(const NInkLevels& other) const;
    bool operator!=(const NInkLevels& other) const;

protected:
    void _copy(const NInkLevels& other);
    void _clear();

private:
    // The level of a head as an integer.
    static int _level(const NInkHead& head);
    THeads _heads;
};
