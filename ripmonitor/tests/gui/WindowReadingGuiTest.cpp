// What the monitor's window shows without a click, at its default size: an
// Error row's reason drawn whole in the row, the Start and End times drawn
// whole, why the queue is inactive after an unclean exit, and the File
// menu's Quit, which closes the window as its close does with the queue kept
// in its file. Each picture is kept in the test's screenshots folder.

#include "JobReports.h"
#include "MainWindowFixture.h"

#include <QDir>
#include <QFontMetrics>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QStyle>
#include <QToolTip>
#include <QTreeView>

#include <algorithm>
#include <cstdio>

namespace {

// Whether `column` of `row` is drawn whole: shown, inside the list's visible
// area at its current scroll, and wide enough that the delegate's text
// (inside its margins on both sides) is not elided.
testing::AssertionResult drawnWhole(QTreeView& view, int row, int column)
{
    const QModelIndex index = view.model()->index(row, column);
    const QString text = index.data(Qt::DisplayRole).toString();
    if (view.isColumnHidden(column))
        return testing::AssertionFailure() << "column " << column << " is hidden";
    const QRect cell = view.visualRect(index);
    if (!view.viewport()->rect().contains(cell))
        return testing::AssertionFailure()
               << "column " << column << " lies at " << cell.x() << ".." << cell.right()
               << ", beyond the list's " << view.viewport()->width() << " pixels";
    const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
    const QFontMetrics metrics(view.font());
    const QString drawn = metrics.elidedText(text, view.textElideMode(), cell.width() - 2 * margin);
    if (drawn != text)
        return testing::AssertionFailure() << "\"" << text.toStdString() << "\" is drawn as \""
                                           << drawn.toStdString() << "\" in " << cell.width() << " pixels";
    return testing::AssertionSuccess();
}

// Whether the cell's text, on the one line the list draws it on, fits the
// cell's width inside the delegate's margins.
testing::AssertionResult fitsItsText(QTreeView& view, int row, int column)
{
    const QModelIndex index = view.model()->index(row, column);
    const QString line = qelripmonitor::OneLine(index.data(Qt::DisplayRole).toString());
    const QRect cell = view.visualRect(index);
    const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
    const QFontMetrics metrics(view.font());
    if (metrics.elidedText(line, view.textElideMode(), cell.width() - 2 * margin) != line)
        return testing::AssertionFailure()
               << "\"" << line.toStdString() << "\" does not fit " << cell.width() << " pixels";
    return testing::AssertionSuccess();
}

void KeepScreenshot(QWidget& window, const char* name)
{
    ASSERT_TRUE(QDir().mkpath("screenshots"));
    const QString file = QDir("screenshots").absoluteFilePath(QString::fromLatin1(name) + ".png");
    ASSERT_TRUE(window.grab().save(file, "PNG")) << file.toStdString();
    std::printf("screenshot of %s: %s\n", name, file.toUtf8().constData());
}

using WindowReadingGuiTest = monitortest::MainWindowTest;

TEST_F(WindowReadingGuiTest, AFailedJobsRowShowsItsReasonAndItsTimesWhole)
{
    Open(1);
    window->OnAddJob(Ticket("refused.xml", "fail=\"1\""), "", "", "");
    window->OnAddJob(Ticket("done.xml"), "", "", "");
    ASSERT_TRUE(monitortest::WaitFor([&] {
        return Queue().Text(0, QNQueue::kColState) == kStrStatusError &&
               Queue().Text(1, QNQueue::kColState) == kStrStatusCompleted;
    }));
    ASSERT_EQ(Queue().Text(0, QNQueue::kColMessage), "Export failed");
    EXPECT_EQ(window->size(), QSize(661, 550));

    QTreeView& list = *Form().queue_tree_ctrl;
    for (int row = 0; row < 2; ++row)
        for (int column : {QNQueue::kColState, QNQueue::kColStart, QNQueue::kColEnd}) {
            ASSERT_FALSE(Queue().Text(row, column).isEmpty()) << row << ", " << column;
            EXPECT_TRUE(monitortest::WaitFor([&] { return bool(drawnWhole(list, row, column)); }, 2000))
                << drawnWhole(list, row, column).message();
        }
    EXPECT_TRUE(monitortest::WaitFor([&] { return bool(drawnWhole(list, 0, QNQueue::kColMessage)); }, 2000))
        << drawnWhole(list, 0, QNQueue::kColMessage).message();
    EXPECT_FALSE(list.isColumnHidden(QNQueue::kColName));
    KeepScreenshot(*window, "queue-monitor-error-row");
}

// From the second start on, over a restored queue whose rows have long
// names and messages (one ending in a line break, as the engine's do): the
// name is drawn whole, each message on one line and whole (the list
// scrolls sideways), and every row is one line high.
TEST_F(WindowReadingGuiTest, AtASecondStartTheNamesAndMessagesAreDrawnWholeOnOneLine)
{
    const QString failed = Ticket("a-rather-long-ticket-name-that-is-good.xml");
    {
        QNQueue first(Path("rm00.xml"));
        QNQueueItem item = Item(failed);
        item.m_Status = kStatusError;
        item.m_Message = "Job has invalid format: " + failed + ": line 3: the element Layout ends too soon\n";
        ASSERT_EQ(first.Add(&item), 0);
        QNQueueItem done = Item(Ticket("hot-good.xml"));
        done.m_Status = kStatusCompleted;
        done.m_Message =
            "Completed with 1 warning: hot-good.xml: line 2: the element Pgae of Layout is not one the "
            "engine reads; it is ignored";
        ASSERT_EQ(first.Add(&done), 0);
        QNQueueItem plain = Item(Ticket("plain.xml"));
        plain.m_Status = kStatusCompleted;
        ASSERT_EQ(first.Add(&plain), 0);
    }
    Open(0);
    ASSERT_EQ(Queue().Count(), 3);
    QTreeView& list = *Form().queue_tree_ctrl;
    ASSERT_TRUE(monitortest::WaitFor([&] { return list.isVisible() && list.viewport()->height() > 0; }));
    const QFontMetrics metrics(list.font());
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        EXPECT_TRUE(
            monitortest::WaitFor([&] { return bool(drawnWhole(list, row, QNQueue::kColName)); }, 2000))
            << drawnWhole(list, row, QNQueue::kColName).message();
        EXPECT_TRUE(fitsItsText(list, row, QNQueue::kColMessage));
        EXPECT_TRUE(fitsItsText(list, row, QNQueue::kColState));
        const QRect cell = list.visualRect(Queue().GetModel()->index(row, QNQueue::kColMessage));
        EXPECT_LT(cell.height(), 2 * metrics.lineSpacing()) << "one line high";
        EXPECT_EQ(cell.height(),
                  list.visualRect(Queue().GetModel()->index(2, QNQueue::kColMessage)).height());
    }
    KeepScreenshot(*window, "queue-monitor-second-start");
    // Scrolled to the messages' ends: each on its one line.
    list.horizontalScrollBar()->setValue(list.horizontalScrollBar()->maximum());
    EXPECT_TRUE(monitortest::WaitFor([&] {
        return list.visualRect(Queue().GetModel()->index(0, QNQueue::kColMessage)).right() <
               list.viewport()->width();
    }));
    KeepScreenshot(*window, "queue-monitor-second-start-messages");
}

