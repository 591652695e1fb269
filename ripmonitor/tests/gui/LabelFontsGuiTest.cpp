// The monitor's window keeps its text once the image engine has started, as
// the engine bundle starts it when the monitor binds it (the engine's world
// with its default 64 MiB cache): the status line, the current job's label,
// the queue's column titles and the menus are measured through Qt in a font
// that Qt's font database found, and the status line draws ink; the window
// lies inside its screen, and a picture of it is kept in the test's
// screenshots folder.

#include "MonitorTestSupport.h"
#include "QelVips.h"
#include "Ui_qelRipMonitorMainWindowClass.h"
#include "WindowOnScreen.h"
#include "qelRipMonitorMainWindow.h"

#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QMenu>
#include <QPixmap>

#include <cstdio>

namespace {

// Whether the font resolves to a family that Qt's font database holds, with
// the text measuring wider than nothing.
testing::AssertionResult drawnInAFontFound(const QFont& font, const QString& text)
{
    const QStringList families = QFontDatabase().families();
    const QString family = QFontInfo(font).family();
    if (families.isEmpty())
        return testing::AssertionFailure() << "Qt's font database holds no family";
    if (!families.contains(family))
        return testing::AssertionFailure() << "\"" << family.toStdString() << "\" is no family of the database";
    if (QFontMetrics(font).horizontalAdvance(text) <= 0)
        return testing::AssertionFailure() << "\"" << text.toStdString() << "\" measures nothing";
    return testing::AssertionSuccess();
}

class LabelFontsGuiTest : public monitortest::MonitorTest {
protected:
    void TearDown() override
    {
        window.reset();
        QelVips::Terminate();
        MonitorTest::TearDown();
    }
    std::unique_ptr<qelRipMonitorMainWindow> window;
};

TEST_F(LabelFontsGuiTest, TheWindowsTextIsDrawnInAFontFoundAfterTheEngineStarted)
{
    QelVips::InitWorld(1024, 64ul * 1024 * 1024, 0);
    window = std::make_unique<qelRipMonitorMainWindow>(nullptr, Path("rm00.xml"));
    window->show();
    ASSERT_TRUE(monitortest::WaitFor([&] { return window->isVisible(); }));

    Ui_qelRipMonitorMainWindowClass& form = window->Form();
    QLabel* status = form.queue_status_ctrl;
    ASSERT_FALSE(status->text().isEmpty());
    EXPECT_TRUE(drawnInAFontFound(status->font(), status->text()));
    EXPECT_TRUE(drawnInAFontFound(form.current_job_label_ctrl->font(), "Current job"));
    const QAbstractItemModel* columns = form.queue_tree_ctrl->header()->model();
    const QString title = columns->headerData(0, Qt::Horizontal).toString();
    ASSERT_FALSE(title.isEmpty());
    EXPECT_TRUE(drawnInAFontFound(form.queue_tree_ctrl->header()->font(), title));
    EXPECT_TRUE(drawnInAFontFound(form.menuFile->font(), form.menuFile->title()));

    // The status line as drawn: some pixels differ from the first one, the
    // background's.
    const QImage shot = status->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    const QRgb background = shot.pixel(0, 0);
    int ink = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            ink += shot.pixel(x, y) != background;
    EXPECT_GT(ink, 0) << "the status line is blank";

    // The whole window on its screen, and as the user sees it.
    EXPECT_TRUE(monitortest::FramedInsideItsScreen(*window));
    ASSERT_TRUE(QDir().mkpath("screenshots"));
    const QString file = QDir("screenshots").absoluteFilePath("queue-monitor-main-window.png");
    ASSERT_TRUE(window->grab().save(file, "PNG")) << file.toStdString();
    std::printf("screenshot of queue-monitor-main-window: %s\n", file.toUtf8().constData());
}

} // namespace
