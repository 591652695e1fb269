#pragma once

// Small interleaved pixel blocks for the simulation's tests, and a panel
// whose model and texture grids are set point by point.

#include "CFGridSelection.h"
#include "CLumetraPanel.h"
#include "CNewDataController.h"
#include "qelTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace lumetratest {

// An interleaved 8-bit block of w x h pixels and `planes` planes at bounds
// (top, left).
struct Block {
    std::vector<uint8_t> bytes;
    qelTypes::TImageRect rect{};

    Block(int w, int h, int planes, uint8_t fill = 0, int top = 0, int left = 0)
        : bytes(size_t(w) * h * planes, fill)
    {
        rect.version = 2;
        rect.bounds = qelTypes::VRect{top, left, top + h, left + w};
        rect.loPlane = 0;
        rect.hiPlane = int16_t(planes - 1);
        rect.colBytes = planes;
        rect.rowBytes = int64_t(planes) * w;
        rect.planeBytes = 1;
        for (int p = 0; p < qelTypes::kMaxPlanes; ++p)
            rect.planeMap[p] = int16_t(p);
        rect.data = bytes.data();
    }
    uint8_t* at(int x, int y, int k = 0)
    {
        return bytes.data() + (y - rect.bounds.top) * rect.rowBytes + (x - rect.bounds.left) * rect.colBytes + k;
    }
    void setPixel(int x, int y, std::vector<uint8_t> v)
    {
        for (size_t k = 0; k < v.size(); ++k)
            *at(x, y, int(k)) = v[k];
    }
    std::vector<uint8_t> pixel(int x, int y)
    {
        std::vector<uint8_t> v;
        for (int k = 0; k <= rect.hiPlane; ++k)
            v.push_back(*at(x, y, k));
        return v;
    }
};

// A panel whose grids are rows x columns points laid evenly over the two
// rectangles.
struct Panel {
    CNewDataController memory;
    std::unique_ptr<CLumetraPanel> panel;

    Panel(qelTypes::VRect model, qelTypes::VRect texture, int rows = 2, int columns = 2)
    {
        panel = std::make_unique<CLumetraPanel>(&memory, 72.0, model);
        setGrid(panel->GetGrid(), model, rows, columns);
        setGrid(panel->GetImageAreaGrid(), texture, rows, columns);
    }
    static void setGrid(CFGridSelection* g, qelTypes::VRect r, int rows, int columns)
    {
        g->SetNumOfPoints(rows, columns);
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < columns; ++j)
                g->SetPoint(i, j,
                            qelTypes::FPoint{float(r.top + double(r.bottom - r.top) * i / (rows - 1)),
                                             float(r.left + double(r.right - r.left) * j / (columns - 1))});
    }
    CLumetraPanel* operator->() { return panel.get(); }
    CLumetraPanel* get() { return panel.get(); }
};

} // namespace lumetratest
