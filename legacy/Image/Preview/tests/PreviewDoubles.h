#pragma once

// Test doubles of the dialog manager's calls for the preview components: a
// tracker holding one scripted event (point, action, modifiers), a drawer
// recording its lines and colours, and the calls' object, which records the
// cursors set; a filter item whose invalidations are recorded and whose
// view port, dirtiness and profile name are set by the test; a listener
// recording messages.

#include "CListener.h"
#include "CPILayerFilterItem.h"
#include "CPIPreviewADM.h"
#include "CPIPreviewComponent.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace previewtest {

using qelTypes::TChannelMap;
using qelTypes::VPoint;
using qelTypes::VRect;

struct ScriptedTracker {
    int16_t v = 0, h = 0;
    int32_t action = CPIPreviewADM::kMoved;
    uint32_t modifiers = 0;
    int aborts = 0; // how often a component ended the tracking

    ScriptedTracker& at(int16_t pv, int16_t ph, int32_t a, uint32_t m = 0)
    {
        v = pv;
        h = ph;
        action = a;
        modifiers = m;
        return *this;
    }
};

struct Line {
    int16_t fromV, fromH, toV, toH;
    float width;
    int32_t flags;
    CPIPreviewADM::TRGB16 colour;
};

// A rectangle drawn: its kind ('D' outline, 'F' fill), box, width, flags
// and the colour current then.
struct DrawnRect {
    char kind;
    CPIPreviewADM::TRect16 box;
    float width;
    int32_t flags;
    CPIPreviewADM::TRGB16 colour;
};

// Every call in order: 'C' colour set, 'L' line, 'D' outline, 'F' fill.
struct RecordingDrawer {
    CPIPreviewADM::TRGB16 colour{0, 0, 0};
    std::vector<Line> lines;
    std::vector<DrawnRect> rects;
    std::vector<CPIPreviewADM::TRGB16> colours;
    std::string calls;
};

struct Cursor {
    void* control;
    std::string name, type;
    int32_t hotX, hotY;
};

// A tool-tip window's life: its text after each change, whether it still
// shows and how often it was moved to the mouse.
struct TipWindow {
    void* control = nullptr;
    std::vector<std::string> texts;
    bool shown = true;
    int moves = 0;
};

class PreviewADMDouble : public CPIPreviewADM {
public:
    std::vector<Cursor> cursors;
    std::vector<std::unique_ptr<TipWindow>> tips;

    void Abort(void* tracker) override { ++static_cast<ScriptedTracker*>(tracker)->aborts; }
    void* CreateTipWindow(void* control, const char* text) override
    {
        tips.push_back(std::make_unique<TipWindow>());
        tips.back()->control = control;
        tips.back()->texts.push_back(text);
        return tips.back().get();
    }
    void SetTipWindowText(void* tip, const char* text) override { static_cast<TipWindow*>(tip)->texts.push_back(text); }
    void RepositionTipWindowToMouse(void* tip) override { ++static_cast<TipWindow*>(tip)->moves; }
    void DestroyTipWindow(void* tip) override { static_cast<TipWindow*>(tip)->shown = false; }

    TPoint16 GetPoint(void* tracker) override
    {
        auto* t = static_cast<ScriptedTracker*>(tracker);
        return TPoint16{t->v, t->h};
    }
    bool TestAction(void* tracker, int32_t action) override
    {
        return static_cast<ScriptedTracker*>(tracker)->action == action;
    }
    bool TestModifier(void* tracker, uint32_t bits) override
    {
        return (static_cast<ScriptedTracker*>(tracker)->modifiers & bits) != 0;
    }
    void SetCursor(void* control, const char* name, const char* type, int32_t hotX, int32_t hotY) override
    {
        cursors.push_back(Cursor{control, name, type, hotX, hotY});
    }
    void SetRGBColor(void* drawer, const TRGB16& colour) override
    {
        auto* d = static_cast<RecordingDrawer*>(drawer);
        d->colour = colour;
        d->colours.push_back(colour);
        d->calls += 'C';
    }
    void DrawLine(void* drawer, const TPoint16& from, const TPoint16& to, float width, int32_t flags) override
    {
        auto* d = static_cast<RecordingDrawer*>(drawer);
        d->lines.push_back(Line{from.v, from.h, to.v, to.h, width, flags, d->colour});
        d->calls += 'L';
    }
    void DrawRect(void* drawer, const TRect16& box, float width, int32_t flags) override
    {
        auto* d = static_cast<RecordingDrawer*>(drawer);
        d->rects.push_back(DrawnRect{'D', box, width, flags, d->colour});
        d->calls += 'D';
    }
    void FillRect(void* drawer, const TRect16& box) override
    {
        auto* d = static_cast<RecordingDrawer*>(drawer);
        d->rects.push_back(DrawnRect{'F', box, 0, 0, d->colour});
        d->calls += 'F';
    }
    // Named colour 1 is white, any other black, as the dialog manager's.
    void SetADMColor(void* drawer, int32_t colour) override
    {
        const uint16_t c = colour == 1 ? 65535 : 0;
        SetRGBColor(drawer, TRGB16{c, c, c});
    }
};

