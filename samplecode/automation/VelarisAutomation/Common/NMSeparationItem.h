#pragma once

// NMSeparationItem: one mask colour of a mask separation: the colour the
// mask operation looks for (separation colour), the colour its channel is
// shown in (coloration colour), the tolerance, the gradient steps (1: a
// plain ink), a group (-1: none), a name and a visibility flag. Element
// "SeparationItem"; the two colours are written as their red, green and
// blue components in 0..1 joined by "," ("separationRGB", "colorationRGB").
//
// A colour text gives at most the four components of a colour (further
// values are ignored); a value that is not finite is refused (the component
// keeps its value) and the others are clamped to 0..1.

#include "NMBaseXML.h"

class NMSeparationItem : public NMBaseXML {
    NDECLARE_DYNAMIC(NMSeparationItem)
public:
    enum SubstractMethod { kNoSubstraction = 0, kDivideRGB = 1, kRemoveRGB = 2 };

    explicit NMSeparationItem(void* parent = nullptr);
    NMSeparationItem(NXML& data, void* parent);
    NMSeparationItem(const char* text, unsigned length, void* parent);
    NMSeparationItem(const NMSeparationItem& other, void* parent);
    NMSeparationItem(const NMSeparationItem& other);
    ~NMSeparationItem() override;

    std::string MainKey() const override { return "SeparationItem"; }
    int SetData(NXML& data) override;
    NMSeparationItem& operator=(const NMSeparationItem& other);
    NMBaseXML& operator=(const NMBaseXML& other) override;

    void SeparationRGB(float out[4]) const;
    void SetSeparationRGB(const float in[4]);
    void ColorationRGB(float out[4]) const;
    void SetColorationRGB(const float in[4]);

    int GradientSteps() const;
    void SetGradientSteps(int steps);
    bool PainInk() const;
    void SetPainInk(bool plain);
    double Tolerance() const;
    void SetTolerance(double tolerance);

    static SubstractMethod MethodFromString(const NString& text);
    static const char* MethodToString(int method);

    void UpdateChecksum(NChecksum* checksum) const override;
    uint32_t Checksum() const;
    bool operator==(const NMSeparationItem& other) const;
    bool operator!=(const NMSeparationItem& other) const { return !(*this == other); }

    void* Parent() const { return _parent; }
    void SetParent(void* parent) { _parent = parent; }
    void* UserData() const { return _userData; }
    void SetUserData(void* data) { _userData = data; }
    int32_t UserMark() const { return _userMark; }
    void SetUserMark(int32_t mark) { _userMark = mark; }

    // The colour as its text (first three components) and a text read into
    // a colour by the rules above.
    static NString ColorText(const float colour[4]);
    static void ReadColor(const NString& text, float colour[4]);

protected:
    void _save(NXML& out) const override;
    // 0, or -1 when the XML layer failed.
    int _load(NXML& in) override;

private:
    void _initItem(void* parent);
    void _copyItem(const NMSeparationItem& other);

    float _separation[4] = {1, 0, 0, 0};
    float _coloration[4] = {1, 0, 0, 0};
    void* _parent = nullptr;
    void* _userData = nullptr;
    int32_t _userMark = 0;
};
