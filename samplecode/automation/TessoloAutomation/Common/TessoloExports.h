#pragma once

// What the rapport plug-in's bundle exports besides its plug-in entry: the
// automatic-repeat document list with its two functions, the history
// callbacks of the automatic repeat and of the layer moves, the trampoline
// of a run, and the process-wide globals that the repeat watcher and the
// run share (the apply list, the events' moves and selection, the source
// document's inventory, the largest image side). These names alone have
// default visibility, so another plug-in or a test reaches them by name.

#include "TChannelInfo.h"
#include "TDocumentInfo.h"
#include "TLayerInfo.h"

#include <cstdint>
#include <vector>

#define TESSOLO_EXPORT __attribute__((visibility("default")))

#include "TAutoRapportDocument.h"

extern "C" {

// The apply list: layer ids (room for the layer count plus one), their
// count, the background layer's id (-1 when none) and name.
TESSOLO_EXPORT extern int32_t* sApplyLayerID;
TESSOLO_EXPORT extern int32_t sApplyLayerCount;
TESSOLO_EXPORT extern int32_t sApplyLayerBackgroundID;
TESSOLO_EXPORT extern char sApplyLayerBackgroundName[256];
// Whether the automatic repeat of the document of the last run or callback is on.
TESSOLO_EXPORT extern uint8_t sAutoRapportActive;
// A move event: six values in the order of a slot, the moved layers, and
// the selection it happened on.
TESSOLO_EXPORT extern double sEventMoveOffset[6];
TESSOLO_EXPORT extern int32_t* sEventMoveLayerID;
TESSOLO_EXPORT extern int32_t sEventMoveLayerCount;
TESSOLO_EXPORT extern uint8_t sEventSelectMultiLayer;
TESSOLO_EXPORT extern int32_t* sEventSelectLayerID;
TESSOLO_EXPORT extern int32_t sEventSelectLayerCount;
TESSOLO_EXPORT extern TDocumentInfo sSrcDocInfo;
TESSOLO_EXPORT extern int32_t sImageMaxSize;

// 1 with the document's active byte written when the id is listed; else 0
// and nothing written.
TESSOLO_EXPORT int32_t GetAutoRapportDocID(int32_t documentID, uint8_t* active);
// Sets the listed document's byte, or appends the document.
TESSOLO_EXPORT void SetAutoRapportDocID(int32_t documentID, uint8_t active);

// History callbacks; the argument is the plug-in's TessoloRapport part.
TESSOLO_EXPORT int32_t SuspendUpdate(void* plugin);
TESSOLO_EXPORT int32_t SuspendAcumulate(void* plugin);
TESSOLO_EXPORT int32_t SuspendResize(void* plugin);
TESSOLO_EXPORT int32_t SuspendOffset(void* plugin);
TESSOLO_EXPORT int32_t SuspendNoOffset(void* plugin);
// The run's history callback: 'Parm' without a plug-in object.
TESSOLO_EXPORT int32_t Execute(void* plugin);
}

// The C++ globals: the document list and the source document's layers and channels.
TESSOLO_EXPORT extern std::vector<TAutoRapportDocument> sAutoRapportDocID;
TESSOLO_EXPORT extern std::vector<TLayerInfo> sSrcLayersInfo;
TESSOLO_EXPORT extern std::vector<TChannelInfo> sSrcChannelsInfo;
// The scripting helpers' current-document index (-1 until a run sets it),
// declared as they declare it (PSDocumentInfo.h).
TESSOLO_EXPORT extern int32_t sPSCurrDocIndex;

// The library's own names of the exported functions, which the bundle's
// exported ones forward to (an archive's symbols stay hidden in a bundle).
int32_t TessoloGetAutoRapportDocID(int32_t documentID, uint8_t* active);
void TessoloSetAutoRapportDocID(int32_t documentID, uint8_t active);
int32_t TessoloSuspendUpdate(void* plugin);
int32_t TessoloSuspendAcumulate(void* plugin);
int32_t TessoloSuspendResize(void* plugin);
int32_t TessoloSuspendOffset(void* plugin);
int32_t TessoloSuspendNoOffset(void* plugin);
int32_t TessoloExecute(void* plugin);
