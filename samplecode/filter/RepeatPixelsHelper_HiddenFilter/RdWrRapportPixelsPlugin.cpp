// RepeatPixelsHelper: moves the content of the document's repeat tile by an
// offset, channel by channel, so that the design wraps around the tile's
// edges as the repeat (drops and brick shifts included) shows it.
//
// Keys in reading order: 'Cmd ' ('RpYO' or 'RpNO'); 'Rapp' (required,
// 'NoRp': the caller's live repeat record, copied at once); 'Prgs'
// (optional: the caller's live progress sink; another address 'NoRp'); 'Ofst' (required, 'NoTo':
// 'Hrzn', 'Vrtc'); 'DOrg' (optional); 'ChnN' (optional: one channel by
// name); without it the masks 'CMCm', 'CMLM', 'CMTr', 'CMAC', 'CMSl' (each
// required, 'NoCT') select entries of the target composite, layer mask,
// transparency, alpha and selection lists (bit n the n-th entry).
//
// 'RpNO' places the tile at the document origin and copies every entry of
// the piece table from the tile as it was before the move; 'RpYO' places
// it at the record's tile origin and brings the design found at the offset
// into the tile at the document origin, within the layer's rectangle, and
// clears what it took from the target transparency. Pixels whose source or
// destination lies outside the document stay as they are. The host's abort
// test is asked after every piece; an abort ends the channel in progress
// and the next one is still moved. With 'DOrg' the ruler origin (16.16)
// moves to the moved tile's top-left. Pixels keep the document's depth.

#include "HiddenFilterFrame.h"

#include "CStProgress.h"
#include "ULiveObjects.h"
#include "UVRapport.h"
#include "qelTypes.h"

#include "qelsdk/PIChannelPorts.h"
#include "qelsdk/PIProperties.h"
#include "qelsdk/PISuiteNames.h"
#include "qelsdk/PIUIHooks.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <vector>

using namespace hiddenfilter;

namespace {

const PSUIHooksSuite1* gUIHooks = nullptr;
const PSChannelPortsSuite1* gChannelPorts = nullptr;

TSuiteRow gSuites[] = {
    {kPSActionDescriptorSuite, kPSActionDescriptorSuiteVersion,
     reinterpret_cast<const void**>(&gActionDescriptor)},
    {kPSUIHooksSuite, kPSUIHooksSuiteVersion1, reinterpret_cast<const void**>(&gUIHooks)},
};
// Acquired on first use.
TSuiteRow gPortsRow[] = {
    {kPSChannelPortsSuite, kPSChannelPortsSuiteVersion1, reinterpret_cast<const void**>(&gChannelPorts)}};

const PSChannelPortsSuite1& ports()
{
    if (!gChannelPorts)
        Check(AcquireCustomSuites(gPortsRow, 1));
    return *gChannelPorts;
}

struct TRect {
    int32_t top = 0, left = 0, bottom = 0, right = 0;
    bool Empty() const { return top >= bottom || left >= right; }
    int32_t Height() const { return bottom - top; }
    int32_t Width() const { return right - left; }
    TRect Moved(int32_t dv, int32_t dh) const { return {top + dv, left + dh, bottom + dv, right + dh}; }
};

TRect Intersect(const TRect& a, const TRect& b)
{
    return {std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom),
            std::min(a.right, b.right)};
}

bool Meets(const TRect& a, const TRect& b)
{
    return !Intersect(a, b).Empty();
}

struct TPiece {
    TRect source, destination;
};

struct TSplit {
    TRect source[4], destination[4];
    uint32_t mask = 0;
};

TSplit Split(const TRect& placed, const qelTypes::TVRapportInfo& record)
{
    qelTypes::VRect sources[4], destinations[4];
    TSplit s;
    UVRapport::CalculateSrcAndDst4Rects(qelTypes::VRect{placed.top, placed.left, placed.bottom, placed.right},
                                        record, sources, destinations, s.mask);
    for (int i = 0; i < 4; ++i) {
        s.source[i] = {sources[i].top, sources[i].left, sources[i].bottom, sources[i].right};
        s.destination[i] = {destinations[i].top, destinations[i].left, destinations[i].bottom,
                            destinations[i].right};
    }
    return s;
}

