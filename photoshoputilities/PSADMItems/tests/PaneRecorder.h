#pragma once

// Helpers of the pane window tests: a listener that records what it hears
// as text (the data read as the sender's type), and the pixels of an item
// drawn by its pane into an offscreen picture.

#include "ItemADMPane.h"

#include "CListener.h"
#include "NOffscreen.h"
#include "qelADMItem.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace panetest {

struct Message {
    int32_t id;
    std::string data;
    bool operator==(const Message&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Message& m)
{
    return out << m.id << ":" << m.data;
}

class Recorder : public CListener {
public:
    enum class Data { None, Bool, Int32, Int64, Double, Text, Rect };
    explicit Recorder(Data kind) : CListener(ItemPane::MemoryController()), _kind(kind) {}
    void ListenToMessage(int32_t message, void* data) override
    {
        heard.push_back({message, describe(data)});
        if (onHeard)
            onHeard(message, data);
    }
    std::string describe(void* data) const
    {
        if (!data)
            return "-";
        switch (_kind) {
        case Data::None:
            return "?";
        case Data::Bool:
            return *static_cast<bool*>(data) ? "true" : "false";
        case Data::Int32:
            return std::to_string(*static_cast<int32_t*>(data));
        case Data::Int64:
            return std::to_string(*static_cast<int64_t*>(data));
        case Data::Double: {
            char text[32];
            std::snprintf(text, sizeof text, "%g", *static_cast<double*>(data));
            return text;
        }
        case Data::Text:
            return static_cast<const char*>(data);
        case Data::Rect: {
            const auto* r = static_cast<const int32_t*>(data);
            return std::to_string(r[0]) + "," + std::to_string(r[1]) + "," + std::to_string(r[2]) + "," +
                   std::to_string(r[3]);
        }
        }
        return "?";
    }
    std::vector<Message> heard;
    std::function<void(int32_t, void*)> onHeard;

private:
    Data _kind;
};

// The item drawn by its pane's draw procedure on a picture of the size;
// alpha, red, green, blue of a pixel.
class Drawn {
public:
    Drawn(qelADMItemSuite& items, wxControl* item, long width, long height) : _picture(width, height, 0L)
    {
        NDrawer* drawer = _picture.BeginDrawer();
        items.GetDrawProc(item)(item, drawer);
        _picture.EndDrawer(drawer);
    }
    std::array<int, 4> at(long x, long y)
    {
        const auto* base = static_cast<const uint8_t*>(_picture.BeginBaseAddressAccess());
        const uint8_t* p = base + (_picture.GetHeight() - 1 - y) * _picture.GetByteWidth() + x * 4;
        const std::array<int, 4> v{p[0], p[1], p[2], p[3]};
        _picture.EndBaseAddressAccess();
        return v;
    }
    // Whether every pixel of the picture is the same.
    bool uniform()
    {
        const auto first = at(0, 0);
        for (long y = 0; y < _picture.GetHeight(); ++y)
            for (long x = 0; x < _picture.GetWidth(); ++x)
                if (at(x, y) != first)
                    return false;
        return true;
    }

private:
    NOffscreen _picture;
};

} // namespace panetest
