/*
 * Folds a cell's text when the style option is filled, which painting and size hints both start
 * from, while the tooltip reads the model's display text afresh and so keeps its line breaks.
 */
#include "OneLineDelegate.h"

#include "JobReports.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QToolTip>

namespace qelripmonitor {

void TOneLineDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (option->features & QStyleOptionViewItem::HasDisplay)
        option->text = OneLine(option->text);
}

bool TOneLineDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                 const QModelIndex& index)
{
    if (event && view && event->type() == QEvent::ToolTip) {
        const QString text = index.data(Qt::DisplayRole).toString();
        // A cell with no text is left to the base class.
        if (!text.isEmpty()) {
            QToolTip::showText(event->globalPos(), text, view->viewport(), view->visualRect(index));
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

} // namespace qelripmonitor
