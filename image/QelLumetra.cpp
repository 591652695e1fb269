// "qel_lumetra": a fabric simulation drawn over an image. The output is the
// input (or white, or nothing) with every panel of the simulation model on
// top, each showing its texture image, its flat colour or a checker
// preview. The model comes from a simulation file or from the input's own
// resources; the drawing is the simulation driver's, one filter a panel.
//
// Textures are rendered into memory once for the life of the output, into
// images the operation owns; entries that share a texture image share its
// slot. The driver's filters keep per-call state, so every sequence draws
// with its own fork of the prepared driver; the operation's mutex guards
// only what the sequences share (the texture images, the shared driver
// while it is prepared and forked), and regions are drawn in parallel.
//
// Set-up refuses (-1 with a libvips error): an input that is not 8-bit
// grey, CMYK, RGB or sRGB; more than 56 entries or 55 distinct textures; a
// texture that is not 8-bit grey, CMYK, RGB or sRGB; the extra band (flag
// 0x200) on an input without a band after its colour channels; a model that
// does not load from its file (the loader's code). A texture entry without
// a texture image is not drawn.

#include "QelOperations.h"
#include "QelPipeline.h"
#include "QelThreadHandOff.h"
#include "WLumetraDriver.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

constexpr const char* kDomain = "qel_lumetra";
constexpr int kMaxEntries = 56;
constexpr int kMaxTextures = 55;
constexpr int kWhiteBackground = 0x40;
constexpr int kNoBackground = 0x80;
constexpr int kExtraBand = 0x200;

struct TextureSlot {
    VipsImage* source = nullptr; // the caller's
    VipsImage* memory = nullptr; // ours, rendered on first use
    qelTypes::TImageRect block{};
    void* alpha[5] = {};
    int mode = -1;
    float resolution = 0;
    int direction = 0, fractionHigh = 0, fractionLow = 0;
};

struct LumetraOp {
    VipsImage* in = nullptr;
    WLumetraData* holder = nullptr;
    WLumetraSimulation* driver = nullptr;
    std::vector<lmTxtrPrms> params;
    std::vector<int> slotOf;        // entry -> slot, 0 for none
    std::vector<TextureSlot> slots; // slot 0 is never filled
    bool prepared = false;
    int background = 0;
    int flags = 0;
    int outBands = 0;
    GMutex lock;

    LumetraOp() { g_mutex_init(&lock); }
    ~LumetraOp()
    {
        if (driver) {
            qel_DoFinishLumetraSimulation(driver);
            qel_EndLumetraSimulation(driver);
        }
        qel_EndLumetraData(holder);
        for (TextureSlot& s : slots)
            if (s.memory)
                g_object_unref(s.memory);
        g_mutex_clear(&lock);
    }
};

// One sequence: its input region and its own fork of the driver.
struct LumetraSequence {
    VipsRegion* region = nullptr;
    std::unique_ptr<WLumetraSimulation> driver;

    ~LumetraSequence()
    {
        if (region)
            g_object_unref(region);
    }
};

void end_lumetra(VipsImage* image, LumetraOp* op)
{
    qelvips::TakeOverClosing(image);
    delete op;
}

int colourChannels(VipsImage* image)
{
    switch (vips_image_get_interpretation(image)) {
    case VIPS_INTERPRETATION_B_W:
        return 1;
    case VIPS_INTERPRETATION_CMYK:
        return 4;
    case VIPS_INTERPRETATION_RGB:
    case VIPS_INTERPRETATION_sRGB:
        return 3;
    default:
        return 0;
    }
}

// Renders every slot's texture into memory: once for the operation.
bool prepareTextures(LumetraOp& op)
{
    if (op.prepared)
        return true;
    for (size_t s = 1; s < op.slots.size(); ++s) {
        TextureSlot& slot = op.slots[s];
        if (!slot.memory && !(slot.memory = vips_image_copy_memory(slot.source)))
            return false;
        VipsImage* t = slot.memory;
        qelTypes::TImageRect& b = slot.block;
        b = {};
        b.version = 2;
        b.bounds = {0, 0, t->Ysize, t->Xsize};
        b.loPlane = 0;
        b.hiPlane = int16_t(t->Bands - 1);
        b.colBytes = t->Bands;
        b.rowBytes = int64_t(t->Bands) * t->Xsize;
        b.planeBytes = 1;
        std::memcpy(b.planeMap, qelTypes::kNormalPlaneMap.data(), sizeof(b.planeMap));
        b.data = VIPS_IMAGE_ADDR(t, 0, 0);
        b.masks = nullptr;
        if (t->Bands > slot.mode) {
            slot.alpha[0] = nullptr;
            slot.alpha[1] = static_cast<VipsPel*>(b.data) + slot.mode;
            slot.alpha[2] = reinterpret_cast<void*>(static_cast<intptr_t>(b.rowBytes));
            slot.alpha[3] = reinterpret_cast<void*>(static_cast<intptr_t>(b.colBytes));
            slot.alpha[4] = nullptr;
            b.masks = slot.alpha;
        }
    }
    op.prepared = true;
    return true;
}

