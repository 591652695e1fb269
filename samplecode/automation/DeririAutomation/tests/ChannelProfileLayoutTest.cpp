// The channel profile dialog's row layout: the text loads whole (its
// terminating zero included) into a body of the swatch and the two
// profile-name fields the dialog's information keys fill.
#include "CLayout.h"
#include "CLayoutBody.h"
#include "CNewDataController.h"
#include "ChannelAssignProfileDialog.h"
#include "TLayoutItemInfo.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(ChannelProfileLayout, TheRowTextLoadsWhole)
{
    const char* text = ChannelAssignProfileDialog::kRowLayout;
    ASSERT_EQ(std::strlen(text), 382u);
    CNewDataController memory;
    CLayout layout(&memory, nullptr);
    ASSERT_EQ(layout.LoadFromStream(text, long(std::strlen(text) + 1), nullptr), 0);
    CLayoutBody* body = layout.GetBody();
    ASSERT_NE(body, nullptr);
    EXPECT_DOUBLE_EQ(body->GetWidthPt(1), 340);
    EXPECT_DOUBLE_EQ(body->GetHeightPt(1), 24);
    EXPECT_EQ(body->CountItems(), 3);
    for (const char* field : {ChannelAssignProfileDialog::kOldName, ChannelAssignProfileDialog::kNewName}) {
        SCOPED_TRACE(field);
        TLayoutItemInfo info{};
        EXPECT_GE(body->GetItemInfoByFieldName(field, info, nullptr), 0);
    }
}
