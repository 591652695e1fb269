#pragma once

// The fixture of the hidden filters' tests: a host as the image editor
// starts, whose shipped hidden filter bundles answer the plays.

#include "HostFixture.h"

#include <string>

namespace hiddentest {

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
