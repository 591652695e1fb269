// The monitor's preferences dialog on a display: it has the output folder
// of hot-folder jobs and their source folders among its fields, every text
// it shows is drawn whole (no label, box or button narrower than its text,
// the note on restarting laid out to its last word), it lies inside its
// screen, and a picture of it is kept in the test's screenshots folder.

#include "MonitorTestSupport.h"
#include "QPreferencesDlg.h"
#include "QRmPreferences.h"
#include "Ui_QPreferencesDlg.h"
#include "WindowOnScreen.h"

#include <QAbstractButton>
#include <QDir>
#include <QFontMetrics>
#include <QLineEdit>
#include <QListWidget>
#include <QStyle>
#include <QStyleOptionFrame>

#include <cstdio>

namespace {

// Whether the text, laid out as the label lays it out, fits inside the
// label's contents.
testing::AssertionResult drawnWhole(const QLabel* label)
{
    const QRect room = label->contentsRect();
    const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
    const QRect needed = QFontMetrics(label->font()).boundingRect(room, flags, label->text());
    if (needed.width() > room.width() || needed.height() > room.height())
        return testing::AssertionFailure()
               << label->objectName().toStdString() << " \"" << label->text().toStdString() << "\" needs "
               << needed.width() << " x " << needed.height() << ", has " << room.width() << " x "
               << room.height();
    return testing::AssertionSuccess();
}

// Whether the widget lies wholly inside its parent's rectangle.
testing::AssertionResult insideItsParent(const QWidget* widget)
{
    const QWidget* parent = widget->parentWidget();
    if (!parent || parent->rect().contains(widget->geometry()))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << widget->objectName().toStdString() << " leaves its parent";
}

// The room a line edit has for its text: its contents inside the style's
// frame, less the text margins and the two pixels it keeps on each side.
int TextRoom(const QLineEdit& field)
{
    QStyleOptionFrame option;
    option.initFrom(&field);
    option.rect = field.contentsRect();
    option.lineWidth =
        field.hasFrame() ? field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &field) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    const QRect contents = field.style()->subElementRect(QStyle::SE_LineEditContents, &option, &field);
    const QMargins margins = field.textMargins();
    return contents.width() - margins.left() - margins.right() - 2 * 2;
}

class PreferencesDialogGuiTest : public monitortest::MonitorTest {
protected:
    void TearDown() override
    {
        QPreferencesDlg::SetFolderChooser(nullptr);
        MonitorTest::TearDown();
    }
};

TEST_F(PreferencesDialogGuiTest, TheDialogShowsTheOutputAndSourceFoldersAndDrawsItsTextWhole)
{
    qelripmonitor::InitFolders();
    QRmPreferences stored;
    stored.SetHotFolderDir(QDir("/srv/rip/hot"));
    stored.SetHotFolderActive(true);
    stored.SetOutputFolder("/srv/rip/out");
    stored.SetSourceFolders({"/srv/rip/artwork", "/srv/rip/fonts"});
    ASSERT_EQ(stored.Save(QFileInfo(qelripmonitor::PreferencesFile())), 0);

    QPreferencesDlg dialog;
    dialog.show();
    ASSERT_TRUE(monitortest::WaitFor([&] { return dialog.isVisible() && dialog.isActiveWindow(); }));
    Ui_QPreferencesDlg& form = dialog.Form();
    ASSERT_TRUE(form.outputFolderLineEdit->isVisible());
    EXPECT_EQ(form.outputFolderLineEdit->text(), "/srv/rip/out");
    EXPECT_EQ(form.label_output_ctrl->text(), "Output folder:");
    ASSERT_TRUE(form.sourceFoldersList->isVisible());
    ASSERT_EQ(form.sourceFoldersList->count(), 2);
    EXPECT_EQ(form.sourceFoldersList->item(0)->text(), "/srv/rip/artwork");

    EXPECT_EQ(form.label->text(), "Changes will have effect after restart the application.");
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        EXPECT_TRUE(label->isVisible()) << label->objectName().toStdString();
        EXPECT_TRUE(drawnWhole(label));
        EXPECT_TRUE(insideItsParent(label));
    }
    for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
        EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
        EXPECT_TRUE(insideItsParent(button));
    }
    for (const QWidget* field :
         {static_cast<QWidget*>(form.outputFolderLineEdit), static_cast<QWidget*>(form.sourceFoldersList),
          static_cast<QWidget*>(form.hotFolderlineEdit)})
        EXPECT_TRUE(insideItsParent(field));
    EXPECT_TRUE(insideItsParent(form.group_Options_ctrl));

    EXPECT_TRUE(monitortest::FramedInsideItsScreen(dialog));
    ASSERT_TRUE(QDir().mkpath("screenshots"));
    const QString file = QDir("screenshots").absoluteFilePath("queue-monitor-preferences.png");
    ASSERT_TRUE(dialog.grab().save(file, "PNG")) << file.toStdString();
    std::printf("screenshot of queue-monitor-preferences: %s\n", file.toUtf8().constData());
    dialog.reject();
}

