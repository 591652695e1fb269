#pragma once

// What the grid components' tests share: a panel with a 3 x 3 grid from
// (100, 100) to (300, 300), the preview doubles, a listener of the change
// messages, an asker that answers the numeric dialogs from the test and can
// send an event while its dialog is open, and one call per tracker event.

#include "CFGridSelection.h"
#include "CLumetraPanel.h"
#include "CNewDataController.h"
#include "LumetraGridTracking.h"
#include "LumetraTransformAsk.h"
#include "PreviewDoubles.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace gridtest {

using previewtest::ScriptedTracker;
using qelTypes::FPoint;
using GRect = qelTypes::VRect;

inline FPoint At(const CFGridSelection* grid, int row, int column)
{
    FPoint p{-1, -1};
    grid->GetPoint(row, column, &p);
    return p;
}

// How many states the panel's undo stack holds (undoing them all).
inline int UndoDepth(CLumetraPanel& panel)
{
    int n = 0;
    while (panel.DoUndo() != 1 && n < 100)
        ++n;
    return n;
}

class AskDouble : public CLumetraTransformAsk {
public:
    long answer = kOK;
    TLumetraOffsetAsk offsetIn, offsetOut;
    double angleIn = -1, angleOut = 0;
    double hIn = -1, vIn = -1, hOut = 1, vOut = 1;
    int asked = 0;
    std::function<void()> whileOpen;

    AskDouble() { SetTemporary(this); }
    ~AskDouble() override { Restore(); }

    long AskOffset(TLumetraOffsetAsk& values) override
    {
        offsetIn = values;
        _open();
        if (answer == kOK)
            values = offsetOut;
        return answer;
    }
    long AskRotate(double& angle) override
    {
        angleIn = angle;
        _open();
        if (answer == kOK)
            angle = angleOut;
        return answer;
    }
    long AskScale(double& h, double& v) override
    {
        hIn = h;
        vIn = v;
        _open();
        if (answer == kOK) {
            h = hOut;
            v = vOut;
        }
        return answer;
    }

private:
    void _open()
    {
        ++asked;
        if (whileOpen)
            whileOpen();
    }
};

struct GridFixture : ::testing::Test {
    previewtest::ADMScope scope;
    CNewDataController memory;
    previewtest::PreviewFilter filter{nullptr, &memory};
    previewtest::RecordingListener heard{&memory};
    CLumetraPanel panel{&memory, 72.0, GRect{100, 100, 300, 300}};
    ScriptedTracker tracker;
    GRect area{0, 0, 1000, 1000};
    double scale = 1.0;
    int item = 0; // the preview item's stand-in
    unsigned char passOn = 9, cursor = 9;

    GridFixture()
    {
        panel.GetGrid()->Create(GRect{100, 100, 300, 300}, 2, 2);
        panel.GetGrid()->DeselectAllPoints();
        heard.dataSize = sizeof(GRect);
    }

    template <typename Component>
    int32_t Event(Component& c, int16_t v, int16_t h, int32_t action, uint32_t modifiers = 0)
    {
        tracker.at(v, h, action, modifiers);
        passOn = cursor = 9;
        return c.Track(&area, scale, 0, &passOn, &cursor, &tracker, &item, nullptr);
    }
};

} // namespace gridtest
