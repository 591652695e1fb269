// Every interface header compiles on its own in C++ and is plain data: the
// layouts the plug-ins rely on are fixed here.
#include "qelsdk/ASZString.h"
#include "qelsdk/PIAbout.h"
#include "qelsdk/PIActions.h"
#include "qelsdk/PIAlias.h"
#include "qelsdk/PIBuffers.h"
#include "qelsdk/PICallbackRecords.h"
#include "qelsdk/PIChannelPorts.h"
#include "qelsdk/PIColorSpace.h"
#include "qelsdk/PIDescriptorParameters.h"
#include "qelsdk/PIDocumentDesc.h"
#include "qelsdk/PIFilter.h"
#include "qelsdk/PIFormat.h"
#include "qelsdk/PIGetFileList.h"
#include "qelsdk/PIHandles.h"
#include "qelsdk/PIImport.h"
#include "qelsdk/PIProperties.h"
#include "qelsdk/PIResources.h"
#include "qelsdk/PITerminology.h"
#include "qelsdk/PIUIHooks.h"
#include "qelsdk/PlugPlug.h"
#include "qelsdk/SPFileSpec.h"
#include "qelsdk/SPMessages.h"
#include "qelsdk/SPPlugins.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <type_traits>

namespace {

// The offsets are compared when the test runs, so a moved field shows up as a failed expectation
// and not as a build error. A record stops being trivial as soon as it gains a constructor, a
// default member value or a virtual function.
TEST(Headers, LayoutsThePlugInsRelyOn)
{
    EXPECT_EQ(sizeof(FSRef), 80u);
    EXPECT_EQ(sizeof(SPPlatformFileSpecification), 80u);
    // The first character goes into the highest byte: 'D' is 0x44, 'c' 0x63, 'm' 0x6D and 'n'
    // 0x6E.
    EXPECT_EQ(FourCC("Dcmn"), 0x44636D6Eu);
    EXPECT_EQ(offsetof(SPMessageData, check), 0u);
    EXPECT_EQ(offsetof(PIActionParameters, playInfo), 0u);
    EXPECT_LT(offsetof(PIActionParameters, playInfo), offsetof(PIActionParameters, recordInfo));
    // Six pointers come first, so with 8-byte pointers the routine sits at offset 48; a routine
    // added or dropped before it would shift it.
    EXPECT_EQ(offsetof(PSColorSpaceSuite1, Convert8), 6 * sizeof(void*)); // the seventh routine
    EXPECT_EQ(offsetof(HandleProcs, handleProcsVersion), 0u);
    EXPECT_EQ(offsetof(HandleProcs, numHandleProcs), 2u);
    EXPECT_EQ(sizeof(Color8), 4u);
    EXPECT_TRUE(std::is_trivial_v<FilterRecord>);
    EXPECT_TRUE(std::is_trivial_v<ImportRecord>);
    EXPECT_TRUE(std::is_trivial_v<FormatRecord>);
    EXPECT_TRUE(std::is_trivial_v<ReadImageDocumentDesc>);
    EXPECT_TRUE(std::is_trivial_v<PSPixelMap>);
}

} // namespace
