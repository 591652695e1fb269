// The colorations list's sort order: key before the first dash by bytes,
// then the number after it.
#include "ColorationsSortOrder.h"

#include "NColoration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::string> sorted(std::vector<std::string> names, bool withoutName = false)
{
    std::vector<std::unique_ptr<NColoration>> owned;
    std::vector<NBaseObject*> order;
    for (const std::string& name : names) {
        owned.push_back(std::make_unique<NColoration>());
        owned.back()->SetAttributeForKey("Name", NString(name, NString::kEncodingUTF8));
        order.push_back(owned.back().get());
    }
    if (withoutName) {
        owned.push_back(std::make_unique<NColoration>());
        order.push_back(owned.back().get());
    }
    std::sort(order.begin(), order.end(), _sortColorations);
    std::vector<std::string> out;
    for (NBaseObject* object : order) {
        NString text;
        static_cast<NColoration*>(object)->AttributeForKey("Name", text);
        out.push_back(text.Data(NString::kEncodingUTF8));
    }
    return out;
}

TEST(ColorationsSortOrder, KeysByBytesThenNumbers)
{
    EXPECT_EQ(sorted({"A-10", "a", "A-9", "A"}), (std::vector<std::string>{"A", "A-9", "A-10", "a"}));
    // Signs and blanks before the digits count; reading stops at the first other character.
    EXPECT_EQ(sorted({"B-3x", "B- 2", "B--5", "B-+4", "B-x"}),
              (std::vector<std::string>{"B--5", "B-x", "B- 2", "B-3x", "B-+4"}));
    // Only the first dash splits ("1-9" and "1-2x" both read 1: a tie);
    // case and bytes above 127 order by byte value.
    const std::vector<std::string> order = sorted({"c", "\xC3\x89", "Z", "C-2"});
    EXPECT_EQ(order, (std::vector<std::string>{"C-2", "Z", "c", "\xC3\x89"}));
    NColoration a, b;
    a.SetAttributeForKey("Name", "C-1-9");
    b.SetAttributeForKey("Name", "C-1-2x");
    EXPECT_FALSE(_sortColorations(&a, &b));
    EXPECT_FALSE(_sortColorations(&b, &a));
}

TEST(ColorationsSortOrder, TiesAndMissingNames)
{
    NColoration a, b;
    a.SetAttributeForKey("Name", "Red-1");
    b.SetAttributeForKey("Name", "Red-01");
    EXPECT_FALSE(_sortColorations(&a, &b));
    EXPECT_FALSE(_sortColorations(&b, &a));
    // A coloration without a name of its own sorts by the default name;
    // an object that is no coloration as the empty key.
    EXPECT_EQ(sorted({"Da", "Cz"}, true), (std::vector<std::string>{"Colorway", "Cz", "Da"}));
    NString notAColoration("Z");
    EXPECT_TRUE(_sortColorations(&notAColoration, &a));
    EXPECT_FALSE(_sortColorations(&a, &notAColoration));
    // Numbers too large for 64 bits do not wrap to small ones.
    EXPECT_EQ(sorted({"D-99999999999999999999999", "D-5"}),
              (std::vector<std::string>{"D-5", "D-99999999999999999999999"}));
}

} // namespace
