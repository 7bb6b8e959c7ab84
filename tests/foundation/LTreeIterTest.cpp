#include "foundation/LTreeIter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class Form;

class Control : public LTreeControl {
public:
    explicit Control(std::string name) : mName(std::move(name)) {}
    LTreeForm* NestedForm(u32 k) const override;
    std::string mName;
    std::vector<Form*> mNested; // not owned
};

class Form : public LTreeForm {
public:
    u32 ItemCount() const override { return u32(mItems.size()); }
    LTreeControl* ItemControl(u32 index) const override { return mItems[index]; }
    std::vector<Control*> mItems; // not owned
};

LTreeForm* Control::NestedForm(u32 k) const
{
    return k < mNested.size() ? mNested[k] : nullptr;
}

// Owns the forms and controls of one test tree.
struct Tree {
    Form* NewForm()
    {
        forms.push_back(std::make_unique<Form>());
        return forms.back().get();
    }
    Control* Add(Form* form, const std::string& name)
    {
        controls.push_back(std::make_unique<Control>(name));
        form->mItems.push_back(controls.back().get());
        return controls.back().get();
    }
    std::vector<std::unique_ptr<Form>> forms;
    std::vector<std::unique_ptr<Control>> controls;
};

std::string Walk(LTreeForm* root)
{
    std::string order;
    LTreeIter iter(root);
    while (iter.Next()) {
        if (!order.empty())
            order += ' ';
        order += static_cast<Control*>(iter.Current())->mName;
    }
    EXPECT_FALSE(iter.Next()); // stays done
    return order;
}

TEST(LTreeIterTest, RootWithoutItemsEndsAtOnce)
{
    Tree t;
    EXPECT_EQ(Walk(t.NewForm()), "");
    EXPECT_EQ(Walk(nullptr), "");
}

TEST(LTreeIterTest, FlatFormIsWalkedInItemOrder)
{
    Tree t;
    Form* root = t.NewForm();
    t.Add(root, "a");
    t.Add(root, "b");
    t.Add(root, "c");
    EXPECT_EQ(Walk(root), "a b c");
}

TEST(LTreeIterTest, NestedFormsFollowTheirControlInNumberOrder)
{
    // root: a, b, c; b owns forms F0 {b0a, b0b} and F1 {b1a}; b0a owns F {x};
    // c owns an empty form, then a form {c1a}.
    Tree t;
    Form* root = t.NewForm();
    t.Add(root, "a");
    Control* b = t.Add(root, "b");
    Control* c = t.Add(root, "c");
    Form* f0 = t.NewForm();
    Control* b0a = t.Add(f0, "b0a");
    t.Add(f0, "b0b");
    Form* f1 = t.NewForm();
    t.Add(f1, "b1a");
    b->mNested = {f0, f1};
    Form* deep = t.NewForm();
    t.Add(deep, "x");
    b0a->mNested = {deep};
    Form* empty = t.NewForm();
    Form* c1 = t.NewForm();
    t.Add(c1, "c1a");
    c->mNested = {empty, c1};
    EXPECT_EQ(Walk(root), "a b b0a x b0b b1a c c1a");
}

TEST(LTreeIterTest, WalkEndsInsideNestedFormsAtAnyDepth)
{
    // The last control of the root owns a chain of forms; the walk must unwind every level.
    Tree t;
    Form* root = t.NewForm();
    Control* last = t.Add(root, "r");
    for (int level = 0; level < 5; ++level) {
        Form* f = t.NewForm();
        Control* c = t.Add(f, "l" + std::to_string(level));
        last->mNested = {f, t.NewForm()}; // a second, empty form at every level
        last = c;
    }
    EXPECT_EQ(Walk(root), "r l0 l1 l2 l3 l4");
}

TEST(LTreeIterTest, EmptyNestedFormsAreSkipped)
{
    Tree t;
    Form* root = t.NewForm();
    Control* a = t.Add(root, "a");
    t.Add(root, "b");
    a->mNested = {t.NewForm(), t.NewForm()};
    EXPECT_EQ(Walk(root), "a b");
}

} // namespace
