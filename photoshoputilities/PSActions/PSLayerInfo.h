#pragma once

// The layer stack of the target document as records TLayerInfo (marked
// UTF-8 names; Booleans one byte, 1 for true): the background first, then
// every layer by index, with group markers, locks, masks, selection and
// whether a group locked whole holds the record. Also the selected-layer
// list (item indexes as the host gives them in "targetLayers"), the
// selection tests, the background layer's identifier and the path list
// with the first two points of each path in pixels ('#Prc' values taken
// as percent of the given width or height in points, '#Rlt' as points).

#include "PSActionsBase.h"
#include "TLayerInfo.h"

#include <vector>

struct TPathInfo {
    char name[256];
    int32_t itemIndex;
    double x[2];
    double y[2];
    uint64_t reserved;
};

// The older listing: group markers left out (the count is lowered by one
// for each), `selected` for the target layer.
int32_t PSGetLayerInfo(int32_t* layerCount, std::vector<TLayerInfo>& layers);
int32_t PSGetLayerInfoV2(const int32_t* layerCount, std::vector<TLayerInfo>& layers);
int32_t PSGetSelectedLayers(std::vector<uint32_t>& indexes);
// True unless exactly one layer is selected.
int32_t PSIsMultilayerSelection(bool* multiple);
int32_t PSLayerFirstSelected(int32_t* layerID);
// 0 (and result 0) when the document has no background layer.
int32_t PSGetBackgroundLayerID(int32_t* layerID);
int32_t PSGetPathInfo(double width, double height, double resolution, int32_t pathCount,
                      std::vector<TPathInfo>& paths);
