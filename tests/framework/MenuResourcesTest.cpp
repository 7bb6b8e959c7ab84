// The menus the application ships: the bar "APP" of every window and the set window's "APPW"
// as the framework builds them from the compiled resource file. Every key spec is canonical
// (a key press can produce it) and unique within the bar it shows in, the standard keys are
// the ones a desktop user expects, and every command the program serves has an item.

#include "foundation/LStrBuilder.h"
#include "framework/LMenuBar.h"
#include "framework/LMenuKeys.h"
#include "framework/LMenuSet.h"
#include "framework/LStrListRes.h"
#include "tests/framework/AppResourceFile.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

struct Found {
    std::string mMenu;
    std::string mCommand;
    std::string mText;
    std::string mKeySpec;
};

class MenuResourcesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(mFile.IsOpen()); }

    // Every item of every menu of the bar, submenus included, with its top menu's name.
    static std::vector<Found> Items(LMenuBar& bar)
    {
        std::vector<Found> found;
        for (u32 i = 0; i < bar.MenuCount(); ++i) {
            struct Context {
                std::vector<Found>* mFound;
                std::string mMenu;
            } context{&found, bar.MenuAt(i)->Name().CStr()};
            bar.MenuAt(i)->ForEachItem(&context, [](void* c, LMenuItem* item) {
                auto* ctx = static_cast<Context*>(c);
                ctx->mFound->push_back({ctx->mMenu, item->FirstCommand().CStr(),
                                        item->Text().CStr(), item->KeySpec().CStr()});
            });
        }
        return found;
    }

    AppResourceFile mFile;
    LResFile* mSource = mFile.Source();
};

TEST_F(MenuResourcesTest, TheBarsHaveTheirMenusInOrderWithTheApplicationMenuFirst)
{
    LHandler app(nullptr);
    LMenuBar bar(&app, "APP", mSource);
    std::vector<std::string> names;
    for (u32 i = 0; i < bar.MenuCount(); ++i) {
        names.push_back(bar.MenuAt(i)->Name().CStr());
        EXPECT_FALSE(bar.MenuAt(i)->Title().IsEmpty()) << names.back();
    }
    EXPECT_EQ(names, (std::vector<std::string>{"APPMENU", "FILE", "EDIT", "DEVICE", "WINDOW"}));
    EXPECT_TRUE(bar.MenuAt(0)->IsAppMenu());
    // The quit item ends the application menu.
    LMenu* appMenu = bar.MenuAt(0);
    EXPECT_TRUE(appMenu->ItemAt(appMenu->ItemCount() - 1)->HasCommand("LStdCmd_Quit"));

    LMenuSet set(&app, "APPW", mSource);
    names.clear();
    for (u32 i = 0; i < set.SetMenuCount(); ++i)
        names.push_back(set.SetMenuAt(i)->Name().CStr());
    EXPECT_EQ(names, (std::vector<std::string>{"PARTS", "SET"}));
    // The set goes before "WINDOW", which the bar has.
    EXPECT_NE(bar.FindMenu("WINDOW"), nullptr);
}

TEST_F(MenuResourcesTest, EveryKeySpecIsCanonicalAndUniqueWithinItsBar)
{
    LHandler app(nullptr);
    LMenuBar bar(&app, "APP", mSource);
    LMenuSet set(&app, "APPW", mSource);
    std::vector<Found> all = Items(bar);
    const std::vector<Found> setItems = Items(set);
    all.insert(all.end(), setItems.begin(), setItems.end());

    std::map<std::string, std::string> owner;  // key spec -> the item that has it
    int keys = 0;
    for (const Found& f : all) {
        if (f.mKeySpec.empty())
            continue;
        ++keys;
        const std::string what = f.mMenu + " " + f.mCommand + " \"" + f.mKeySpec + "\"";
        u8 key = 0;
        u32 modifiers = 0;
        ASSERT_TRUE(ParseKeySpec(f.mKeySpec.c_str(), key, modifiers)) << what;
        LStrBuilder canonical;
        ASSERT_TRUE(FormatKeySpec(key, modifiers, canonical)) << what;
        EXPECT_EQ(std::string(canonical.CStr()), f.mKeySpec) << what << " is not canonical";
        const auto [at, inserted] = owner.emplace(f.mKeySpec, what);
        EXPECT_TRUE(inserted) << what << " and " << at->second << " share a key";
    }
    EXPECT_GT(keys, 10);
}