// Tile A placed at (top, left), tile B at A minus the offset; each pair of
// parts present that shares tile pixels gives an entry: the shared pixels
// at A's place (source) and at B's place (destination). With `moveBack`
// B's destinations move by plus the offset first.
std::array<TPiece, 16> PieceTable(const qelTypes::TVRapportInfo& record, int32_t top, int32_t left,
                                  int32_t offV, int32_t offH, bool moveBack)
{
    const TRect tile{record.rapportRect.top, record.rapportRect.left, record.rapportRect.bottom,
                     record.rapportRect.right};
    const TRect a{top, left, top + tile.Height(), left + tile.Width()};
    const TSplit sa = Split(a, record);
    TSplit sb = Split(a.Moved(-offV, -offH), record);
    if (moveBack)
        for (TRect& d : sb.destination)
            d = d.Moved(offV, offH);
    std::array<TPiece, 16> table{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            if (!(sa.mask >> i & 1) || !(sb.mask >> j & 1))
                continue;
            const TRect cut = Intersect(sa.source[i], sb.source[j]);
            TPiece& e = table[size_t(i * 4 + j)];
            if (cut.Empty()) {
                e.source = e.destination = cut;
                continue;
            }
            e.source = cut.Moved(sa.destination[i].top - sa.source[i].top,
                                 sa.destination[i].left - sa.source[i].left);
            e.destination = cut.Moved(sb.destination[j].top - sb.source[j].top,
                                      sb.destination[j].left - sb.source[j].left);
        }
    return table;
}

// A rectangle of one channel in memory, at the channel's depth.
class TPixels {
public:
    TPixels(const TRect& r, int32_t depth) : _rect(r), _depth(depth)
    {
        // Rows of at most 2^31 bits; products in 64 bits.
        const int64_t rowBits = int64_t(r.Width()) * depth;
        if (r.Empty() || rowBits > INT32_MAX)
            throw THostFailure{kParamError};
        _bytes.resize(size_t((rowBits + 7) / 8) * size_t(r.Height()));
        _desc = PixelMemoryDesc{_bytes.data(), int32(rowBits), depth, 0, depth};
    }
    void Read(PIChannelPort port)
    {
        VRect r{_rect.top, _rect.left, _rect.bottom, _rect.right};
        Check(ports().ReadPixelsFromLevel(port, 0, &r, &_desc));
    }
    // Writes these pixels with their top-left at (v, h).
    void Write(PIChannelPort port, int32_t v, int32_t h)
    {
        VRect r{v, h, v + _rect.Height(), h + _rect.Width()};
        Check(ports().WritePixelsToBaseLevel(port, &r, &_desc));
    }

private:
    TRect _rect;
    [[maybe_unused]] int32_t _depth;
    std::vector<uint8_t> _bytes;
    PixelMemoryDesc _desc{};
};

// The selected channels' lists, in the order they are moved.
struct TChannelList {
    uint32_t key;
    ReadChannelDesc* ReadImageDocumentDesc::*list;
};
constexpr TChannelList kLists[] = {
    {Code4("CMCm"), &ReadImageDocumentDesc::targetCompositeChannels},
    {Code4("CMLM"), &ReadImageDocumentDesc::targetLayerMask},
    {Code4("CMTr"), &ReadImageDocumentDesc::targetTransparency},
    {Code4("CMAC"), &ReadImageDocumentDesc::alphaChannels},
    {Code4("CMSl"), &ReadImageDocumentDesc::selection},
};

class RdWrRapportPixelsPlugin final : public CHiddenFilterPlugin {
public:
    RdWrRapportPixelsPlugin() { AcquireCustomSuites(gSuites, std::size(gSuites)); }
    ~RdWrRapportPixelsPlugin() override
    {
        if (_temporary && gChannelPorts)
            gChannelPorts->Dispose(_temporary);
        ReleaseCustomSuites(gPortsRow, 1);
        ReleaseCustomSuites(gSuites, std::size(gSuites));
    }

    void Start() override
    {
        _hostVersion = ReadHostVersion();
        CHiddenFilterPlugin::Start();
    }

protected:
    bool IsCommand(uint32_t c) const override { return c == Code4("RpYO") || c == Code4("RpNO"); }

