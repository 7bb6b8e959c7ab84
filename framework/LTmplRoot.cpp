/*
 * Ownership and lookup for the template tree. Destruction alternates between blocks deleting items
 * and items deleting blocks, so it recurses as deep as the text nests. The lookups share
 * FindChild, whose null for a null block or an unknown name the others turn into their own
 * fallback.
 */
#include "framework/LTmplRoot.h"

#include "foundation/StrHelpers.h"

#include <new>

LTmplRoot::~LTmplRoot()
{
    mItems.DeleteAll();
}

LTmplNode::~LTmplNode()
{
    mBlocks.DeleteAll();
}

LTmplNode* NewTmplNode(LTmplRoot& block)
{
    auto* node = new (std::nothrow) LTmplNode;
    if (node)
        block.mItems.PushBack(node);
    return node;
}

LTmplNode* LTmplRoot::FindChild(const LTmplRoot* block, const char* name)
{
    if (!block)
        return nullptr;
    for (LTmplNode* node = block->mItems.Front(); node; node = SSListOf<LTmplNode>::Next(node)) {
        if (StrEq(node->mName.CStr(), name))
            return node;
    }
    return nullptr;
}

LTmplRoot* LTmplRoot::ChildListOf(const LTmplRoot* block, const char* name)
{
    LTmplNode* node = FindChild(block, name);
    return node ? node->mBlocks.Front() : nullptr;
}

LStr LTmplRoot::ValueOf(const LTmplRoot* block, const char* name)
{
    LTmplNode* node = FindChild(block, name);
    return node ? node->mValue : LStr();
}

// An item that holds blocks counts as present, so it gives its empty mValue, not deflt.
LStr LTmplRoot::ValueOr(const LTmplRoot* block, const char* name, const LStr& deflt)
{
    LTmplNode* node = FindChild(block, name);
    return node ? node->mValue : deflt;
}
