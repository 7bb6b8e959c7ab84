// The parameter forms the application ships ("PTCFGRTMPL" in the build's resource file),
// checked against the part types: every type with parameters has a form, every parameter a
// new part gets has a control whose initial value reads back as that parameter's default,
// every other id is one the simulator reads, and a part of a type without parameters gets no
// form. The forms are built from the compiled file as the window builds them.

#include "controls/CEqCtl.h"
#include "document/CSetRecords.h"
#include "document/PartTypes.h"
#include "document/SetEditing.h"
#include "editor/CEqForm.h"
#include "editor/CTXsPartCfgFrame.h"
#include "editor/PartControls.h"
#include "foundation/FourCCText.h"
#include "framework/LTextRes.h"
#include "framework/LTmplReader.h"
#include "framework/LTmplRoot.h"

#include "tests/controls/PaneHostFrame.h"
#include "tests/editor/SetViewRig.h"
#include "tests/framework/AppResourceFile.h"
#include "tests/framework/ResourceIdCheck.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace {

using setview::TestSetDoc;

auto* const gWindows = testing::AddGlobalTestEnvironment(new testsupport::WindowEnvironment);

std::string Str(const LStr& text)
{
    return std::string(text.CStr(), text.Length());
}

// Ids that no new part carries but the simulator reads (simulator/CreateDspModule.cpp), with
// the value it takes when they are absent.
const std::map<std::string, std::map<std::string, std::string>> kReadWithoutDefault = {
    {"POT0", {{"div", "0"}, {"intp", "0"}}},
    {"CCG0", {{"ctl", "0"}}},
};

class PartControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mResources.IsOpen());
        LTextRes text(LResId("PTCFGRTMPL"), mResources.Source(), FourCC("TTXT"));
        ASSERT_GT(text.Text().Length(), 0u);
        ASSERT_EQ(ParseTmplText(text.Text().CStr(), mTemplate), kTmplOk);
        mTypes = LTmplRoot::ChildListOf(&mTemplate, "ptcfgrtmpl");
        ASSERT_NE(mTypes, nullptr);
        ASSERT_TRUE(mFrame.ShowAt({80, 80, 480, 380}));
    }

    AppResourceFile mResources;
    LTmplRoot mTemplate;
    const LTmplRoot* mTypes = nullptr;
    PaneHostFrame mFrame;
    TestSetDoc mDoc;
};

TEST_F(PartControlsTest, TheTemplateIsInTheResourceFile)
{
    EXPECT_EQ(CheckResourcesExist({{"TTXT", "PTCFGRTMPL"}}), "");
}

TEST_F(PartControlsTest, EveryFormShowsTheDefaultsOfANewPartAndNamesOnlyParametersThatAreRead)
{
    std::set<std::string> withForms;
    for (const LTmplNode* type = mTypes->mItems.Front(); type; type = SSListOf<LTmplNode>::Next(type))
        withForms.insert(Str(type->mName));

    for (i32 i = 0; i < kPartTypeCount; ++i) {
        const u32 code = PartTypeAt(i);
        const std::string name = Str(FourCCToString(code));
        const PartTypeDefaults* defaults = FindPartTypeDefaults(code);
        const bool hasParams = defaults && defaults->mParamCount > 0;
        const auto extra = kReadWithoutDefault.find(name);
        EXPECT_EQ(withForms.count(name) == 1, hasParams || extra != kReadWithoutDefault.end()) << name;
        withForms.erase(name);
        const LTmplNode* controls = LTmplRoot::FindChild(LTmplRoot::ChildListOf(mTypes, name.c_str()), "controls");
        if (!controls)
            continue;

        CEqForm form(&mFrame);
        CEqFormStyle style;
        form.Build(style, controls);
        u32 blocks = 0;
        for (const LTmplRoot* b = controls->mBlocks.Front(); b; b = SSListOf<LTmplRoot>::Next(b))
            ++blocks;
        EXPECT_EQ(form.RowCount(), blocks) << name << ": a block of no known kind";

        // Each parameter of a new part: a control that shows its default exactly.
        std::set<std::string> known;
        for (u32 p = 0; defaults && p < defaults->mParamCount; ++p) {
            const char* key = defaults->mParams[p].mKey;
            known.insert(key);
            CEqCtl* control = form.FindById(LStr(key));
            ASSERT_NE(control, nullptr) << name << " " << key;
            EXPECT_EQ(Str(control->GetValue()), defaults->mParams[p].mValue) << name << " " << key;
        }
        if (extra != kReadWithoutDefault.end()) {
            for (const auto& [key, value] : extra->second) {
                known.insert(key);
                CEqCtl* control = form.FindById(LStr(key.c_str()));
                ASSERT_NE(control, nullptr) << name << " " << key;
                EXPECT_EQ(Str(control->GetValue()), value) << name << " " << key;
            }
        }
        for (u32 row = 0; row < form.RowCount(); ++row) {
            const std::string id = Str(form.ControlAt(row)->Id());
            EXPECT_TRUE(id.empty() || known.count(id) == 1) << name << ": " << id << " is read by nobody";
        }
    }
    EXPECT_TRUE(withForms.empty()) << "a form for a type that does not exist: " << *withForms.begin();
}

TEST_F(PartControlsTest, APartGetsTheFormOfItsTypeOrNone)
{
    ASSERT_EQ(NewPartAt(mDoc.Set(), nullptr, kPartTypeMIX0, 0, 0), 0);
    ASSERT_EQ(NewPartAt(mDoc.Set(), nullptr, kPartTypeOUT0, 100, 0), 1);
    std::unique_ptr<CTXsPartCfgFrame> mixer(LoadPartControls(&mFrame, mDoc.Part(0), mResources.Source()));
    ASSERT_NE(mixer, nullptr);
    EXPECT_NE(mixer->Form().FindById(LStr("ins")), nullptr);
    mixer->BindPart(mDoc.Part(0));
    EXPECT_EQ(Str(mixer->Form().FindById(LStr("ins"))->GetValue()), "1");
    EXPECT_EQ(LoadPartControls(&mFrame, mDoc.Part(1), mResources.Source()), nullptr) << "no parameters";
    EXPECT_EQ(LoadPartControls(&mFrame, nullptr, mResources.Source()), nullptr);
    mixer.reset();
    testsupport::ProcessEvents();
}

}  // namespace