void* start_lumetra(VipsImage*, void* a, void* b)
{
    auto* in = static_cast<VipsImage*>(a);
    auto& op = *static_cast<LumetraOp*>(b);
    std::unique_ptr<WLumetraSimulation> fork;
    g_mutex_lock(&op.lock);
    const bool ready = prepareTextures(op);
    int status = 0;
    if (ready && !op.params.empty()) {
        std::vector<VipsImage*> textures(op.params.size(), nullptr);
        for (size_t i = 0; i < op.params.size(); ++i)
            textures[i] = op.slotOf[i] ? op.slots[size_t(op.slotOf[i])].memory : nullptr;
        status = qel_DoPrepareLumetraSimulation(op.driver, textures.data(), op.params.data(),
                                                int(op.params.size()), op.flags);
    }
    if (ready && status == 0)
        fork = op.driver->Fork();
    g_mutex_unlock(&op.lock);
    if (!ready || status != 0) {
        vips_error(kDomain, "%s", "the textures cannot be prepared");
        return nullptr;
    }
    if (!fork) {
        vips_error(kDomain, "%s", "out of memory for the simulation driver");
        return nullptr;
    }
    std::unique_ptr<LumetraSequence> sequence(new (std::nothrow) LumetraSequence);
    if (!sequence) {
        vips_error(kDomain, "%s", "out of memory for the simulation driver");
        return nullptr;
    }
    sequence->driver = std::move(fork);
    if (!(sequence->region = vips_region_new(in)))
        return nullptr;
    return sequence.release();
}

int stop_lumetra(void* sequence, void*, void*)
{
    delete static_cast<LumetraSequence*>(sequence);
    return 0;
}

qelTypes::TImageRect blockOver(VipsRegion* region, const VipsRect& r, int bands)
{
    qelTypes::TImageRect b{};
    b.version = 2;
    b.bounds = {r.top, r.left, r.top + r.height, r.left + r.width};
    b.loPlane = 0;
    b.hiPlane = int16_t(bands - 1);
    b.colBytes = bands;
    b.rowBytes = int64_t(VIPS_REGION_LSKIP(region));
    b.planeBytes = 1;
    std::memcpy(b.planeMap, qelTypes::kNormalPlaneMap.data(), sizeof(b.planeMap));
    b.data = VIPS_REGION_ADDR(region, r.left, r.top);
    return b;
}

int lumetra_gen(VipsRegion* out, void* sequence, void* a, void* b, gboolean*)
{
    auto& seq = *static_cast<LumetraSequence*>(sequence);
    VipsRegion* ir = seq.region;
    auto* in = static_cast<VipsImage*>(a);
    auto& op = *static_cast<LumetraOp*>(b);
    const VipsRect& r = out->valid;
    if (vips_region_prepare(ir, &r))
        return -1;
    qelTypes::TImageRect source = blockOver(ir, r, in->Bands);
    qelTypes::TImageRect destination = blockOver(out, r, op.outBands);
    const size_t outBands = size_t(op.outBands), inBands = size_t(in->Bands);
    for (int y = 0; y < r.height; ++y) {
        VipsPel* q = VIPS_REGION_ADDR(out, r.left, r.top + y);
        const VipsPel* p = VIPS_REGION_ADDR(ir, r.left, r.top + y);
        if (op.background == 1) {
            std::memset(q, 255, outBands * size_t(r.width));
        } else if (op.background == 0) {
            for (int x = 0; x < r.width; ++x, q += outBands, p += inBands)
                std::memcpy(q, p, outBands);
        }
    }
    int result = 0;
    for (size_t i = 0; i < op.params.size() && result == 0; ++i) {
        const lmTxtrPrms& record = op.params[i];
        TextureSlot& slot = op.slots[size_t(op.slotOf[i])];
        // The sequence's own driver: no lock.
        WLumetraSimulation* driver = seq.driver.get();
        result = qel_DoPrefilterLumetraSimulation(driver, record.id, &source, op.slotOf[i] ? &slot.block : nullptr,
                                                  slot.mode, slot.resolution, slot.direction, slot.fractionHigh,
                                                  slot.fractionLow);
        if (result == 0)
            result = qel_DoFilterLumetraSimulation(driver, record.id, &source, &destination);
    }
    if (result != 0)
        vips_error(kDomain, "the simulation driver answered %d", result);
    return result;
}