    bool ReadCommandParameters(const TScriptParameters& p) override
    {
        if (!p.Has(Code4("Rapp")))
            return Missing(Code4("NoRp"));
        // Only a record and a progress sink the caller lent for this call are
        // taken: any other number (a played action's, a forged one) names
        // nothing and is answered as a missing record.
        const void* record = p.Pointer(Code4("Rapp"));
        if (!record || !ULiveObjects::Holds(ULiveObjects::kRepeatTile, record, sizeof _record))
            return Missing(Code4("NoRp"));
        // The record is copied at once: the caller may change its own afterwards.
        std::memcpy(&_record, record, sizeof _record);
        if (p.Has(Code4("Prgs"))) {
            void* progress = p.Pointer(Code4("Prgs"));
            if (progress && !ULiveObjects::Holds(ULiveObjects::kProgress, progress, 0))
                return Missing(Code4("NoRp"));
            _progress = static_cast<CStProgress*>(progress);
        }
        if (!p.Has(Code4("Ofst")))
            return Missing(Code4("NoTo"));
        _offset = p.Point(Code4("Ofst"));
        _setOrigin = p.Has(Code4("DOrg")) && p.Boolean(Code4("DOrg"));
        if (p.Has(Code4("ChnN"))) {
            _name = p.String(Code4("ChnN"));
            _named = true;
            return true;
        }
        for (size_t i = 0; i < std::size(kLists); ++i) {
            if (!p.Has(kLists[i].key))
                return Missing(Code4("NoCT"));
            _masks[i] = p.Integer64(kLists[i].key);
        }
        return true;
    }

    void DoCommand() override
    {
        const ReadImageDocumentDesc* doc = gFilterRecord->documentInfo;
        if (!doc)
            throw THostFailure{kParamError};
        const TRect tile{_record.rapportRect.top, _record.rapportRect.left, _record.rapportRect.bottom,
                         _record.rapportRect.right};
        if (tile.Empty())
            throw THostFailure{kParamError};
        _atOrigin = Command() == Code4("RpYO");
        _top = _atOrigin ? _record.offsetVertical : 0;
        _left = _atOrigin ? _record.offsetHorizontal : 0;
        _pieces = PieceTable(_record, _top, _left, _offset.v, _offset.h, !_atOrigin);
        _document = TRect{doc->bounds.top, doc->bounds.left, doc->bounds.bottom, doc->bounds.right};
        _layer = LayerRect();
        _base = TRect{0, 0, tile.Height(), tile.Width()};
        _depth = doc->depth;

        CStProgress::SetTemporaryProgress(_progress);
        struct TRestore {
            ~TRestore() { CStProgress::RestoreTemporaryProgress(); }
        } restore;
        VRect area{0, 0, tile.Height(), tile.Width()};
        Check(ports().New(&_temporary, &area, _depth, true));

        if (_named) {
            for (const TChannelList& l : kLists)
                for (ReadChannelDesc* c = doc->*l.list; c; c = c->next)
                    if (c->name && _name == c->name) {
                        MoveChannel(*c, l.list == &ReadImageDocumentDesc::targetTransparency);
                        CStProgress::DoUpdateProgressL(1, 1);
                        return Finish();
                    }
            CStProgress::DoUpdateProgressL(1, 1);
            return Finish();
        }
        int32_t total = 0, done = 0;
        for (size_t i = 0; i < std::size(kLists); ++i) {
            int n = 0;
            for (ReadChannelDesc* c = doc->*kLists[i].list; c; c = c->next, ++n)
                total += int32_t(_masks[i] >> (n % 64) & 1);
        }
        CStProgress::DoUpdateProgressL(0, total);
        for (size_t i = 0; i < std::size(kLists); ++i) {
            int n = 0;
            for (ReadChannelDesc* c = doc->*kLists[i].list; c; c = c->next, ++n)
                if (_masks[i] >> (n % 64) & 1) {
                    MoveChannel(*c, kLists[i].list == &ReadImageDocumentDesc::targetTransparency);
                    CStProgress::DoUpdateProgressL(++done, total);
                }
        }
        Finish();
    }

private:
    // The filtered layer in document coordinates: 16-bit fields before host version 8.
    TRect LayerRect() const
    {
        const FilterRecord& f = *gFilterRecord;
        if (_hostVersion < 0x80000 || !f.bigDocumentData)
            return TRect{f.floatCoord.v, f.floatCoord.h, f.floatCoord.v + f.imageSize.v,
                         f.floatCoord.h + f.imageSize.h};
        const BigDocumentStruct& b = *f.bigDocumentData;
        return TRect{b.floatCoord32.v, b.floatCoord32.h, b.floatCoord32.v + b.imageSize32.v,
                     b.floatCoord32.h + b.imageSize32.h};
    }

