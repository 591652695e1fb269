// The definitions of the bundle's exported globals and functions; compiled
// into the bundle itself (never into an archive, whose symbols the bundle
// hides).

#include "TessoloExports.h"

int32_t* sApplyLayerID = nullptr;
int32_t sApplyLayerCount = 0;
int32_t sApplyLayerBackgroundID = -1;
char sApplyLayerBackgroundName[256] = {};
uint8_t sAutoRapportActive = 0;
double sEventMoveOffset[6] = {};
int32_t* sEventMoveLayerID = nullptr;
int32_t sEventMoveLayerCount = 0;
uint8_t sEventSelectMultiLayer = 0;
int32_t* sEventSelectLayerID = nullptr;
int32_t sEventSelectLayerCount = 0;
TDocumentInfo sSrcDocInfo = {};
int32_t sImageMaxSize = 300000;
// The scripting helpers' own index gives way to this one (theirs is weak).
int32_t sPSCurrDocIndex = -1;

std::vector<TAutoRapportDocument> sAutoRapportDocID;
std::vector<TLayerInfo> sSrcLayersInfo;
std::vector<TChannelInfo> sSrcChannelsInfo;

int32_t GetAutoRapportDocID(int32_t documentID, uint8_t* active)
{
    return TessoloGetAutoRapportDocID(documentID, active);
}

void SetAutoRapportDocID(int32_t documentID, uint8_t active)
{
    TessoloSetAutoRapportDocID(documentID, active);
}

int32_t SuspendUpdate(void* plugin)
{
    return TessoloSuspendUpdate(plugin);
}

int32_t SuspendAcumulate(void* plugin)
{
    return TessoloSuspendAcumulate(plugin);
}

int32_t SuspendResize(void* plugin)
{
    return TessoloSuspendResize(plugin);
}

int32_t SuspendOffset(void* plugin)
{
    return TessoloSuspendOffset(plugin);
}

int32_t SuspendNoOffset(void* plugin)
{
    return TessoloSuspendNoOffset(plugin);
}

int32_t Execute(void* plugin)
{
    return TessoloExecute(plugin);
}
