#pragma once

// Commands on the host document's layers, each one host event: make,
// duplicate and delete layers, the user mask, merging, flattening and
// rasterizing, the background turned into an ordinary layer, linking,
// showing and hiding, selecting and deselecting by identifier or name,
// locking and unlocking, and the transform of the target layer (units are
// host unit codes: '#Pxl', '#Prc', '#Ang', ...).

#include "PSActionsBase.h"

using PSControl = const PSActionControlProcs*;
using PSDescriptor = const PSActionDescriptorProcs*;
using PSReference = const PSActionReferenceProcs*;
using PSList = const PSActionListProcs*;

int32_t PSLayerNew(PSControl c, PSDescriptor d, PSReference r, const char* unusedName = nullptr);
int32_t PSLayerDuplicateToNewDocument(PSControl c, PSDescriptor d, PSReference r, const char* documentName,
                                      const char* layerName);
int32_t PSLayerDuplicate(PSControl c, PSDescriptor d, PSReference r, const char* name);
int32_t PSLayerDelete(PSControl c, PSDescriptor d, PSReference r);
int32_t PSLayerUserMaskEnabled(PSControl c, PSDescriptor d, PSReference r, bool enabled);
int32_t PSLayerCreateUserMask(PSControl c, PSDescriptor d, PSReference r);
int32_t PSLayerDeleteUserMask(PSControl c, PSDescriptor d, PSReference r);
int32_t PSLayerMerge(PSControl c, PSDescriptor d, PSReference r);
int32_t PSLayerMergeVisible(PSControl c, PSDescriptor d, PSReference r);
int32_t PSLayerFlattenImage(PSControl c, PSDescriptor d, PSReference r);
int32_t PSLayerRasterize(PSControl c, PSDescriptor d, PSReference r);
int32_t PSLayerSelectBackground(PSControl c, PSDescriptor d, PSReference r);
// Renames the background "Capa 0", opacity 100 percent, normal blending.
int32_t PSLayerBackgroundToLayer0(PSControl c, PSDescriptor d, PSReference r);
int32_t PSLayerLink(PSControl c, PSDescriptor d, PSReference r, int16_t unused = 0);

int32_t PSSetLayerVisible(PSControl c, PSDescriptor d, PSReference r, PSList l, const char* name, bool visible);
int32_t PSSetLayerVisible(PSControl c, PSDescriptor d, PSReference r, PSList l, uint32_t layerID, bool visible);

int32_t PSLayerSelectByID(PSControl c, PSDescriptor d, PSReference r, uint32_t layerID, bool extend);
int32_t PSLayerSelectByName(PSControl c, PSDescriptor d, PSReference r, const char* name, bool extend);
int32_t PSLayerDeselectByID(PSControl c, PSDescriptor d, PSReference r, uint32_t layerID);
int32_t PSLayerDeselectByName(PSControl c, PSDescriptor d, PSReference r, const char* name);

// Sets one lock ("protectTransparency", "protectPosition",
// "protectComposite" or "protectAll") of the layer; unlocking sets
// "protectNone".
int32_t PSSetLayerLocking(PSControl c, PSDescriptor d, PSReference r, uint32_t layerID, bool value,
                          const char* lockID);
int32_t PSSetLayerUnlocking(PSControl c, PSDescriptor d, PSReference r, uint32_t layerID);

// The parts of the transform put are those whose flag is set.
struct TLayerTransform {
    bool offset = false, anchorPosition = false, size = false, skew = false, angle = false, unused = false;
    double offsetH = 0, offsetV = 0;
    uint32_t offsetUnit = 0;
    bool relative = false;
    double width = 0, height = 0;
    uint32_t sizeUnit = 0;
    bool keepProportions = false;
    double positionH = 0, positionV = 0;
    uint32_t positionUnit = 0;
    bool positionAsOffset = false;
    uint32_t anchor = 0;
    double skewH = 0, skewV = 0, angleValue = 0, unused1 = 0, unused2 = 0;
};
int32_t PSLayerTransform(PSControl c, PSDescriptor d, PSReference r, const TLayerTransform& t);
