/*
 * Checks the monitor's preferences from the XML file through the record to the dialog and back. A
 * QRmPreferences is read in two steps, Load for the XML and Parse for the values, and Save writes
 * its text out again. The dialog tests put a file in place under the test's scratch root, work the
 * form's widgets directly and then read the file to see what confirming or cancelling did.
 * InitFolders comes before the first dialog in those tests. The folder chooser and the window's
 * default last state are shared by the whole program, so they are put back after use.
 */
#include "MonitorTestSupport.h"
#include "QPreferencesDlg.h"
#include "QRmPreferences.h"
#include "Ui_QPreferencesDlg.h"
#include "qelRipMonitorMainWindow.h"

#include "DiskFull.h"

#include <QPushButton>
#include <QStatusBar>

using monitortest::MonitorTest;

namespace {

// Wraps the elements in the declaration and root element, so that a test names only what it is
// about. An empty body gives a valid file whose root has no child elements.
std::string PreferencesText(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Preferences>\n" + body + "</Preferences>\n";
}

// Adds the preferences file to the common fixture. WriteFile spells out the path under the scratch
// root while FileText asks the program for it, so the two agree only as long as PreferencesFile()
// leads to that same place.
class Preferences : public MonitorTest {
protected:
    void TearDown() override
    {
        // The chooser outlives the dialogs and may hold references to a test's local variables, so
        // it must not stay set for the next test.
        QPreferencesDlg::SetFolderChooser(nullptr);
        MonitorTest::TearDown();
    }
    // The dialog's file, written with `body` inside its root element.
    void WriteFile(const std::string& body)
    {
        dir.write("root/home/qelRipMonitor/Preferences/qelRipMonitor.xml", PreferencesText(body));
    }
    std::string FileText() const
    {
        return qeltest::TempDir::read(qelripmonitor::PreferencesFile().toStdString());
    }
};

} // namespace

TEST_F(Preferences, AFreshRecordHoldsNothingAndAMissingFileDoesNotLoad)
{
    // Nothing is loaded yet, so the numbers are 0 and Parse has no document to read. The 2 and 256
    // that the dialog shows without a file are not the record's own starting values.
    QRmPreferences record;
    EXPECT_EQ(record.GetCpuUsage(), 0);
    EXPECT_EQ(record.GetMaxMem(), 0);
    EXPECT_FALSE(record.GetHotFolderActive());
    EXPECT_EQ(record.Parse(), -1);
    EXPECT_EQ(record.Load(QFileInfo(Path("missing.xml"))), -1);
    // The elements are never closed, so the file is there but is not well-formed XML; Load answers
    // -1 as it does for a missing file.
    EXPECT_EQ(record.Load(QFileInfo(QString::fromStdString(dir.write("bad.xml", "<Preferences><Cpu>")))), -1);
}