// At the default size a refused row's message, the last column, takes the
// room the others leave, the name taking only its text's width (the list scrolls
// sideways to a longer one); its whole text is the row's tooltip there.
TEST_F(WindowReadingGuiTest, TheMessageTakesTheRoomLeftAndItsTooltipHoldsItWhole)
{
    const QString message = "Refused: the source design.tif of the ticket is no image the engine reads";
    {
        QNQueue first(Path("rm00.xml"));
        QNQueueItem item = Item(Ticket("refused.xml"));
        item.m_Status = kStatusError;
        item.m_Message = message;
        ASSERT_EQ(first.Add(&item), 0);
    }
    Open(1);
    QTreeView& list = *Form().queue_tree_ctrl;
    ASSERT_TRUE(monitortest::WaitFor([&] { return list.isVisible() && list.viewport()->height() > 0; }));
    const QHeaderView& header = *list.header();
    EXPECT_TRUE(monitortest::WaitFor([&] { return bool(drawnWhole(list, 0, QNQueue::kColName)); }, 2000))
        << drawnWhole(list, 0, QNQueue::kColName).message();
    const QRect cell = list.visualRect(Queue().GetModel()->index(0, QNQueue::kColMessage));
    EXPECT_EQ(header.sectionViewportPosition(QNQueue::kColMessage) + header.sectionSize(QNQueue::kColMessage),
              std::max(list.viewport()->width(), header.length()));
    // The name takes the width of its text only, leaving the room to the
    // message.
    const QAbstractItemView& view = list;
    EXPECT_EQ(header.sectionSize(QNQueue::kColName),
              std::max(view.sizeHintForColumn(QNQueue::kColName), header.sectionSizeHint(QNQueue::kColName)));
    QHelpEvent help(QEvent::ToolTip, cell.center(), list.viewport()->mapToGlobal(cell.center()));
    QCoreApplication::sendEvent(list.viewport(), &help);
    EXPECT_TRUE(monitortest::WaitFor([&] { return QToolTip::isVisible(); }, 2000));
    EXPECT_EQ(QToolTip::text(), message);
    KeepScreenshot(*window, "queue-monitor-message-column");
}

