#pragma once

// GlobalsADMItem: the panes' skin, shared by every pane of the process. The
// skin follows the host's interface brightness: skin 0 the standard
// brightness, 1 light grey, 2 medium grey, 3 dark grey, each a set of thirty
// dialog-manager RGB colours (16-bit components; a byte value v is stored as
// v x 256 + 255) indexed by part number, and a drawing matrix (identity once
// the skin is read) that the painters' callers install before painting.
//
// The data lives behind a reference count: every pane derives from this
// class, the first one constructed reads the brightness (a failing query
// gives the standard set), and while any pane lives the set stays as read.
// A static getter called while no pane exists reads the skin too and keeps
// the count one higher for good. Only the host's interface thread uses it.

#include <IADM.h>

#include <cstdint>

class GlobalsADMItem {
public:
    static constexpr int kPartCount = 30;

    GlobalsADMItem() { _init(); }
    virtual ~GlobalsADMItem() { --sItemPartInit; }
    GlobalsADMItem(const GlobalsADMItem&) { _init(); }
    GlobalsADMItem& operator=(const GlobalsADMItem&) = default;

    static int Skin();
    // The colour of the part; part 0 for a number outside 0..29.
    static const ADMRGBColor* ColorPart(int part);
    static float ScaleX();
    static float ScaleY();
    static void SetMatrix(const ADMRealMatrix& matrix);
    static const ADMRealMatrix& Matrix();

protected:
    // Reads the skin when the count is 0; counts one more user in any case.
    static void _init();

private:
    static void _ensure()
    {
        if (sItemPartInit == 0)
            _init();
    }
    static void _load(int skin);

    static inline int32_t sItemPartInit = 0;
    static inline int32_t sItemPartSkin = 0;
    static inline ADMRGBColor sItemPartRGBColor[kPartCount] = {};
    static inline ADMRealMatrix sItemMatrix = {1, 0, 0, 1, 0, 0};
};