TEST_F(MenuResourcesTest, TheStandardCommandsHaveTheKeysOfTheDesktop)
{
    LHandler app(nullptr);
    LMenuBar bar(&app, "APP", mSource);
    // The keys of the desktop's human interface guidelines (Ctrl is command).
    const std::map<std::string, std::string> expected = {
        {"LStdCmd_New", "N"},  {"LStdCmd_Open", "O"}, {"LStdCmd_Save", "S"},
        {"LStdCmd_SaveAs", "sS"}, {"LStdCmd_Close", "W"}, {"LStdCmd_Quit", "Q"},
        {"LStdCmd_Undo", "Z"}, {"LStdCmd_Redo", "sZ"}, {"LStdCmd_Cut", "X"},
        {"LStdCmd_Copy", "C"}, {"LStdCmd_Paste", "V"}, {"LStdCmd_Delete", ""},
    };
    std::map<std::string, std::string> shipped;
    for (const Found& f : Items(bar))
        shipped.emplace(f.mCommand, f.mKeySpec);
    for (const auto& [command, keySpec] : expected) {
        ASSERT_TRUE(shipped.count(command)) << command;
        EXPECT_EQ(shipped[command], keySpec) << command;
    }
}

TEST_F(MenuResourcesTest, EveryCommandTheProgramServesHasAnItem)
{
    LHandler app(nullptr);
    LMenuBar bar(&app, "APP", mSource);
    LMenuSet set(&app, "APPW", mSource);
    std::set<std::string> commands;
    for (const std::vector<Found>& items : {Items(bar), Items(set)}) {
        for (const Found& f : items)
            commands.insert(f.mCommand);
    }
    // Items made while the program runs carry "LStdCmd_Doc" (the window list) and "cAddPart"
    // (the Parts menu). "LStdCmd_Help" has no item: there is no help for it to show.
    const char* const served[] = {
        "LStdCmd_About", "LStdCmd_ViewPref", "LStdCmd_MenuKey", "LStdCmd_Quit", "cMidiIn",
        "LStdCmd_New", "LStdCmd_Open", "LStdCmd_Save", "LStdCmd_SaveAs", "LStdCmd_Close",
        "LStdCmd_Undo", "LStdCmd_Redo", "LStdCmd_Cut", "LStdCmd_Copy", "LStdCmd_Paste",
        "LStdCmd_Delete", "cWriteDev", "cReadDev", "cDevSetn", "cUpdFw", "cPartCfg",
        "cPartFndr", "cAiAsn", "cDiAsn", "cDoAsn", "cIOUnits", "cSwGrp", "cProgram", "cProgmr",
        "cVoices",
    };
    for (const char* command : served)
        EXPECT_TRUE(commands.count(command)) << command;

    // The voices are chosen by the number in the item's text.
    LMenu* voices = bar.FindMenu("VOICES") ? bar.FindMenu("VOICES") : set.FindMenu("VOICES");
    ASSERT_NE(voices, nullptr);
    std::vector<std::string> texts;
    for (LMenuItem* item = voices->FirstItem(); item; item = LMenu::NextItem(item))
        texts.push_back(item->Text().CStr());
    EXPECT_EQ(texts, (std::vector<std::string>{"4", "8"}));

    // The jack menu of a digital input starts with the item that chooses none.
    LRefOf<LStrListHolder> list;
    ASSERT_TRUE(LoadStrList(list, FourCC("TMNU"), LResId("TXSDIJKOMENU"), mSource));
    LMenu jacks(&app, list->List(), mSource);
    ASSERT_EQ(jacks.ItemCount(), 1u);
    EXPECT_TRUE(jacks.FirstItem()->HasCommand("cJko"));
}

}  // namespace