TEST_F(WindowReadingGuiTest, TheTimeColumnsFitAnyDateAndTime)
{
    Open(0);
    // Every digit in every place, in the queue's own format: the widest a
    // time can be drawn in the list's font.
    QTreeView& list = *Form().queue_tree_ctrl;
    const QFontMetricsF metrics(list.font());
    const int margin = list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
    qreal widest = 0;
    for (QChar digit = '0'; digit <= '9'; digit = QChar(digit.unicode() + 1)) {
        QString text = QString::fromLatin1(kQueueDateFormat);
        for (QChar& c : text)
            if (c.isLetter())
                c = digit;
        widest = std::max(widest, metrics.horizontalAdvance(text));
    }
    const QHeaderView& header = *list.header();
    for (int column : {QNQueue::kColStart, QNQueue::kColEnd}) {
        EXPECT_GE(header.sectionSize(column) - 2 * margin, widest) << column;
        EXPECT_LE(header.sectionViewportPosition(column) + header.sectionSize(column),
                  list.viewport()->width())
            << column;
    }
}

TEST_F(WindowReadingGuiTest, AfterAnUncleanExitTheWindowSaysWhyTheQueueIsInactive)
{
    Open(0);
    ASSERT_EQ(Form().queue_status_ctrl->text(), "Queue is inactive");
    const QString reason = "The last run did not end cleanly: the queue stays stopped until you start it.";
    const auto shown = [&] {
        QStringList texts;
        for (QLabel* label : window->findChildren<QLabel*>())
            if (label->isVisible())
                texts.append(label->text());
        texts.append(Form().statusBar->currentMessage());
        return texts;
    };
    EXPECT_TRUE(shown().contains(reason)) << shown().join(" | ").toStdString();
    // Drawn whole: its lines fit the label, which lies inside the window.
    for (QLabel* label : window->findChildren<QLabel*>())
        if (label->isVisible() && label->text() == reason) {
            if (label->wordWrap()) {
                EXPECT_LE(label->heightForWidth(label->width()), label->height());
            } else {
                EXPECT_LE(label->sizeHint().width(), label->width());
                EXPECT_LE(label->sizeHint().height(), label->height());
            }
            EXPECT_TRUE(window->rect().contains(QRect(label->mapTo(window.get(), QPoint()), label->size())));
        }
    KeepScreenshot(*window, "queue-monitor-unclean-exit");

    // Once started the reason no longer holds; a later stop gives none.
    Form().actionStart->trigger();
    Form().actionStop->trigger();
    EXPECT_EQ(Form().queue_status_ctrl->text(), "Queue is inactive");
    EXPECT_FALSE(shown().contains(reason));

    // A clean start gives none either.
    window.reset();
    Open(1);
    Form().actionStop->trigger();
    EXPECT_FALSE(shown().contains(reason));
}

TEST_F(WindowReadingGuiTest, QuitInTheFileMenuClosesTheWindowWithTheQueueKept)
{
    Open(0);
    window->OnAddJob(Ticket("kept.xml"), "", "", "");
    QAction* quit = window->findChild<QAction*>("actionQuit");
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(quit->text(), "Quit");
    EXPECT_TRUE(Form().menuFile->actions().contains(quit));
    EXPECT_EQ(Form().menuFile->actions().last(), quit);
    ASSERT_FALSE(QKeySequence::keyBindings(QKeySequence::Quit).isEmpty());
    EXPECT_EQ(quit->shortcuts(), QKeySequence::keyBindings(QKeySequence::Quit));

    quit->trigger();
    ASSERT_TRUE(monitortest::WaitFor([&] { return !window->isVisible(); }));
    EXPECT_FALSE(Queue().isActive());
    window.reset();
    QNQueue restored(Path("rm00.xml"));
    ASSERT_EQ(restored.Load(), 0);
    ASSERT_EQ(restored.Count(), 1);
    EXPECT_EQ(restored.Text(0, QNQueue::kColName), "kept.xml");
    EXPECT_EQ(restored.Text(0, QNQueue::kColState), kStrStatusWaiting);
}

} // namespace
