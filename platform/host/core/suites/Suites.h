/*
 * Declares the accessors through which host code obtains each suite's table of function pointers.
 * The tables for resources, strings, aliases, file lists, plug-ins and UI hooks are function-local
 * statics, so repeated calls return the same address and the receiver must not free it.
 */
#pragma once

// The suite tables the host hands out, one function each.

#include "qelsdk/PIActions.h"
#include "qelsdk/PIAlias.h"
#include "qelsdk/PIBuffers.h"
#include "qelsdk/PIChannelPorts.h"
#include "qelsdk/PIColorSpace.h"
#include "qelsdk/PIGetFileList.h"
#include "qelsdk/PIHandles.h"
#include "qelsdk/PIProperties.h"
#include "qelsdk/PIResources.h"
#include "qelsdk/PIUIHooks.h"
#include "qelsdk/SPPlugins.h"

namespace qelhost {

PSActionControlProcs* actionControlSuite();
PSActionDescriptorProcs* actionDescriptorSuite();
PSActionReferenceProcs* actionReferenceSuite();
PSActionListProcs* actionListSuite();
ASZStringSuite* zstringSuite();
PSHandleSuite1* handleSuite1();
PSHandleSuite2* handleSuite2();
PSBufferSuite1* bufferSuite();
PSChannelPortsSuite1* channelPortsSuite();
PSColorSpaceSuite1* colorSpaceSuite();
PSUIHooksSuite1* uiHooksSuite();
PSPropertySuite1* propertySuite();
PSResourceSuite3* resourceSuite();
PSGetFileListSuite4* getFileListSuite();
PSAliasSuite* aliasSuite();
SPPluginsSuite* pluginsSuite();

} // namespace qelhost