// A filter item for the components: invalidations recorded; the view's
// port, its dirtiness and the profile name set by the test.
class PreviewFilter : public CPILayerFilterItem {
public:
    PreviewFilter(PSChannelPortsSuite1* suite, CMemoryController* controller)
        : CPILayerFilterItem(suite, controller, nullptr)
    {
    }
    std::vector<std::pair<int, int>> invalidations;
    CPILayerPort* port = nullptr;
    bool dirty = false;
    std::string profile;

    void InvalidateView(int view, unsigned char flag) override { invalidations.emplace_back(view, flag); }
    bool IsDirty(int, const VRect*) override { return dirty; }
    CPILayerPort* GetLayerPort(int) override { return port; }
    bool GetColorProfileName(char* name, int length) override
    {
        if (profile.empty())
            return false;
        std::strncpy(name, profile.c_str(), size_t(length));
        return true;
    }
};

// Records the messages it hears, with a copy of their data made by `copy`.
class RecordingListener : public CListener {
public:
    explicit RecordingListener(CMemoryController* controller) : CListener(controller) {}
    struct Heard {
        int32_t message;
        std::vector<unsigned char> data;
    };
    std::vector<Heard> heard;
    size_t dataSize = 0;

    void ListenToMessage(int32_t message, void* parameter) override
    {
        Heard h{message, {}};
        if (parameter && dataSize)
            h.data.assign(static_cast<unsigned char*>(parameter),
                          static_cast<unsigned char*>(parameter) + dataSize);
        heard.push_back(std::move(h));
    }
    template <typename T> T as(size_t index) const
    {
        T value{};
        std::memcpy(&value, heard.at(index).data.data(), sizeof value);
        return value;
    }
    std::vector<int32_t> messages() const
    {
        std::vector<int32_t> out;
        for (const Heard& h : heard)
            out.push_back(h.message);
        return out;
    }
};

// Installs the double as the current calls' object for a test.
class ADMScope {
public:
    ADMScope() { CPIPreviewADM::SetTemporaryADM(&adm); }
    ~ADMScope() { CPIPreviewADM::RestoreTemporaryADM(); }
    ADMScope(const ADMScope&) = delete;
    ADMScope& operator=(const ADMScope&) = delete;
    PreviewADMDouble adm;
};

} // namespace previewtest

#include "CPILayerFilterCTNR.h"

namespace previewtest {

// A filter container that counts the invalidations its filters ask of it
// (whole-layer and per-rectangle forms), and then passes them on.
class CountingContainer : public CPILayerFilterCTNR {
public:
    CountingContainer(PSChannelPortsSuite1* suite, CMemoryController* controller)
        : CPILayerFilterCTNR(suite, controller, nullptr, nullptr)
    {
    }
    int dirtyFilter = 0, dirtyNextFilter = 0, invalidateView = 0;
    std::vector<VRect> dirtyRects; // (0, 0, 0, 0) for a whole-layer call

    void DirtyFilter(unsigned char dirty, const CPILayerFilter* f, const VRect* rect) override
    {
        ++dirtyFilter;
        dirtyRects.push_back(rect ? *rect : VRect{});
        CPILayerFilterCTNR::DirtyFilter(dirty, f, rect);
    }
    void DirtyNextFilter(unsigned char dirty, const CPILayerFilter* f, const VRect* rect) override
    {
        ++dirtyNextFilter;
        CPILayerFilterCTNR::DirtyNextFilter(dirty, f, rect);
    }
    void InvalidateView(int view, unsigned char dirty) override
    {
        ++invalidateView;
        CPILayerFilterCTNR::InvalidateView(view, dirty);
    }
    void reset()
    {
        dirtyFilter = dirtyNextFilter = invalidateView = 0;
        dirtyRects.clear();
    }
};

} // namespace previewtest
