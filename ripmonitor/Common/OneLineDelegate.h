#pragma once

// The queue list's cells, each drawn on one line: a text with line breaks
// (an engine's message that ends in one, a file name that holds one) shows
// its lines joined with a blank (OneLine, JobReports.h), so every row is
// one line high and its text sits in the middle of it, and a column sized
// to its contents is as wide as that line. The cell's whole text, as
// stored, is its tooltip.

#include <QStyledItemDelegate>

namespace qelripmonitor {

class TOneLineDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

} // namespace qelripmonitor
