#pragma once

// A listener for the layer views' tests: keeps the byte of every view
// message it hears, in order.

#include "CListener.h"
#include "CPILayerView.h"

#include <vector>

namespace layerprocstest {

class TViewListener : public CListener {
public:
    explicit TViewListener(CMemoryController* controller) : CListener(controller) {}
    void ListenToMessage(int32_t message, void* parameter) override
    {
        if (message == CPILayerView::kViewChanged)
            bytes.push_back(*static_cast<unsigned char*>(parameter));
    }
    std::vector<unsigned char> bytes;
};

} // namespace layerprocstest