    void Finish()
    {
        if (_setOrigin && gFilterRecord->propertyProcs && gFilterRecord->propertyProcs->setPropertyProc) {
            SetProperty(propRulerOriginH, -int64_t(_left - _offset.h) * 65536);
            SetProperty(propRulerOriginV, -int64_t(_top - _offset.v) * 65536);
        }
    }

    static void SetProperty(uint32_t key, int64_t value)
    {
        Check(gFilterRecord->propertyProcs->setPropertyProc(kPhotoshopSignature, key, 0, intptr_t(value),
                                                            nullptr));
    }

    bool Aborted() const { return gUIHooks && gUIHooks->TestAbort && gUIHooks->TestAbort(); }

    // Copies `source` of the read port onto `destination`'s top-left in the
    // write port, only where both lie in the document.
    void Copy(PIChannelPort from, PIChannelPort to, TRect source, TRect destination,
              const TRect& bounds) const
    {
        const int32_t dv = destination.top - source.top, dh = destination.left - source.left;
        source = Intersect(Intersect(source, bounds), Intersect(destination, _document).Moved(-dv, -dh));
        if (source.Empty())
            return;
        TPixels pixels(source, _depth);
        pixels.Read(from);
        pixels.Write(to, source.top + dv, source.left + dh);
    }

    void MoveChannel(const ReadChannelDesc& c, bool clear)
    {
        if (!c.port || !c.writePort)
            return;
        try {
            if (_atOrigin)
                MoveOffsetPieces(c, clear);
            else
                MovePieces(c);
        } catch (const THostFailure&) {
            // A piece the host refuses ends only this channel; the next is still moved.
        }
    }

    // The tile at the origin is kept in the temporary port first, so every
    // piece copies the design as it was before the move.
    void MovePieces(const ReadChannelDesc& c)
    {
        const TRect kept = Intersect(_base, _document);
        if (!kept.Empty()) {
            TPixels tile(kept, _depth);
            tile.Read(c.port);
            tile.Write(_temporary, kept.top, kept.left);
        }
        for (const TPiece& e : _pieces) {
            if (e.source.Empty())
                continue;
            Copy(_temporary, c.writePort, e.source, e.destination, kept);
            if (Aborted())
                return;
        }
    }

    void MoveOffsetPieces(const ReadChannelDesc& c, bool clear)
    {
        const int32_t bTop = _top - _offset.v, bLeft = _left - _offset.h;
        for (const TPiece& e : _pieces) {
            if (e.source.Empty())
                continue;
            const TRect c0 = e.source.Moved(-bTop, -bLeft);
            const TRect cut = Intersect(c0, _layer);
            const TRect d{e.destination.top + (cut.top - c0.top), e.destination.left + (cut.left - c0.left),
                          e.destination.bottom - (c0.bottom - cut.bottom),
                          e.destination.right - (c0.right - cut.right)};
            if (!cut.Empty() && !Meets(cut, _base)) {
                Copy(c.port, c.writePort, cut, d.Moved(-bTop, -bLeft), _document);
                if (clear)
                    Clear(c.writePort, Intersect(cut, _document));
            }
            if (Aborted())
                return;
        }
    }

    void Clear(PIChannelPort port, const TRect& r) const
    {
        if (r.Empty())
            return;
        TPixels zero(r, _depth);
        zero.Write(port, r.top, r.left);
    }

    qelTypes::TVRapportInfo _record{};
    CStProgress* _progress = nullptr;
    TPoint32 _offset{};
    bool _setOrigin = false;
    bool _named = false;
    std::string _name;
    uint64_t _masks[std::size(kLists)] = {};
    int64_t _hostVersion = 0;

    bool _atOrigin = false;
    int32_t _top = 0, _left = 0, _depth = 8;
    std::array<TPiece, 16> _pieces{};
    TRect _document, _layer, _base;
    PIChannelPort _temporary = nullptr;
};

CHiddenFilterPlugin* make()
{
    return new RdWrRapportPixelsPlugin;
}

} // namespace

extern "C" SPAPI void PluginMain(int16 selector, void* record, intptr_t*, int16* result)
{
    RunHiddenFilter(selector, record, result, make);
}
