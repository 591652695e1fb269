#include "NChromundCfg.h"
#include "NColorCurve.h"
#include "NInformation.h"
#include "NInkColor.h"
#include "NInkSetting.h"
#include "NJobSettings.h"
#include "NProcessingOptions.h"
#include "NTexture.h"
#include "NWPath.h"
#include "NWorkingPaths.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Every small colour class is made by its record, names its own element and
// derives from the XML-backed base.
TEST(ColourRecords, EachClassIsMadeByItsRecordAndNamesItsElement)
{
    const struct {
        const NRuntimeClass* record;
        const char* name;
        const char* element;
    } cases[] = {
        {NInkColor::GetThisClass(), "NInkColor", "Ink"},
        {NTexture::GetThisClass(), "NTexture", "Texture"},
        {NColorCurve::GetThisClass(), "NColorCurve", "Curve"},
        {NWPath::GetThisClass(), "NWPath", "Path"},
        {NWorkingPaths::GetThisClass(), "NWorkingPaths", "WorkingPaths"},
        {NChromundCfg::GetThisClass(), "NChromundCfg", "Chromund"},
        {NInkSetting::GetThisClass(), "NInkSetting", "InkSettings"},
        {NJobSettings::GetThisClass(), "NJobSettings", "JobSettings"},
        {NProcessingOptions::GetThisClass(), "NProcessingOptions", "ProcessingOptions"},
        {NInformation::GetThisClass(), "NInformation", "Information"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(c.record->_className, c.name);
        EXPECT_EQ(c.record->_pfnGetBaseClass(), NColorBaseXML::GetThisClass());
        std::unique_ptr<NBaseObject> made(c.record->CreateObject());
        auto* object = dynamic_cast<NColorBaseXML*>(made.get());
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->GetRuntimeClass(), c.record);
        EXPECT_EQ(object->MainKey(), c.element);
        EXPECT_TRUE(object->Empty());
    }
}

} // namespace