TEST_F(Preferences, ParseTakesTagsInAnyCaseAndStopsAtANodeThatIsNoElement)
{
    // The result is that of Parse. The values are checked even when it is -1, because what was
    // read before the stop remains in the record.
    struct Case {
        const char* label;
        std::string body;
        int result, threads, memory;
        bool active;
    };
    // In "comment later" Cpu is read as 4, then the comment ends the parse with -1, and MaxMemory
    // 9 is never reached and stays 0. With the comment first nothing is read at all. A value that
    // is no number counts as 0 without failing the parse, and "yes" does not switch the hot folder
    // on, while "TRUE" does.
    const Case cases[] = {
        {"mixed case", "<cpu>6</cpu><MAXMEMORY>512</MAXMEMORY><hotfolderactive>TRUE</hotfolderactive>", 0, 6,
         512, true},
        {"not a number", "<Cpu>abc</Cpu><MaxMemory>12</MaxMemory><HotFolderActive>yes</HotFolderActive>", 0,
         0, 12, false},
        {"comment first", "<!-- c --><Cpu>4</Cpu>", -1, 0, 0, false},
        {"comment later", "<Cpu>4</Cpu><!-- c --><MaxMemory>9</MaxMemory>", -1, 4, 0, false},
        {"no child", "", -1, 0, 0, false},
        {"unknown names skipped", "<Other>1</Other><Cpu>3</Cpu>", 0, 3, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QRmPreferences record;
        // Load accepts all these files, as each is well-formed; the differences show only in
        // Parse.
        ASSERT_EQ(record.Load(QFileInfo(QString::fromStdString(dir.write("p.xml", PreferencesText(c.body))))),
                  0);
        EXPECT_EQ(record.Parse(), c.result);
        EXPECT_EQ(record.GetCpuUsage(), c.threads);
        EXPECT_EQ(record.GetMaxMem(), c.memory);
        EXPECT_EQ(record.GetHotFolderActive(), c.active);
    }
    QRmPreferences record;
    ASSERT_EQ(record.Load(QFileInfo(QString::fromStdString(
                  dir.write("p.xml", PreferencesText("<HotFolder>/data/hot</HotFolder>"))))),
              0);
    ASSERT_EQ(record.Parse(), 0);
    EXPECT_EQ(record.GetHotFolderDir().absolutePath(), "/data/hot");
}

TEST_F(Preferences, SaveWritesTheWholeFileAndAFailedSaveKeepsTheOldOne)
{
    QRmPreferences record;
    record.SetCpuUsage(4);
    record.SetMaxMem(300);
    record.SetHotFolderDir(QDir("/data/hot"));
    record.SetHotFolderActive(true);
    const QString file = Path("prefs.xml");
    ASSERT_EQ(record.Save(QFileInfo(file)), 0);
    // The whole text is compared, so the order of the elements, the indent of one space and the
    // final line break are fixed here too.
    const std::string expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Preferences>\n <Cpu>4</Cpu>\n"
                                 " <MaxMemory>300</MaxMemory>\n <HotFolder>/data/hot</HotFolder>\n"
                                 " <HotFolderActive>true</HotFolderActive>\n</Preferences>\n";
    EXPECT_EQ(qeltest::TempDir::read(file.toStdString()), expected);

    // A second record reads the file, so the values can only have come from there.
    QRmPreferences back;
    ASSERT_EQ(back.Load(QFileInfo(file)), 0);
    ASSERT_EQ(back.Parse(), 0);
    EXPECT_EQ(back.GetCpuUsage(), 4);
    EXPECT_EQ(back.GetMaxMem(), 300);
    EXPECT_TRUE(back.GetHotFolderActive());

    // The longer folder name makes the new text larger than the old file, whose size is the limit
    // given to ScopedDiskFull. The save therefore cannot complete while that object lives.
    record.SetHotFolderDir(QDir("/a/much/longer/folder/name/than/before/so/the/file/grows"));
    {
        qeltest::ScopedDiskFull full(expected.size());
        EXPECT_EQ(record.Save(QFileInfo(file)), -1);
    }
    // The failed save must leave the earlier file whole, neither cut short nor partly overwritten.
    EXPECT_EQ(qeltest::TempDir::read(file.toStdString()), expected);
    // Save does not create missing folders; it fails.
    EXPECT_EQ(record.Save(QFileInfo(Path("no/such/folder/prefs.xml"))), -1);
}

TEST_F(Preferences, DialogWithoutAFileShowsDefaultsAndConfirmingWritesThem)
{
    qelripmonitor::InitFolders();
    QPreferencesDlg dialog;
    // These are the dialog's values when no file exists.
    EXPECT_EQ(dialog.Form().spin_cpu_ctrl->value(), 2);
    EXPECT_EQ(dialog.Form().spin_memory_ctrl->value(), 256);
    EXPECT_FALSE(dialog.Form().hotfolderCheckBox->isChecked());
    EXPECT_FALSE(dialog.Form().hotFolderlineEdit->isEnabled());
    EXPECT_EQ(dialog.windowTitle(), "Preferences");
    // The dialog is never run modally: click() calls the connected slots directly, so the result
    // and the file are there when it returns.
    dialog.Form().buttonBox->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const std::string text = FileText();
    EXPECT_NE(text.find("<Cpu>2</Cpu>"), std::string::npos) << text;
    EXPECT_NE(text.find("<MaxMemory>256</MaxMemory>"), std::string::npos) << text;
    // With no folder stored, the hot folder written is the program's current directory, which is
    // what a default QDir stands for.
    EXPECT_NE(text.find("<HotFolder>" + QDir().absolutePath().toStdString() + "</HotFolder>"),
              std::string::npos)
        << text;
}

// What is saved is what the controls hold, except for the hot folder: that comes from the record
// and changes only through the chooser.
TEST_F(Preferences, DialogClampsStoredValuesAndSavesOnlyTheChosenFolder)
{
    qelripmonitor::InitFolders();
    WriteFile("<Cpu>150</Cpu><MaxMemory>512</MaxMemory><HotFolder>/old/hot</HotFolder>"
              "<HotFolderActive>true</HotFolderActive>");
    {
        QPreferencesDlg dialog;
        // The stored 150 is above the spin box's limit and shows as 99. Confirming then writes 99,
        // so the file loses the 150 although nobody touched the box.
        EXPECT_EQ(dialog.Form().spin_cpu_ctrl->value(), 99);
        EXPECT_TRUE(dialog.Form().hotFolderlineEdit->isEnabled());
        EXPECT_EQ(dialog.Form().hotFolderlineEdit->text(), "/old/hot");
        // Typed text is never read back.
        dialog.Form().hotFolderlineEdit->setText("/typed/folder");
        dialog.Form().hotfolderCheckBox->setChecked(false);
        // The folder's line follows the check box at once, without a save.
        EXPECT_FALSE(dialog.Form().hotFolderlineEdit->isEnabled());
        dialog.Form().buttonBox->button(QDialogButtonBox::Ok)->click();
    }
    std::string text = FileText();
    EXPECT_NE(text.find("<Cpu>99</Cpu>"), std::string::npos) << text;
    // The folder read from the file is written back, not the typed one, and it is kept although
    // the hot folder is now switched off.
    EXPECT_NE(text.find("<HotFolder>/old/hot</HotFolder>"), std::string::npos) << text;
    EXPECT_NE(text.find("<HotFolderActive>false</HotFolderActive>"), std::string::npos) << text;

    // A chosen folder goes into the record; cancelling writes nothing.
    QPreferencesDlg::SetFolderChooser([](QWidget*) { return QString("/chosen/hot"); });
    {
        QPreferencesDlg dialog;
        dialog.Form().hotFolderPushButton->click();
        EXPECT_EQ(dialog.Form().hotFolderlineEdit->text(), "/chosen/hot");
        dialog.Form().buttonBox->button(QDialogButtonBox::Cancel)->click();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    // The whole file is compared with the text from before the cancelled dialog.
    EXPECT_EQ(FileText(), text);
    {
        // A new dialog starts from the file again, so the folder has to be chosen once more before
        // it can be saved.
        QPreferencesDlg dialog;
        dialog.Form().hotFolderPushButton->click();
        dialog.Form().buttonBox->button(QDialogButtonBox::Ok)->click();
    }
    EXPECT_NE(FileText().find("<HotFolder>/chosen/hot</HotFolder>"), std::string::npos);
}

TEST_F(Preferences, TheOutputFolderOfHotFolderJobsHasADefaultAndIsKeptWhenSet)
{
    QRmPreferences preferences;
    // The default is worked out from the application's folder. It is left out of the text, so a
    // file names an output folder only when one was set.
    EXPECT_EQ(preferences.GetOutputFolder(), qelripmonitor::ApplicationFolder() + "/Output");
    EXPECT_EQ(preferences.Text().indexOf("OutputFolder"), -1) << "the default is not written";
    preferences.SetOutputFolder("/srv/rip/out");
    const QFileInfo file(Path("prefs.xml"));
    ASSERT_EQ(preferences.Save(file), 0);
    QRmPreferences again;
    ASSERT_EQ(again.Load(file), 0);
    ASSERT_EQ(again.Parse(), 0);
    EXPECT_EQ(again.GetOutputFolder(), "/srv/rip/out");
}

// The cap is held in mebibytes and handed out in bytes: 64 gives 64 * 1024 * 1024 = 67108864.
TEST_F(Preferences, TheTicketSizeCapHasADefaultAndIsKeptWhenSet)
{
    QRmPreferences preferences;
    EXPECT_EQ(preferences.GetMaxTicketSize(), 64);
    EXPECT_EQ(preferences.MaxTicketBytes(), qint64(64) * 1024 * 1024);
    EXPECT_EQ(preferences.Text().indexOf("MaxTicketSize"), -1) << "the default is not written";
    // Zero, a negative number and a text that is no number all fall back to 64 rather than meaning
    // no cap or a cap of nothing. The 4096 row needs the 64-bit product: 4294967296 bytes do not
    // fit a 32-bit int.
    const struct {
        const char* text;
        int mebibytes;
    } cases[] = {{"8", 8}, {"4096", 4096}, {"0", 64}, {"-3", 64}, {"abc", 64}};
    for (const auto& c : cases) {
        WriteFile(std::string(" <maxticketsize>") + c.text + "</maxticketsize>\n");
        QRmPreferences read;
        ASSERT_EQ(read.Load(QFileInfo(qelripmonitor::PreferencesFile())), 0);
        // A value that cannot be used does not fail the parse.
        ASSERT_EQ(read.Parse(), 0);
        EXPECT_EQ(read.GetMaxTicketSize(), c.mebibytes) << c.text;
        EXPECT_EQ(read.MaxTicketBytes(), qint64(c.mebibytes) * 1024 * 1024) << c.text;
    }
    // A cap other than the default is written, and so survives the round trip.
    preferences.SetMaxTicketSize(8);
    const QFileInfo file(Path("prefs.xml"));
    ASSERT_EQ(preferences.Save(file), 0);
    QRmPreferences again;
    ASSERT_EQ(again.Load(file), 0);
    ASSERT_EQ(again.Parse(), 0);
    EXPECT_EQ(again.GetMaxTicketSize(), 8);
}

TEST_F(Preferences, SourceFoldersFollowTheHotFolderAndAreKeptWhenSet)
{
    QRmPreferences preferences;
    preferences.SetHotFolderDir(QDir("/data/hot"));
    // The hot folder is part of this list without being stored as a source folder, so
    // GetSourceFolders and HotFolderSourceFolders differ by that first entry.
    EXPECT_EQ(preferences.HotFolderSourceFolders(), QStringList{"/data/hot"}) << "the hot folder alone";
    EXPECT_EQ(preferences.Text().indexOf("SourceFolder"), -1) << "none is not written";
    // The empty name is dropped and the slash at the end removed: three entries go in, and
    // /srv/art and /srv/fonts come out, one element each.
    preferences.SetSourceFolders({"/srv/art", "", "/srv/fonts/"});
    const QFileInfo file(Path("prefs.xml"));
    ASSERT_EQ(preferences.Save(file), 0);
    const std::string text = qeltest::TempDir::read(file.absoluteFilePath().toStdString());
    EXPECT_NE(text.find(" <SourceFolder>/srv/art</SourceFolder>\n <SourceFolder>/srv/fonts</SourceFolder>\n"),
              std::string::npos)
        << text;
    QRmPreferences again;
    ASSERT_EQ(again.Load(file), 0);
    ASSERT_EQ(again.Parse(), 0);
    EXPECT_EQ(again.GetSourceFolders(), (QStringList{"/srv/art", "/srv/fonts"}));
    EXPECT_EQ(again.HotFolderSourceFolders(), (QStringList{"/data/hot", "/srv/art", "/srv/fonts"}));
    // Read again, the file's folders replace the record's.
    WriteFile("<sourcefolder>/one</sourcefolder><SOURCEFOLDER> </SOURCEFOLDER>");
    // The record still holds two folders from the first file. After this parse only /one is left:
    // the lists are not added together, and the element that holds just a space gives no folder.
    ASSERT_EQ(again.Load(QFileInfo(qelripmonitor::PreferencesFile())), 0);
    ASSERT_EQ(again.Parse(), 0);
    EXPECT_EQ(again.GetSourceFolders(), QStringList{"/one"});
}

// Goes through both folder settings in one dialog: first without a file, then with stored values
// that are changed and saved.
TEST_F(Preferences, DialogShowsAndSavesTheOutputFolderAndTheSourceFolders)
{
    qelripmonitor::InitFolders();
    {
        QPreferencesDlg dialog;
        EXPECT_EQ(dialog.Form().outputFolderLineEdit->text(), qelripmonitor::ApplicationFolder() + "/Output")
            << "the default one";
        EXPECT_EQ(dialog.Form().sourceFoldersList->count(), 0);
    }
    WriteFile("<OutputFolder>/srv/out</OutputFolder><SourceFolder>/srv/art</SourceFolder>"
              "<SourceFolder>/srv/old</SourceFolder>");
    // One answer for each click that asks for a folder, in the order of the clicks below: the
    // output folder, then two source folders. Another such click would find the list empty.
    QStringList answers = {"/srv/print", "/srv/fonts", "/srv/art"};
    // The answers are captured by reference and used up one by one, so the list must live as long
    // as the chooser can be called.
    QPreferencesDlg::SetFolderChooser([&](QWidget*) { return answers.takeFirst(); });
    {
        QPreferencesDlg dialog;
        Ui_QPreferencesDlg& form = dialog.Form();
        EXPECT_EQ(form.outputFolderLineEdit->text(), "/srv/out");
        ASSERT_EQ(form.sourceFoldersList->count(), 2);
        EXPECT_EQ(form.sourceFoldersList->item(1)->text(), "/srv/old");
        form.outputFolderPushButton->click();
        EXPECT_EQ(form.outputFolderLineEdit->text(), "/srv/print");
        form.sourceFolderAddPushButton->click();
        form.sourceFolderAddPushButton->click(); // one already there: not twice
        // The list is now /srv/art, /srv/old, /srv/fonts, as the repeated /srv/art was not added.
        // Removing the selected second entry leaves /srv/art and /srv/fonts.
        form.sourceFoldersList->item(1)->setSelected(true);
        form.sourceFolderRemovePushButton->click();
        ASSERT_EQ(form.sourceFoldersList->count(), 2);
        EXPECT_EQ(form.sourceFoldersList->item(1)->text(), "/srv/fonts");
        form.buttonBox->button(QDialogButtonBox::Ok)->click();
    }
    QRmPreferences saved;
    ASSERT_EQ(saved.Load(QFileInfo(qelripmonitor::PreferencesFile())), 0);
    ASSERT_EQ(saved.Parse(), 0);
    EXPECT_EQ(saved.GetOutputFolder(), "/srv/print");
    EXPECT_EQ(saved.GetSourceFolders(), (QStringList{"/srv/art", "/srv/fonts"}));
}

// A cap that cannot be used does not stop the file from being read: the default takes its place
// and one sentence in problems names the element, the text found and the default.
TEST_F(Preferences, TheCapsOfTheEnginesJobsAreReadOrKeepTheirDefaultsWithTheProblemNoted)
{
    QRmPreferences fresh;
    EXPECT_EQ(fresh.GetJobLimits().maxPagePixels, 2e10);
    EXPECT_EQ(fresh.GetJobLimits().maxPageBytes, 1.6e11);
    EXPECT_EQ(fresh.GetJobLimits().maxTicketObjects, 100000);
    EXPECT_EQ(fresh.GetJobLimits().maxJobSeconds, 600);
    // The caps appear in the text only when they differ from their defaults.
    for (const char* key : {"MaxPagePixels", "MaxPageBytes", "MaxTicketObjects", "MaxJobSeconds"})
        EXPECT_EQ(fresh.Text().indexOf(key), -1) << key << ": the default is not written";

    // The time cap comes last with a default of its own, so the rows that are not about a valid
    // one can leave it out.
    const struct {
        const char* body;
        double pixels, bytes;
        qint64 objects;
        const char* problem; // "" for none
        double seconds = 600;
    } cases[] = {
        {"<MaxPagePixels>5000000</MaxPagePixels><maxpagebytes>2e7</maxpagebytes>"
         "<MAXTICKETOBJECTS> 40 </MAXTICKETOBJECTS><maxjobseconds>90.5</maxjobseconds>",
         5e6, 2e7, 40, "", 90.5},
        {"<MaxJobSeconds>0</MaxJobSeconds>", 2e10, 1.6e11, 100000,
         "MaxJobSeconds is \"0\", not a positive number; its default 600 is used"},
        {"<MaxJobSeconds>ten</MaxJobSeconds>", 2e10, 1.6e11, 100000,
         "MaxJobSeconds is \"ten\", not a positive number; its default 600 is used"},
        {"<MaxPagePixels>0</MaxPagePixels>", 2e10, 1.6e11, 100000,
         "MaxPagePixels is \"0\", not a positive number; its default 20000000000 is used"},
        {"<MaxPageBytes>-5</MaxPageBytes>", 2e10, 1.6e11, 100000,
         "MaxPageBytes is \"-5\", not a positive number; its default 160000000000 is used"},
        {"<MaxPagePixels>many</MaxPagePixels>", 2e10, 1.6e11, 100000,
         "MaxPagePixels is \"many\", not a positive number; its default 20000000000 is used"},
        {"<MaxPageBytes>inf</MaxPageBytes>", 2e10, 1.6e11, 100000,
         "MaxPageBytes is \"inf\", not a positive number; its default 160000000000 is used"},
        {"<MaxTicketObjects>2.5</MaxTicketObjects>", 2e10, 1.6e11, 100000,
         "MaxTicketObjects is \"2.5\", not a positive whole number; its default 100000 is used"},
        {"<MaxTicketObjects></MaxTicketObjects>", 2e10, 1.6e11, 100000,
         "MaxTicketObjects is \"\", not a positive whole number; its default 100000 is used"},
    };
    // Names count in any case, spaces around a value are ignored and 2e7 is read as a number. The
    // time may have a fraction, such as 90.5, but the object count must be whole, so 2.5 is
    // refused. "inf" is refused as well, so a cap cannot be lifted that way.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        WriteFile(c.body);
        QRmPreferences read;
        ASSERT_EQ(read.Load(QFileInfo(qelripmonitor::PreferencesFile())), 0);
        ASSERT_EQ(read.Parse(), 0);
        EXPECT_EQ(read.GetJobLimits().maxPagePixels, c.pixels);
        EXPECT_EQ(read.GetJobLimits().maxPageBytes, c.bytes);
        EXPECT_EQ(read.GetJobLimits().maxTicketObjects, c.objects);
        EXPECT_EQ(read.GetJobLimits().maxJobSeconds, c.seconds);
        // The whole list is compared, so a good file must leave no problem and a bad value exactly
        // one.
        EXPECT_EQ(read.GetJobLimits().problems, *c.problem ? QStringList{QString(c.problem)} : QStringList{});
    }
}

// The dialog's save writes the whole file anew, so settings that the user did not touch have to
// pass through its record or they would be lost.
TEST_F(Preferences, TheCapsAreWrittenBackWhenSetAndKeptByTheDialogsSave)
{
    qelripmonitor::InitFolders();
    WriteFile("<Cpu>4</Cpu><MaxPagePixels>5000000</MaxPagePixels><MaxPageBytes>20000000</MaxPageBytes>"
              "<MaxTicketObjects>40</MaxTicketObjects><MaxJobSeconds>90</MaxJobSeconds>");
    {
        QPreferencesDlg dialog;
        dialog.Form().buttonBox->button(QDialogButtonBox::Ok)->click();
    }
    const std::string text = FileText();
    // Large caps are written in plain digits, 5000000 and not 5e+06.
    for (const char* element :
         {"<MaxPagePixels>5000000</MaxPagePixels>", "<MaxPageBytes>20000000</MaxPageBytes>",
          "<MaxTicketObjects>40</MaxTicketObjects>", "<MaxJobSeconds>90</MaxJobSeconds>"})
        EXPECT_NE(text.find(element), std::string::npos) << element << "\n" << text;
    QRmPreferences again;
    ASSERT_EQ(again.Load(QFileInfo(qelripmonitor::PreferencesFile())), 0);
    ASSERT_EQ(again.Parse(), 0);
    EXPECT_EQ(again.GetJobLimits().maxPagePixels, 5e6);
    EXPECT_EQ(again.GetJobLimits().maxPageBytes, 2e7);
    EXPECT_EQ(again.GetJobLimits().maxTicketObjects, 40);
    EXPECT_EQ(again.GetJobLimits().maxJobSeconds, 90);
}

// Preferences that are there and do not load are said, naming the file and
// where the parser stopped, in the log and in the window; a missing file is
// no fault and says nothing.
TEST_F(Preferences, AFileThatDoesNotLoadIsSaidAndAMissingOneIsNot)
{
    QRmPreferences record;
    EXPECT_EQ(record.Load(QFileInfo(Path("missing.xml"))), -1);
    // Both failures answer -1 from Load; only the error text tells a missing file from a broken
    // one.
    EXPECT_EQ(record.LoadError(), "");
    const QString bad = QString::fromStdString(dir.write("bad.xml", "<Preferences>\n<Cpu>4</Cpu>\n"));
    EXPECT_EQ(record.Load(QFileInfo(bad)), -1);
    const QString said = record.LoadError();
    // Only the words up to the line number are compared, so the test does not depend on where the
    // parser notices the missing end tag.
    EXPECT_TRUE(said.startsWith("The preferences " + bad + " are no XML (line ")) << said.toStdString();
    EXPECT_TRUE(said.endsWith("; the built-in values are used")) << said.toStdString();
    // The same record is used again on purpose: a load that succeeds must clear the message of the
    // one that failed.
    EXPECT_EQ(record.Load(QFileInfo(QString::fromStdString(dir.write("good.xml", PreferencesText(""))))), 0);
    EXPECT_EQ(record.LoadError(), "");

    // The broken file has to be in place before the window is made, since the message is looked
    // for straight after its construction.
    dir.write("root/home/qelRipMonitor/Preferences/qelRipMonitor.xml", "<Preferences><Cpu>");
    qelRipMonitorMainWindow::SetDefaultLastState(0);
    qelRipMonitorMainWindow window;
    // Put back as soon as the window exists, so that later tests in the program find the usual
    // default.
    qelRipMonitorMainWindow::SetDefaultLastState(1);
    const QString shown = window.statusBar()->currentMessage();
    EXPECT_TRUE(
        shown.startsWith("The preferences " + qelripmonitor::PreferencesFile() + " are no XML (line "))
        << shown.toStdString();
}
