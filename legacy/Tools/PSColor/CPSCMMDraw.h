#pragma once

// CPSCMMDraw: the colour-managed drawing service. Every colour and image
// with a profile name is converted to sRGB ("sRGB IEC61966-2.1", intent 2,
// black-point compensation) before it is shown, and the pixel map then
// carries the colour-management options 2, so that swatches look the same
// whatever the document's space; colours without a profile name are shown
// as they are (options 0). A needed conversion that fails paints nothing.
// The text arguments of the drawing calls are the colours' profile names.
//
// It keeps the monitor profile's description ("Generic sRGB Profile" when
// there is no monitor profile or it has none) and the Lab profile name
// ("Generic Lab Profile"). Its class code is 'dCmm'.

#include "CPSDraw.h"

#include <cstdint>

class CPSCMMDraw : public CPSDraw {
public:
    static constexpr uint32_t kClassID = 0x64436D6D; // 'dCmm'
    static constexpr const char* kSRGBProfile = "sRGB IEC61966-2.1";
    static constexpr const char* kGenericSRGB = "Generic sRGB Profile";
    static constexpr const char* kGenericLab = "Generic Lab Profile";
    static constexpr int kDescriptionSize = 256;

    CPSCMMDraw(DisplayPixelsProc displayPixels, CMemoryController* controller, void* userData,
               bool makeCurrent = true);
    ~CPSCMMDraw() override;

    uint32_t CustomGetClassID() override;
    void CustomPaintRect(const RGBColor& colour, const Rect& rect, void* port, const char* text) override;
    void CustomPaintRect(const unsigned char* colour, short colorType, const Rect& rect, void* port,
                         const char* text) override;
    void CustomPaintRect(const unsigned char* colour, short colorType, const unsigned char* colour2,
                         short colorType2, const Rect& rect, int split, void* port, const char* text,
                         const char* text2) override;
    void CustomDisplayPixels(const qelTypes::TImageRect& image, int h, int v, int mode, void* port,
                             const char* text) override;
    void CustomPaintTriangle(const RGBColor& colour, const Rect& rect, void* port, const char* text) override;
    void CustomPaintTriangle(const unsigned char* colour, short colorType, const Rect& rect, void* port,
                             const char* text) override;

    // The colour in sRGB (space becomes RGB): the options to show it with,
    // 2, or 0 without a profile name or when the conversion fails.
    virtual uint32_t ConvertColorToColorMamagement(unsigned char* colour, short& space, const char* profile);
    // The same for a whole 8-bit record in place (mode becomes RGB, 3).
    virtual uint32_t ConvertImageToColorMamagement(qelTypes::TImageRect* image, int& mode, const char* profile);
    // Host image modes 1..9 to colour-services spaces and back; -1 for none.
    virtual short ModeToService(int mode);
    virtual int ServiceToMode(short space);
    virtual bool IsSoftProofActive() const { return _softProof; }
    virtual void ActivateSoftProof(bool on) { _softProof = on; }
    virtual bool GetMonitorConversion() const { return _monitorConversion; }
    virtual void SetMonitorConversion(bool on) { _monitorConversion = on; }
    virtual void DrawPolygonColor() {}
    virtual int ProfileHasChanged() { return 0; }

    // The code it is given.
    static int16_t ErrorHandlerFunction(int16_t code, const char* text);
    // Keeps the scratch block when it holds `size` bytes, else replaces it:
    // 0 or -108.
    int16_t AllocGlobalMemory(uint32_t size);
    uint32_t GetGlobalMemorySize() const { return _scratchSize; }
    const char* GetMonitorDescription() const { return _monitorDescription; }
    const char* GetLabProfile() const { return _labProfile; }

private:
    // Both colours to RGB with the monitor profile; false when one fails.
    bool _toMonitorRGB(unsigned char* colour, short& space, const char* profile);
    // The colour as it is to be shown (step 1 into `out`, space and options);
    // false when a named conversion failed.
    bool _managed(const unsigned char* colour, short colorType, const char* profile, unsigned char* out,
                  short& space, uint32_t& options);

    CMemoryController* _memory;
    char* _scratch = nullptr;
    uint32_t _scratchSize = 0;
    char _monitorDescription[kDescriptionSize]{};
    char _labProfile[kDescriptionSize]{};
    bool _softProof = false;
    bool _monitorConversion = false;
};
