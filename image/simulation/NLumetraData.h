#pragma once

// NLumetraData: a fabric simulation model, the element "LumetraModel": the
// panels drawn over one model image, with that image's size ("SizeX",
// "SizeY", pixels) and resolution ("Resolution", pixels per inch) and the
// real-size ratio of the texture to the model ("Rate", default "1.0").
//
// The model owns its panels. A load appends a panel for every child named
// exactly "Panel" (other children stay in the element and are written back
// before the panels); a save writes the panels after the other children.
// Loads and saves never throw; a file or text that does not read leaves the
// model as constructed.

#include "NLumetraPanel.h"
#include "NPath.h"
#include "NProfileResolver.h"

#include <vector>

class NLumetraData : public NVirtualBaseXML {
public:
    using Panels = std::vector<NLumetraPanel*>;

    NLumetraData(int sizeX, int sizeY, double resolution);
    NLumetraData(const NPath& path, int sizeX, int sizeY, double resolution, TProfileResolverProc resolver,
                 void* data);
    NLumetraData(NXML& xml, int sizeX, int sizeY, double resolution, TProfileResolverProc resolver,
                 void* data);
    NLumetraData(const char* bytes, unsigned length, int sizeX, int sizeY, double resolution,
                 TProfileResolverProc resolver, void* data);
    NLumetraData(const NLumetraData& other);
    ~NLumetraData();
    NLumetraData& operator=(const NLumetraData& other);

    std::string MainKey() const override;
    void SetData(NXML& xml) override;
    virtual void SetData(NXML& xml, TProfileResolverProc resolver, void* data);

    unsigned Size() const { return static_cast<unsigned>(_panels.size()); }
    void Clear() { _clear(); }
    // Appends a copy; the caller keeps its panel.
    void PushBack(NLumetraPanel* panel);
    // Null out of range.
    NLumetraPanel* GetAt(unsigned index) const;
    // A copy; a default panel out of range.
    NLumetraPanel operator[](unsigned index) const;
    Panels::const_iterator Begin() const { return _panels.begin(); }
    Panels::const_iterator End() const { return _panels.end(); }
    Panels::const_reverse_iterator Rbegin() const { return _panels.rbegin(); }
    Panels::const_reverse_iterator Rend() const { return _panels.rend(); }

    double GetResolution();
    // With `rescale` every model grid is scaled by the new over the old.
    void SetResolution(double resolution, bool rescale);
    int GetOriginalSizeX();
    int GetOriginalSizeY();
    void SetOriginalSize(int sizeX, int sizeY, bool rescale);
    double GetOriginalRate();
    // With `apply` every texture grid is scaled to `rate` times the model's
    // real size (absolute: applying it again changes nothing).
    void SetOriginalRate(double rate, bool apply);
    // The smallest largest real scale over the panels; 1 without panels.
    double GetMaxOriginalRate();
    // Moves every model grid.
    void ApplyOffset(int dx, int dy);

protected:
    using NVirtualBaseXML::_init;
    virtual void _init(int sizeX, int sizeY, double resolution);
    void _copy(const NVirtualBaseXML& other) override;
    virtual void _copy(const NLumetraData& other);
    void _save(NXML& out) override;
    void _dispose() override;
    using NVirtualBaseXML::_load;
    virtual void _load(NXML& xml, TProfileResolverProc resolver, void* data);
    virtual void _clear();

private:
    Panels _panels;
};
