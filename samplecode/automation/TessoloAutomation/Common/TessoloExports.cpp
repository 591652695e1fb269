// The definitions of the bundle's exported globals; compiled into the
// bundle itself (never into an archive, whose symbols the bundle hides).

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

std::vector<TAutoRapportDocument> sAutoRapportDocID;
std::vector<TLayerInfo> sSrcLayersInfo;
std::vector<TChannelInfo> sSrcChannelsInfo;
