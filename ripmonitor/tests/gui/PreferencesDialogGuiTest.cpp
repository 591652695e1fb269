// The monitor's preferences dialog on a display: it has the output folder
// of hot-folder jobs and their source folders among its fields, every text
// it shows is drawn whole (no label, box or button narrower than its text,
// the note on restarting laid out to its last word), it lies inside its
// screen, and a picture of it is kept in the test's screenshots folder.

#include "MonitorTestSupport.h"
#include "QPreferencesDlg.h"
#include "QRmPreferences.h"
#include "Ui_QPreferencesDlg.h"

#include <QAbstractButton>
#include <QDir>
#include <QFontMetrics>
#include <QScreen>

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

    ASSERT_NE(dialog.screen(), nullptr);
    const QRect screen = dialog.screen()->geometry();
    EXPECT_TRUE(screen.contains(dialog.frameGeometry()))
        << "the dialog's frame is not inside the screen " << screen.width() << " x " << screen.height();
    ASSERT_TRUE(QDir().mkpath("screenshots"));
    const QString file = QDir("screenshots").absoluteFilePath("queue-monitor-preferences.png");
    ASSERT_TRUE(dialog.grab().save(file, "PNG")) << file.toStdString();
    std::printf("screenshot of queue-monitor-preferences: %s\n", file.toUtf8().constData());
    dialog.reject();
}

} // namespace
