#pragma once

// The fixture of the hidden filters' tests: a host as the image editor
// starts, whose shipped hidden filter bundles answer the plays.

#include "HostFixture.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace hiddentest {

// FNV-1a over what a play left: tables of plays pin their outcomes by it.
class Digest {
public:
    Digest& add(const void* data, size_t n)
    {
        for (size_t i = 0; i < n; ++i)
            _h = (_h ^ static_cast<const uint8_t*>(data)[i]) * 1099511628211ull;
        return *this;
    }
    template <class T> Digest& value(const T& v) { return add(&v, sizeof v); }
    // The bytes with their count first.
    Digest& bytes(const std::vector<uint8_t>& b) { return value(uint64_t(b.size())).add(b.data(), b.size()); }
    Digest& text(const std::string& s) { return add(s.data(), s.size()); }
    uint64_t get() const { return _h; }

private:
    uint64_t _h = 1469598103934665603ull;
};

// The channels of the channel pixels service's designs: a mask and the
// spot channel "Spot blue" added to `doc`, then every plane (each layer's
// channels and transparency, the alpha channels, the selection) made
// afresh at the document's size and depth and painted by `paint`, which
// is given the plane's number in that order.
inline void PaintDesign(qelhost::Document& doc, const std::function<void(qelhost::Plane&, int32_t)>& paint)
{
    for (const char* indicates : {"MskA", "Spot"}) {
        qelhost::AlphaChannel a;
        a.name = indicates[0] == 'S' ? "Spot blue" : "Mask";
        a.alphaID = doc.nextAlphaId++;
        a.colorIndicates = qelhost::testing::code(indicates);
        doc.alphas.push_back(a);
    }
    int32_t number = 0;
    auto fresh = [&](qelhost::PlanePtr& p) {
        p = std::make_shared<qelhost::Plane>(doc.width, doc.height, doc.depth, 0);
        paint(*p, number++);
    };
    for (qelhost::Layer& l : doc.layers) {
        for (qelhost::PlanePtr& p : l.planes)
            fresh(p);
        if (l.transparency)
            fresh(l.transparency);
    }
    for (qelhost::AlphaChannel& a : doc.alphas)
        fresh(a.plane);
    fresh(doc.selection);
}

class HiddenFilterTest : public qelhost::testing::HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        for (const char* name : {"ChannelPixelsHelper", "RepeatPixelsHelper", "ResourcesHelper"})
            ASSERT_TRUE(host().bundle(name)) << name;
    }

    // The reply's 'Rslt' ("failed" for a play that fails, which must leave
    // no reply); a reply holds that one key only.
    std::string replyOf(const std::string& event, const qelhost::Descriptor& d)
    {
        std::optional<qelhost::Descriptor> reply;
        if (play(event, d, 2, &reply) != 0) {
            EXPECT_FALSE(reply && reply->find(FourCC("Rslt")));
            return "failed";
        }
        if (!reply)
            return "none";
        EXPECT_EQ(reply->items.size(), 1u);
        return qelhost::testing::enumValue(*reply, "Rslt");
    }
};

} // namespace hiddentest
