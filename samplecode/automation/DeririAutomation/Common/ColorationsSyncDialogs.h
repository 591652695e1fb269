#pragma once

// The review of a coloration synchronised with the open colour library, one
// row a channel: by the library colours' names (resource 16004) or by the
// nearest library colour (16005, with the colour difference). Each row's
// check box chooses for its channel between the library's result (1) and
// the channel as it stood before (0); the preview switch (item 3) shows the
// choices live on the edited coloration or shows the prior one.
//
// The opener owns the prior and the synchronised copies (read only) and the
// edited coloration; the dialog keeps a working copy that always holds the
// chosen item of every row, and announces every change of the edited
// coloration through the opener's broadcaster with its own listening
// stopped. OK (1) keeps what the edited coloration shows; Cancel and the
// close box (2) leave the opener to restore the prior coloration.
//
// Rows: at most 56, made at run time below the resource's templates (items
// 5, 6, 7 and, by colour, 8) with ids from one past the resource's last;
// the dialog grows one row height (16 at scale 1) a row from its resource
// less one row. Items past the 56th keep the synchronisation's result and
// get no row. By name, bit i of the 32-bit not-found mask marks item i as
// without a library record; items from the 33rd on have no bit and are
// never marked.

#include "ColorationsDialogFrame.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CBroadcaster;
class CListener;
class CheckBoxPane;
class NColoration;
class PushButtonPane;
class StaticTextPane;

class ColorationsSyncDialog : public ColorationsDialogFrame {
public:
    static constexpr size_t kMaxRows = 56;

    struct Inputs {
        const NColoration* prior = nullptr;
        const NColoration* synced = nullptr;
        NColoration* edited = nullptr;
        CBroadcaster* broadcaster = nullptr;
        CListener* listener = nullptr; // the opener's own, stopped while announcing
        int32_t message = 17123;
    };

    ~ColorationsSyncDialog() override;

    void Notify(qelADMNotifier* notifier) override;

    // The colour-difference label of a method of UColorDelta.
    static const char* DifferenceLabel(int method);
    // Rows shown and their states (1 the library result, 0 the prior item).
    size_t Rows() const { return _rows.size(); }
    uint8_t RowState(size_t row) const { return row < _rows.size() ? _rows[row].state : 0; }
    bool Preview() const { return _preview; }
    long FirstRowItem() const { return _firstRow; }
    // The bounds Init gave the dialog: its resource's less one row height and
    // one row height a row (the toolkit may still enlarge the window).
    const ADMRect& GrownBounds() const { return _grown; }

protected:
    ColorationsSyncDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, const Inputs& inputs, bool byName,
                          uint32_t notFound);
    int Init() override;
    void Destroy() override;

private:
    struct Row {
        uint8_t state = 0;
        std::vector<wxControl*> items;
        std::unique_ptr<CheckBoxPane> box;
        std::vector<std::unique_ptr<StaticTextPane>> texts;
    };
    int _itemsPerRow() const { return _byName ? 3 : 4; }
    void _announce();
    void _showWorking();
    void _toggle(size_t row);
    bool _notFound(size_t item) const;

    Inputs _in;
    bool _byName;
    uint32_t _notFoundMask;
    std::unique_ptr<NColoration> _working;
    bool _preview = true;
    long _firstRow = 0;
    ADMRect _grown{};
    std::vector<Row> _rows;
    std::unique_ptr<PushButtonPane> _ok, _cancel;
    std::unique_ptr<CheckBoxPane> _previewBox;
};

class ColorationsSyncByNameDialog : public ColorationsSyncDialog {
public:
    static constexpr long kResourceID = 16004;
    // The not-found label. String 16921 already holds the colorations
    // list's question for a profile to locate, so the label has its own id.
    static constexpr long kNotFoundString = 16991;
    ColorationsSyncByNameDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, const Inputs& inputs,
                                uint32_t notFound)
        : ColorationsSyncDialog(dialogs, items, inputs, true, notFound)
    {
    }
};

class ColorationsSyncByColorDialog : public ColorationsSyncDialog {
public:
    static constexpr long kResourceID = 16005;
    ColorationsSyncByColorDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, const Inputs& inputs)
        : ColorationsSyncDialog(dialogs, items, inputs, false, 0)
    {
    }
};
