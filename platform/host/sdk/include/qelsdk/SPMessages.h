#pragma once

// Messages to an automation plug-in's entry: caller and selector strings,
// the message records and the entry's signature.

#include "SPBasic.h"

#ifdef __cplusplus
extern "C" {
#endif

#define kSPAccessCaller "SP Access"
#define kSPAccessReloadSelector "Reload"
#define kSPAccessUnloadSelector "Unload"
#define kSPInterfaceCaller "SP Interface"
#define kSPInterfaceStartupSelector "Startup"
#define kSPInterfaceShutdownSelector "Shutdown"
#define kSPInterfaceAboutSelector "About"
#define kPSPhotoshopCaller "PS Photoshop"
#define kPSDoIt "Do It"

#define kSPValidSPMessageData 0x53504D44 /* 'SPMD' */

typedef struct SPMessageData {
    int32 check;
    SPPluginRef self;
    void* globals;      // the plug-in's own; kept by the host between messages
    SPBasicSuite* basic;
} SPMessageData;

typedef struct SPInterfaceMessage {
    SPMessageData d;
} SPInterfaceMessage;

typedef struct SPAccessMessage {
    SPMessageData d;
} SPAccessMessage;

#if defined(_WIN32)
#define SPAPI __declspec(dllexport)
#else
#define SPAPI __attribute__((visibility("default")))
#endif

typedef SPErr (*SPAutoPluginMainProc)(const char* caller, const char* selector, void* message);

#ifdef __cplusplus
}
#endif
