#pragma once

// Saving and restoring the layer and channel state around a plug-in's run:
// tests on the target layer and the current selection, reducing the
// selection to one unlocked pixel layer, unlocking, and restoring locks,
// selection and visibility from the lists made before the run.

#include "PSChannelInfo.h"
#include "PSLayerInfo.h"

// 1 when the target layer is a group marker.
int32_t PSIsGroupSection(uint8_t* isGroup);
// True when the target layer is a group marker; with `selectContent` the
// first content layer is then selected alone and shown. A failure to read
// the layer count is thrown as its code.
int32_t PSIsGroupSelection(bool* isGroup, bool selectContent);
// 1 when the first record of that identifier is supported; result always 0.
int32_t PSIsValidLayerSection(int32_t layerID, const std::vector<TLayerInfo>& layers, uint8_t* valid);

// Deselects the selected layers one by one, writing their identifiers;
// -148 when the array (of *capacity) becomes full, *capacity then
// unchanged. On success *capacity receives the number written.
int32_t PSUnicLayerSelection(uint32_t* layerIDs, uint32_t* capacity);
int32_t PSTargetLayerSelection();
int32_t PSBackgroundLayerSection(const std::vector<TLayerInfo>& layers);
int32_t PSSingleLayerSelection(const std::vector<TLayerInfo>& layers);

int32_t PSPrepareLayerSection(const std::vector<TLayerInfo>& layers);
int32_t PSRestoreLayerSection(const std::vector<TLayerInfo>& layers);
int32_t PSRestoreChannelSection(int32_t layerCount, const std::vector<TChannelInfo>& channels);
int32_t PSSetDocumentVisible(int32_t layerCount, const std::vector<TLayerInfo>& layers,
                             const std::vector<TChannelInfo>& channels);
int32_t PSSetDocumentVisible(int32_t layerCount, bool force, const std::vector<TLayerInfo>& layers,
                             const std::vector<TChannelInfo>& channels);
