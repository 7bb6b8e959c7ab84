// The application object with the shipped menus on Qt's offscreen platform, its preferences
// in a scratch config folder: the view preferences and menu-key commands of the application
// menu are served (one dialog, kept), the view preferences read the application's preference
// record, and every write of the preferences carries the user's current menu keys.

#include "document/CPrefRecords.h"
#include "document/CRecord.h"
#include "document/CRecordRoot.h"
#include "document/ParamTable.h"
#include "document/RecordClasses.h"
#include "editor/CMenuKeyReg.h"
#include "editor/CTXsApp.h"
#include "editor/CViewPrefs.h"
#include "editor/CViewPrefsDlg.h"
#include "framework/LMenuBar.h"
#include "framework/LMenuItem.h"
#include "framework/LStdCmds.h"
#include "framework/LWindow.h"
#include "framework/documents/PrefsRecordStore.h"
#include "platform/PlatformImageQt.h"
#include "platform/PlatformWindowQt.h"
#include "tests/editor/EditorWindowEnvironment.h"
#include "tests/editor/ScopedConfigHome.h"
#include "tests/support/DrawingProbe.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using testsupport::ProcessEvents;
using testsupport::ProcessUntil;

CTXsApp* gApp = nullptr;

auto* const gEnvironment = testing::AddGlobalTestEnvironment(new EditorWindowEnvironment([] {
    // The preference store of the whole run lies in a scratch folder.
    static ScopedConfigHome home;
    RegisterDocumentRecordClasses();
    return gApp = new CTXsApp;
}));

class CTXsAppTest : public ::testing::Test {
protected:
    LMenuBar& Bar() { return *gApp->MainLoop().MenuBar(); }
    bool Choose(const char* word) { return Bar().ChooseByCommand(word, gApp); }
    static bool Visible(LFrame* frame)
    {
        return frame && frame->Window() &&
               PlatformWindowAccess::Widget(frame->Window()->Native())->isVisible();
    }
};

TEST_F(CTXsAppTest, TheApplicationMenuServesViewPreferencesAndMenuKeys)
{
    ASSERT_NE(gApp->MainLoop().MenuBar(), nullptr);
    Bar().Refresh(gApp);
    for (const char* word : {LStdCmd_ViewPref, LStdCmd_MenuKey}) {
        LMenuItem* item = Bar().FindItemByCommand(word);
        ASSERT_NE(item, nullptr) << word;
        EXPECT_TRUE(item->IsEnabled()) << word;
    }
    EXPECT_EQ(CViewPrefs::Record(), GetSubRecord(gApp->Prefs(), kPrefView));

    EXPECT_EQ(gApp->ViewPrefsDialog(), nullptr);
    ASSERT_TRUE(Choose(LStdCmd_ViewPref));
    CViewPrefsDlg* dialog = gApp->ViewPrefsDialog();
    ASSERT_TRUE(ProcessUntil([&] { return Visible(dialog); }));
    QWidget* widget = PlatformWindowAccess::Widget(dialog->Window()->Native());
    ProcessEvents();
    SaveArtifact(PlatformImageAccess::Make(widget->grab().toImage()), "app-view-preferences");
    // Closed and chosen again: the same dialog.
    widget->hide();
    ProcessEvents();
    ASSERT_TRUE(Choose(LStdCmd_ViewPref));
    EXPECT_EQ(gApp->ViewPrefsDialog(), dialog);
    EXPECT_TRUE(ProcessUntil([&] { return Visible(dialog); }));

    // "Menu Keys…" arms the capture: the next menu opening enables every item (a command
    // nobody serves too), the one after ends the capture.
    LMenuItem* save = Bar().FindItemByCommand(LStdCmd_Save);
    ASSERT_TRUE(Choose(LStdCmd_MenuKey));
    EXPECT_TRUE(gApp->MenuKeys().IsArmed());
    Bar().Refresh(gApp);
    EXPECT_TRUE(gApp->MenuKeys().IsCapturing());
    if (save) {
        EXPECT_TRUE(save->IsEnabled());
    }
    Bar().Refresh(gApp);
    EXPECT_FALSE(gApp->MenuKeys().IsArmed());
    EXPECT_FALSE(gApp->MenuKeys().IsCapturing());
}

TEST_F(CTXsAppTest, EveryWriteOfThePreferencesCarriesTheCurrentMenuKeys)
{
    CRecord* table = gApp->MenuKeys().Table();
    ASSERT_NE(table, nullptr);
    u32 cols = 0;
    u32 rows = 0;
    ParamTableSize(table, &cols, &rows);
    if (cols == 0)
        ParamTableAppendCol(table, nullptr);
    ParamTableAppendRow(table, nullptr);
    ParamTableSize(table, &cols, &rows);
    ParamTableSet(table, nullptr, 0, rows - 1, kMenuKeyCmd, LStr("cMidiIn"));
    ParamTableSet(table, nullptr, 0, rows - 1, kMenuKeyText, LStr("MIDI Input…"));
    ParamTableSet(table, nullptr, 0, rows - 1, kMenuKeyKey, LStr("sM"));

    ASSERT_TRUE(gApp->WritePrefs());

    // What the store now holds, read as the next start reads it.
    CRecordRoot stored(NewPrefRecord());
    LPrefsRecordBinding binding;
    LoadPrefsRecord(binding, &stored, LStr(), nullptr);
    const CRecord* keys = GetSubRecord(stored.Root(), kPrefMenuKeys);
    u32 storedRows = 0;
    ParamTableSize(keys, &cols, &storedRows);
    ASSERT_EQ(storedRows, rows);
    LStr value;
    ASSERT_TRUE(ParamTableFind(keys, 0, rows - 1, kMenuKeyCmd, &value));
    EXPECT_STREQ(value.CStr(), "cMidiIn");
    ASSERT_TRUE(ParamTableFind(keys, 0, rows - 1, kMenuKeyKey, &value));
    EXPECT_STREQ(value.CStr(), "sM");
}

}  // namespace
