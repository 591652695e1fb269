/*
 * The doubles subclass the real layout classes and come in two kinds. FakeMarked and
 * RecordingFiller answer with fixed results, while RecordingLayoutLayer logs a call and passes it
 * on to CPILayerLayout, so that a test can check both the calls and their effect. The logs are
 * public and only grow, so a test interested in one step clears them first. The three pipeline
 * calls write to one shared string, which keeps their order relative to each other.
 */
#pragma once

// Doubles for the card tests: marked colorations with a count of items,
// hidden bits and flags; a layout layer that records the messages, views,
// dirty marks, settings and pipeline calls it gets (and still does its own
// work); a filler that records the data it is given; the layout text of a
// header 100 x 24 points and a body 100 x 36 points.

#include "CContainerMarked.h"
#include "CLayoutFillData.h"
#include "CPILayerLayout.h"

#include <cstring>
#include <string>
#include <vector>

namespace cardtest {

using qelTypes::TChannelMap;
using qelTypes::VRect;

// Both items fit their parts: the text ends at 20 of 24 down, the color at 32 of 36.
constexpr char kLayoutText[] =
    "<HEADER WIDTH=\"100\" HEIGHT=\"24\" <TEXT STRING=\"Card\" TOP=\"4\" LEFT=\"6\" "
    "WIDTH=\"80\" HEIGHT=\"16\" FONT_SIZE=\"12\">><BODY WIDTH=\"100\" HEIGHT=\"36\" "
    "<FILTERCOLOR NAME=\"Color\" TOP=\"4\" LEFT=\"6\" WIDTH=\"60\" HEIGHT=\"28\">>";

class FakeMarked : public CContainerMarked {
public:
    explicit FakeMarked(int count, std::vector<int> hidden = {}, uint64_t flags = 0)
        : _count(count), _hidden(std::move(hidden))
    {
        SetFlags(flags);
    }
    // Hands out the address of a member, so a test can recognise this double in a filler's log; it
    // is valid only as long as the double lives.
    void* GetContainer() override { return &coloration; }
    void SetContainer(void*) override {}
    int BaseItem() override { return 0; }
    int CountItems() override { return _count; }
    void Lock() override {}
    void Unlock() override {}
    bool IsLocked() override { return false; }
    bool MoveItems(int, int) override { return false; }
    // The count is fixed at construction, so inserting and adding report -1.
    int InsertItems(int) override { return -1; }
    int AddItems() override { return -1; }
    // Answers for bit 4 alone. With item 2 hidden, a mask of 4 or 6 gives true for it and a mask
    // of 3 gives false.
    bool TestItemBit(int item, uint64_t bits) override
    {
        if (!(bits & 4))
            return false;
        for (int h : _hidden)
            if (h == item)
                return true;
        return false;
    }
    int MarkItemBit(int, uint64_t) override { return 0; }
    int UnmarkItemBit(int, uint64_t) override { return 0; }

    int coloration = 0; // what GetContainer hands the filler

private:
    int _count;
    std::vector<int> _hidden;
};

class RecordingFiller : public CLayoutFillData {
public:
    // The parameter hides the member of the same name, hence this->.
    void SetDataContainer(void* data) override { this->data.push_back(data); }
    // Accepts any index and leaves the element untouched.
    bool FillElement(int32_t, CLayoutElement*, int16_t, int32_t) override { return true; }
    std::vector<void*> data;
};

// A message heard and its value read during the call.
struct Heard {
    int32_t message;
    // For comparing only: what it points to may be gone once the call has returned, which is why
    // the value is read early.
    void* pointer;
    double value; // numbers and flags read as the layer reads them; 0 else
};

class RecordingLayoutLayer : public CPILayerLayout {
public:
    RecordingLayoutLayer(PSChannelPortsSuite1* suite, CMemoryController* controller)
        : CPILayerLayout(suite, controller)
    {
    }
    void ListenToMessage(int32_t message, void* parameter) override
    {
        // The message decides how the parameter is read: a double for the scale, one byte for the
        // flags, 64 bits for the cell counts. The flags are picked by a range, so their ids must
        // stay contiguous. A null parameter leaves 0.
        double value = 0;
        if (parameter) {
            if (message == kMsgScale)
                value = *static_cast<double*>(parameter);
            else if (message >= kMsgDirection && message <= kMsgHideBackground)
                value = *static_cast<uint8_t*>(parameter);
            else if (message == kMsgCellsAcross || message == kMsgCellsDown)
                value = double(*static_cast<int64_t*>(parameter));
        }
        heard.push_back(Heard{message, parameter, value});
        CPILayerLayout::ListenToMessage(message, parameter);
    }
    int CreateView(CListener* listener, int view) override
    {
        // The base runs first because the id it returns is what gets logged, not the number asked
        // for.
        const int id = CPILayerLayout::CreateView(listener, view);
        created.push_back(id);
        return id;
    }
    void DisposeView(int view) override
    {
        disposed.push_back(view);
        CPILayerLayout::DisposeView(view);
    }
    using CPILayerLayout::Dirty;
    // The using declaration above keeps the base's other Dirty overloads visible, which this
    // override would otherwise hide.
    void Dirty(unsigned char dirty, int view, const VRect* rect) override
    {
        dirtied.push_back(view);
        CPILayerLayout::Dirty(dirty, view, rect);
    }
    void SetColorSpace(short space) override
    {
        spaces.push_back(space);
        CPILayerLayout::SetColorSpace(space);
    }
    void SetCropPreview(unsigned char on) override
    {
        crops.push_back(on);
        CPILayerLayout::SetCropPreview(on);
    }
    int16_t DoPrepare(VRect filterRect, VRect dstRect, const TChannelMap* dstMap, int mode, double rate,
                      const TChannelMap* srcMap, int depth, unsigned char* changed, int view) override
    {
        prepared.push_back(filterRect);
        // A null map is logged as an empty one, so both lists stay in step and share an index.
        preparedMaps.push_back(dstMap ? *dstMap : TChannelMap{});
        calls += 'P';
        return CPILayerLayout::DoPrepare(filterRect, dstRect, dstMap, mode, rate, srcMap, depth, changed,
                                         view);
    }
    int16_t DoParameters(const TChannelMap* map, int view) override
    {
        calls += 'A';
        return CPILayerLayout::DoParameters(map, view);
    }
    int16_t DoFilter(CPILayerPort* port, const VRect* rect, const TChannelMap* map, unsigned char* changed,
                     double* done, double* total, int view) override
    {
        calls += 'F';
        // A non-zero failFilter is returned in place of filtering; the F is already logged by
        // then.
        if (failFilter)
            return failFilter;
        return CPILayerLayout::DoFilter(port, rect, map, changed, done, total, view);
    }
    std::vector<int32_t> messages() const
    {
        std::vector<int32_t> out;
        for (const Heard& h : heard)
            out.push_back(h.message);
        return out;
    }

    std::vector<Heard> heard;
    std::vector<int> created, disposed, dirtied;
    std::vector<unsigned char> crops;
    std::vector<short> spaces;
    std::vector<VRect> prepared;
    std::vector<TChannelMap> preparedMaps;
    // One letter per call: P for prepare, A for parameters, F for filter.
    std::string calls;
    int16_t failFilter = 0;
};

} // namespace cardtest
