#pragma once

// The rules (rulers) along a scrolled image preview and the corner box where
// they meet. A rule shows the document's coordinates in a measure unit at
// the preview's zoom and scroll position: numbered long ticks at a major
// step of 1, 2 or 5 times a power of ten (at least 32 screen pixels apart),
// short ticks at a minor step (at least 5 pixels apart) and medium ticks at
// a coarser interval. The rules hear the zoom (18001, a double, 1.0 = one
// document pixel per screen pixel), the document resolution (18080, a
// double in pixels per inch), their scroll origin (18081 horizontal, 18082
// vertical, an int32_t in screen pixels of the zoomed document) and the
// offset and inflate messages; they send nothing. The ticks are painted
// into an offscreen picture that is rebuilt only when the zoom, the origin
// or the rule's size changed.
//
// Units (UUnitConvert's numbers): 0 pixels, 1 points, 2 inches, 3
// millimetres, 4 centimetres, 5 units of 0.1656 inch, 6 repeats (the
// factor's pixels each), 7 metres.

#include "CPIDrawerGW.h"
#include "ItemADMPane.h"

#include <IADM.h>

#include <cstdint>
#include <vector>

class RulePane : public ItemADMPane {
public:
    static constexpr int32_t kMsgZoom = 18001;
    static constexpr int32_t kMsgResolution = 18080;
    static constexpr int32_t kMsgOriginH = 18081;
    static constexpr int32_t kMsgOriginV = 18082;

    // What the tick drawers paint from (handed to them as user data).
    struct TRuleDrawData {
        double factor;
        double resolution;
        int32_t units;
        double zoom;
        int64_t origin;
        double majorStep, minorStep, mediumInterval;
        double majorPixels, minorPixels;
        ADMRGBColor tickColor;
        ADMRGBColor backColor;
        int32_t fontSize;
    };
    // One numbered tick: its position along the rule and the label's value
    // (shown with its sign).
    struct TMajorMark {
        long position;
        double label;
    };
    struct TMinorMark {
        long position;
        int length; // 3, or 5 for a medium tick
    };

    RulePane(qelADMItemSuite& suite, IADMItem item, double factor, double resolution, short units,
             void* userData = nullptr);

    ItemPane* Clone() override;
    virtual void UpdateMarks();
    virtual short GetUnits() { return mUnits; }
    // Takes effect at the next zoom or resolution message.
    virtual void SetUnits(short units) { mUnits = units; }
    void ListenToMessage(int32_t message, void* data) override;

    static double Convert2Pix(double length, double resolution, double factor, short units);
    // The ticks of a rule extent pixels long (at least the first major one).
    static void LayoutMarks(const TRuleDrawData& data, long extent, std::vector<TMajorMark>& majors,
                            std::vector<TMinorMark>& minors);
    // Whether the numbers are drawn white on the background.
    static bool WhiteNumbersOn(const ADMRGBColor& background) { return background.red < 0x7FFF; }

    double Zoom() const { return mZoom; }
    double Resolution() const { return mResolution; }
    int64_t Origin() const { return mOrigin; }
    double MajorStep() const { return mMajorStep; }
    double MinorStep() const { return mMinorStep; }
    double MediumInterval() const { return mMediumInterval; }
    double MajorPixels() const { return mMajorPixels; }
    double MinorPixels() const { return mMinorPixels; }
    // How often the tick picture was rebuilt.
    int Rebuilds() const { return mRebuilds; }

protected:
    // The messages every rule hears; true when the message was one of them.
    bool HearRuleMessage(int32_t message, void* data);
    void SetOrigin(int64_t origin);
    void DrawRule(IADMDrawer drawer, CPIDrawerGW& ticks);

private:
    double mFactor;
    double mResolution;
    short mUnits;
    double mZoom = 1.0;
    int64_t mOrigin = 0;
    double mDrawnZoom = -1.0;
    int64_t mDrawnOrigin = -1;
    long mDrawnWidth = 0;
    long mDrawnHeight = 0;
    double mMajorStep = 100, mMinorStep = 10, mMediumInterval = 50;
    double mMajorPixels = 100, mMinorPixels = 10;
    int mRebuilds = 0;
};

class CPIRuleHDrawerGW : public CPIDrawerGW {
public:
    int16_t UpdateDraw(const VRect* rect, NDrawer* drawer, void* data) override;
};

class CPIRuleVDrawerGW : public CPIDrawerGW {
public:
    int16_t UpdateDraw(const VRect* rect, NDrawer* drawer, void* data) override;
};

class RuleHPane : public RulePane {
public:
    RuleHPane(qelADMItemSuite& suite, IADMItem item, double factor, double resolution, short units,
              void* userData = nullptr);
    void ListenToMessage(int32_t message, void* data) override;

protected:
    void Draw(IADMDrawer drawer) override;

private:
    CPIRuleHDrawerGW mTicks;
};

class RuleVPane : public RulePane {
public:
    RuleVPane(qelADMItemSuite& suite, IADMItem item, double factor, double resolution, short units,
              void* userData = nullptr);
    void ListenToMessage(int32_t message, void* data) override;

protected:
    void Draw(IADMDrawer drawer) override;

private:
    CPIRuleVDrawerGW mTicks;
};

// The corner box: a frame in skin part 16, filled with part 1, with dotted
// lines in part 14 along row and column 11.
class RulesOriginPane : public ItemADMPane {
public:
    RulesOriginPane(qelADMItemSuite& suite, IADMItem item, void* userData = nullptr);
    ItemPane* Clone() override;

protected:
    void Draw(IADMDrawer drawer) override;
};