// Slots for the entries' textures; false with a libvips error.
bool assignSlots(LumetraOp& op, VipsImage** textures)
{
    op.slots.resize(1);
    op.slotOf.assign(op.params.size(), 0);
    for (size_t i = 0; i < op.params.size(); ++i) {
        VipsImage* t = textures ? textures[i] : nullptr;
        if (!t) {
            // A texture entry without its image is a caller error: not drawn.
            if (op.params[i].mode == 1)
                op.params[i].mode = 0;
            continue;
        }
        size_t s = 1;
        while (s < op.slots.size() && op.slots[s].source != t)
            ++s;
        if (s == op.slots.size()) {
            if (int(s) > kMaxTextures) {
                vips_error(kDomain, "more than %d distinct textures", kMaxTextures);
                return false;
            }
            const int mode = colourChannels(t);
            if (!mode || t->BandFmt != VIPS_FORMAT_UCHAR) {
                vips_error(kDomain, "texture %d is not an 8-bit grey, CMYK or RGB image", int(i));
                return false;
            }
            TextureSlot slot;
            slot.source = t;
            slot.mode = mode;
            slot.resolution = float(t->Xres);
            slot.direction = op.params[i].direction;
            slot.fractionHigh = op.params[i].fractionHigh;
            slot.fractionLow = op.params[i].fractionLow;
            op.slots.push_back(slot);
        }
        op.slotOf[i] = int(s);
    }
    return true;
}

} // namespace

extern "C" int qel_lumetra(VipsImage* in, VipsImage* out, int count, VipsImage** textureImages, void* textures,
                           const char* file, double resolution, int sizeX, int sizeY, double scale,
                           double offsetX, double offsetY, int flags)
{
    if (!in || !out) {
        vips_error(kDomain, "%s", "no image");
        return -1;
    }
    const int channels = colourChannels(in);
    if (!channels || in->BandFmt != VIPS_FORMAT_UCHAR) {
        vips_error(kDomain, "%s", "the input is not an 8-bit grey, CMYK or RGB image");
        return -1;
    }
    if (count < 0 || count > kMaxEntries || (count > 0 && !textures)) {
        vips_error(kDomain, "%d texture entries, at most %d", count, kMaxEntries);
        return -1;
    }
    const int outBands = channels + ((flags & kExtraBand) ? 1 : 0);
    if (outBands > in->Bands) {
        vips_error(kDomain, "%s", "the input has no band after its colour channels");
        return -1;
    }
    auto op = std::make_unique<LumetraOp>();
    op->in = in;
    op->flags = flags;
    op->outBands = outBands;
    op->background = (flags & kWhiteBackground) ? 1 : (flags & kNoBackground) ? 2 : 0;
    const auto* records = static_cast<const lmTxtrPrms*>(textures);
    op->params.assign(records, records + count);
    if (!assignSlots(*op, textureImages))
        return -1;

    op->holder = qel_InitLumetraData();
    if (file) {
        const int loaded = qel_LoadLumetraData(op->holder, file);
        if (loaded != 0) {
            vips_error(kDomain, "the simulation file %s does not load (%d)", file, loaded);
            return loaded;
        }
    } else {
        qel_RsrcLumetraData(op->holder, in, resolution, sizeX, sizeY);
    }
    NLumetraData* model = qel_GetModelLumetraData(op->holder);
    if (!model) {
        vips_error(kDomain, "%s", "no simulation model");
        return -1;
    }
    op->driver = qel_InitLumetraSimulation();
    int result = qel_SetModelLumetraSimulation(op->driver, model);
    if (result == 0)
        result = qel_DoParametersLumetraSimulation(op->driver, in, op->params.data(), count, scale, offsetX,
                                                   offsetY, flags);
    if (result != 0) {
        vips_error(kDomain, "the simulation driver answered %d", result);
        return result;
    }
    if (vips_image_pio_input(in) || qelvips_demand_hint(out, VIPS_DEMAND_STYLE_SMALLTILE, in, nullptr))
        return -1;
    out->Bands = outBands;
    LumetraOp* state = op.release();
    g_signal_connect(out, "close", G_CALLBACK(end_lumetra), state);
    return vips_image_generate(out, start_lumetra, lumetra_gen, stop_lumetra, in, state);
}
