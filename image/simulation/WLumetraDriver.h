#pragma once

// The fabric simulation driver: WLumetraData holds a simulation model and
// loads it from an ".xlm" file or from the document resources stored with
// an image ('XLM ' text, else one older binary 'ISPn' panel record a
// resource, with the alpha channel names of '8BIM' 1006 binding masks and
// shadows to bands). WLumetraSimulation keeps, for every model panel, a
// working copy of the panel and one NLumetraFilter, turns the caller's
// texture parameter records into the filters' data records (rescaling,
// tone tables, group colours) and runs the filters on blocks of pixels.
//
// Not safe for concurrent use: DoPrefilter and DoFilter write the panel's
// blocks and its filter's state. Threads that draw at once each work on
// their own Fork of a prepared driver, which shares only the model (read,
// never written, by the drawing calls). Result codes: 0, -43 not a simulation file, -36
// not XML, -1 other failures, -887 / -888 a panel index out of range.

#include "NLumetraData.h"
#include "NLumetraFilter.h"
#include "qelTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <vips/vips.h>

// One texture parameter record a drawn panel (568 bytes), in the caller's
// memory.
struct lmTxtrPrms {
    int32_t id;   // model panel index
    int32_t mode; // 0 not drawn, 1 texture image, 2 filled with color
    uint8_t color[4];
    int32_t space; // 0 RGB, 1 HSB, 2 CMYK, 3 Lab, 4 gray, 5 HSL, 6 XYZ
    char profile[512];
    double rotation; // degrees subtracted from the texture angle
    double scale;    // texture pixels a texture-grid unit
    int32_t textureOffsetX, textureOffsetY;
    int32_t direction, fractionHigh, fractionLow;
    int16_t repeats;
};
static_assert(sizeof(lmTxtrPrms) == 568, "the texture parameter record is 568 bytes");

// Flags of DoParameters and DoPrepare.
enum : int {
    kLumetraChecker = 0x1,   // without kLumetraSimulate: checker preview
    kLumetraSimulate = 0x2,  // simulate even with kLumetraChecker
    kLumetraPoint = 0x4,     // point sampling
    kLumetraNoShading = 0x100,
};

class WLumetraData {
public:
    WLumetraData();
    virtual ~WLumetraData();
    WLumetraData(const WLumetraData&) = delete;
    WLumetraData& operator=(const WLumetraData&) = delete;

    // 0, -43 when the extension is not "xlm" (any case), -36 when the file
    // is not XML. The path of the last successful load is read only once;
    // any other load or a failure forgets it.
    virtual int LoadFile(const char* path);
    // 0, or -1 when the 'XLM ' resource is not well-formed XML.
    virtual int LoadRsrc(VipsImage* image, double resolution, int sizeX, int sizeY);
    virtual NLumetraData* GetModel() { return _model.get(); }
    virtual int CountPanels() { return _model ? int(_model->Size()) : 0; }
    virtual void InitModel();
    virtual void DisposeModel();

private:
    std::string _lastPath;
    std::unique_ptr<NLumetraData> _model;
};

struct WLumetraSimulationPanel {
    virtual ~WLumetraSimulationPanel() = default;

    NLumetraPanel panel;
    int16_t active = 0;
    NLumetraFilter filter;
    uint8_t texture = 0;
    qelTypes::TImageRect textureBlock{};
    int64_t maskBand = -1;
    int64_t shadowsBand = -2; // -1 from the source pixel
    qelTypes::TImageRect maskBlock{};
    qelTypes::TImageRect shadowsBlock{};
};

class WLumetraSimulation {
public:
    WLumetraSimulation() = default;
    virtual ~WLumetraSimulation();
    WLumetraSimulation(const WLumetraSimulation&) = delete;
    WLumetraSimulation& operator=(const WLumetraSimulation&) = delete;

