#pragma once

// The host's extension event framework, loaded by name from the host
// application's Frameworks folder: the five entries and the event record.

#include "SPTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef int32 PlugPlugErrorCode;
#define PlugPlugErrorCode_success 0

// Scope 1 is the application.
typedef struct PlugPlugEvent {
    const char* type;
    int32 scope;
    const char* appId;
    const char* extensionId; // may be null
    const char* data;
} PlugPlugEvent;

typedef void (*PlugPlugEventListener)(const PlugPlugEvent* event, void* context);

typedef PlugPlugErrorCode (*PlugPlugLoadExtensionProc)(const char* extensionId);
typedef PlugPlugErrorCode (*PlugPlugUnloadExtensionProc)(const char* extensionId);
typedef PlugPlugErrorCode (*PlugPlugAddEventListenerProc)(const char* type, PlugPlugEventListener listener,
                                                         void* context);
typedef PlugPlugErrorCode (*PlugPlugRemoveEventListenerProc)(const char* type, PlugPlugEventListener listener,
                                                            void* context);
typedef PlugPlugErrorCode (*PlugPlugDispatchEventProc)(const PlugPlugEvent* event);

#define kPlugPlugLoadExtension "PlugPlugLoadExtension"
#define kPlugPlugUnloadExtension "PlugPlugUnloadExtension"
#define kPlugPlugAddEventListener "PlugPlugAddEventListener"
#define kPlugPlugRemoveEventListener "PlugPlugRemoveEventListener"
#define kPlugPlugDispatchEvent "PlugPlugDispatchEvent"

#ifdef __cplusplus
}
#endif
