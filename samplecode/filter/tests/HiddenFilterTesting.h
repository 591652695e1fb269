#pragma once

// The fixture of the hidden filters' tests: each test runs twice, once
// against the host's in-process stand-in of the service and once with the
// hidden filter bundles registered, whose event strings then come first.

#include "HostFixture.h"

#include <filesystem>
#include <string>

namespace hiddentest {

enum class Mode { InProcess, Bundle };

inline void PrintTo(Mode m, std::ostream* os)
{
    *os << (m == Mode::Bundle ? "bundle" : "in process");
}

inline const auto kModes = ::testing::Values(Mode::InProcess, Mode::Bundle);

inline std::string ModeName(const ::testing::TestParamInfo<Mode>& info)
{
    return info.param == Mode::Bundle ? "Bundle" : "InProcess";
}

class HiddenFilterTest : public qelhost::testing::HostFixture, public ::testing::WithParamInterface<Mode> {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        if (GetParam() == Mode::Bundle)
            for (const auto& entry : std::filesystem::directory_iterator(QEL_HIDDEN_FILTERS))
                if (entry.path().extension() == ".plugin")
                    host().addBundle(entry.path().string());
        ASSERT_EQ(host().bundles().empty(), GetParam() == Mode::InProcess);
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
