/*
 * Builds the preview's long-lived helper objects in one go and owns them through unique pointers.
 * The header's member order, not the initializer list, decides the order of construction and
 * destruction, so a new member's place there matters.
 */
#include "RepeatReloadObjects.h"

#include "CMemCTRLBufferSuite.h"
#include "CMemCTRLHandleSuite.h"
#include "CPIImageRectSharedList.h"
#include "CPIVipsFileSharedList.h"
#include "CPSCMMConvertColor.h"
#include "CPSCMMDraw.h"
#include "CRsrcCTRLResourcesSuite.h"
#include "CStDisplayPixelsSuite.h"
#include "CStPrefColorSettings.h"
#include "CStProcessEventSuite.h"
#include "CStProfileList.h"
#include "CStRipSettings.h"

#include <qelsdk/PIUSuites.h>

// If one of these constructors throws, the members already made are destroyed again. A missing UI
// hooks suite gives the drawer a null display procedure instead of a dereferenced null pointer.
TRepeatReloadObjects::TRepeatReloadObjects(CMemoryController* memory, PSColorSpaceSuite1* colorSpace)
    : _colorSettings(std::make_unique<CStPrefColorSettings>()), _profiles(std::make_unique<CStProfileList>(false)),
      _draw(std::make_unique<CPSCMMDraw>(sPSUIHooks.get() ? sPSUIHooks->DisplayPixels : nullptr, memory, nullptr,
                                         true)),
      _convert(std::make_unique<CPSCMMConvertColor>(colorSpace)),
      _handles(std::make_unique<CMemCTRLHandleSuite>(memory)),
      _buffers(std::make_unique<CMemCTRLBufferSuite>(memory)),
      _displayPixels(std::make_unique<CStDisplayPixelsSuite>()),
      _processEvents(std::make_unique<CStProcessEventSuite>()),
      _resources(std::make_unique<CRsrcCTRLResourcesSuite>()),
      _files(std::make_unique<CPIVipsFileSharedList>(const_cast<PSChannelPortsSuite1*>(sPSChannelPorts.get()),
                                                     memory)),
      _images(std::make_unique<CPIImageRectSharedList>(memory)), _ripSettings(std::make_unique<CStRipSettings>())
{
}

// Defined here because the header only forward-declares the owned classes, and unique_ptr needs
// their complete types to delete them.
TRepeatReloadObjects::~TRepeatReloadObjects()
{
    // Members go in the reverse order of their making.
}