    virtual int SetModel(NLumetraData* model);
    virtual int DoParameters(VipsImage* image, lmTxtrPrms* params, int count, double scale, double offsetX,
                             double offsetY, int flags);
    virtual int DoPrepare(VipsImage** textures, lmTxtrPrms* params, int count, int flags);
    virtual int DoPrefilter(int panel, qelTypes::TImageRect* source, qelTypes::TImageRect* texture,
                            int textureMode, float resolution, int direction, int fractionHigh,
                            int fractionLow);
    virtual int DoFilter(int panel, qelTypes::TImageRect* source, qelTypes::TImageRect* destination);
    virtual int DoFinish() { return 0; }
    virtual void InitSimulation() { _model = nullptr; }
    virtual void DisposeSimulation();

    // A working copy for one thread: the same model, and its own copy of
    // every panel's working state and filter, made after DoParameters and
    // DoPrepare. Draws the same pixels as this driver. Null when memory
    // runs out.
    std::unique_ptr<WLumetraSimulation> Fork() const;

    // The simulation panel at index, or null (for tests and tools).
    WLumetraSimulationPanel* Panel(int index);

private:
    int _doParameters(VipsImage* image, lmTxtrPrms* params, int count, double scale, double offsetX,
                      double offsetY, int flags);
    int _doPrepare(VipsImage** textures, lmTxtrPrms* params, int count, int flags);

    NLumetraData* _model = nullptr;
    std::vector<std::unique_ptr<WLumetraSimulationPanel>> _panels;
};

class WPSRsrcController;

// The model stored with an image: the 'XLM ' text when there is one (kind
// 2; 147 when it does not parse), else every 'ISPn' panel record (kind 1;
// the result is the last record's, 1 for one that ended early), else
// nothing (kind 0, result 0). The model is cleared first only when one of
// them exists. A record that ended early is appended (with the defaults of
// what it lacks) only with `keepShort`, which keeps panel indices equal to
// the records' ordinals.
int qel_LumetraFromResources(WPSRsrcController& resources, NLumetraData& model, int* kind, bool keepShort);

// The tone table of a panel: contrast, then brightness, then light.
void qel_LumetraToneTable(int brightness, int contrast, int light, int64_t table[256]);
// The checker colour of a group (0 yellow, n >= 1 the six-colour cycle,
// negative as group 0).
void qel_LumetraGroupColor(int group, uint8_t color[4]);

WLumetraData* qel_InitLumetraData();
int qel_LoadLumetraData(WLumetraData* data, const char* path);
int qel_RsrcLumetraData(WLumetraData* data, VipsImage* image, double resolution, int sizeX, int sizeY);
NLumetraData* qel_GetModelLumetraData(WLumetraData* data);
int qel_CountPanelsLumetraData(WLumetraData* data);
int qel_EndLumetraData(WLumetraData* data);
WLumetraSimulation* qel_InitLumetraSimulation();
int qel_SetModelLumetraSimulation(WLumetraSimulation* s, NLumetraData* model);
int qel_DoParametersLumetraSimulation(WLumetraSimulation* s, VipsImage* image, lmTxtrPrms* params, int count,
                                      double scale, double offsetX, double offsetY, int flags);
int qel_DoPrepareLumetraSimulation(WLumetraSimulation* s, VipsImage** textures, lmTxtrPrms* params, int count,
                                   int flags);
int qel_DoPrefilterLumetraSimulation(WLumetraSimulation* s, int panel, qelTypes::TImageRect* source,
                                     qelTypes::TImageRect* texture, int textureMode, float resolution,
                                     int direction, int fractionHigh, int fractionLow);
int qel_DoFilterLumetraSimulation(WLumetraSimulation* s, int panel, qelTypes::TImageRect* source,
                                  qelTypes::TImageRect* destination);
int qel_DoFinishLumetraSimulation(WLumetraSimulation* s);
int qel_EndLumetraSimulation(WLumetraSimulation* s);
