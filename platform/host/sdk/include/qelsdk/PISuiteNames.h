#pragma once

// Names and versions of every suite the host offers, in one place. A plug-in
// acquires a suite with its name and version; an unknown pair answers 'S!Fd'.

#define kSPBasicSuite "SP Basic Suite"
#define kSPBasicSuiteVersion 4
#define kSPPluginsSuite "SP Plug-ins Suite"
#define kSPPluginsSuiteVersion 5
#define kASZStringSuite "AS ZString Suite"
#define kASZStringSuiteVersion1 1

#define kPSActionDescriptorSuite "df135115-c769-11d0-8079-00c04fd7ec47"
#define kPSActionDescriptorSuiteVersion 5
#define kPSActionControlSuite "Qel Action Control Suite"
#define kPSActionControlSuiteVersion 1
#define kPSActionReferenceSuite "Qel Action Reference Suite"
#define kPSActionReferenceSuiteVersion 1
#define kPSActionListSuite "Qel Action List Suite"
#define kPSActionListSuiteVersion 1

#define kPSChannelPortsSuite "Photoshop ChannelPorts Suite for Plug-ins"
#define kPSChannelPortsSuiteVersion1 1
#define kPSColorSpaceSuite "Photoshop ColorSpace Suite for Plug-ins"
#define kPSColorSpaceSuiteVersion1 1
#define kPSHandleSuite "Qel Handle Suite"
#define kPSHandleSuiteVersion1 1
#define kPSHandleSuiteVersion2 2
#define kPSBufferSuite "Photoshop Buffer Suite for Plug-ins"
#define kPSBufferSuiteVersion1 1
#define kPSUIHooksSuite "Photoshop UIHooks Suite for Plug-ins"
#define kPSUIHooksSuiteVersion1 1
#define kPSResourceSuite "Photoshop Resource Suite for Plug-ins"
#define kPSResourceSuiteVersion 3
#define kPSPropertySuite "Qel Property Suite"
#define kPSPropertySuiteVersion 1
#define kPSGetFileListSuite "Photoshop GetFileList Suite for Plug-ins"
#define kPSGetFileListSuiteVersion4 4
#define kPSAliasSuite "Photoshop Alias Utility Suite"
#define kPSAliasSuiteVersion1 1