// At its default size the dialog shows each folder's whole path, growing to
// it; a path longer than the screen is wide shows its end, with the whole
// path in its tooltip, and the dialog stays inside its screen.
TEST_F(PreferencesDialogGuiTest, TheFoldersArePathsShownWholeOrByTheirEnd)
{
    qelripmonitor::InitFolders();
    const QString output = "/srv/print-production/customers/summer-collection-2026/outputs/rip-ready";
    const QString source = "/srv/print-production/customers/summer-collection-2026/artwork/approved";
    const QString hot = "/srv/print-production/" + QString(300, QChar('h')) + "/drop";
    QRmPreferences stored;
    stored.SetHotFolderDir(QDir(hot));
    stored.SetHotFolderActive(true);
    stored.SetOutputFolder(output);
    stored.SetSourceFolders({source});
    ASSERT_EQ(stored.Save(QFileInfo(qelripmonitor::PreferencesFile())), 0);

    QPreferencesDlg dialog;
    dialog.show();
    ASSERT_TRUE(monitortest::WaitFor([&] { return dialog.isVisible() && dialog.isActiveWindow(); }));
    Ui_QPreferencesDlg& form = dialog.Form();
    dialog.grab();

    QLineEdit& outputField = *form.outputFolderLineEdit;
    EXPECT_EQ(outputField.text(), output);
    EXPECT_GE(TextRoom(outputField), QFontMetrics(outputField.font()).horizontalAdvance(output) + 1)
        << "the output folder is cut";
    EXPECT_EQ(outputField.toolTip(), output);
    const QListWidget& list = *form.sourceFoldersList;
    ASSERT_EQ(list.count(), 1);
    const int margin = list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
    EXPECT_GE(list.visualItemRect(list.item(0)).width() - 2 * margin,
              QFontMetrics(list.font()).horizontalAdvance(source))
        << "the source folder is cut";
    EXPECT_EQ(list.item(0)->toolTip(), source);

    // Longer than the screen: its end, the folder's own name, is shown.
    QLineEdit& hotField = *form.hotFolderlineEdit;
    EXPECT_EQ(hotField.text(), hot);
    EXPECT_EQ(hotField.toolTip(), hot);
    EXPECT_EQ(hotField.cursorPosition(), hot.size());
    const QRect cursor = hotField.inputMethodQuery(Qt::ImCursorRectangle).toRect();
    EXPECT_TRUE(hotField.rect().contains(cursor.center()))
        << "the end of the path, at " << cursor.center().x() << ", is not in the field's "
        << hotField.width();
    EXPECT_TRUE(monitortest::FramedInsideItsScreen(dialog));
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        EXPECT_TRUE(drawnWhole(label));

    ASSERT_TRUE(QDir().mkpath("screenshots"));
    const QString file = QDir("screenshots").absoluteFilePath("queue-monitor-preferences-long-paths.png");
    ASSERT_TRUE(dialog.grab().save(file, "PNG")) << file.toStdString();
    std::printf("screenshot of queue-monitor-preferences-long-paths: %s\n", file.toUtf8().constData());
    dialog.reject();
}

} // namespace
