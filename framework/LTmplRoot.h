#pragma once

// The tree of a text template: a block (LTmplRoot) is an ordered list of items (LTmplNode);
// an item has a name and either plain values or a list of blocks. The whole text is one
// block, supplied by the caller; deleting a block deletes its items, and deleting an item its
// blocks. Lookups take only a block's own items, the first one of the name (bytes compared,
// case-sensitive), and accept a null block so they chain:
//
//   LTmplRoot::ValueOf(LTmplRoot::ChildListOf(&root, "ptcfgrtmpl"), "type")
//
// Main thread only.

#include "foundation/LStr.h"
#include "foundation/LStrArray.h"
#include "foundation/SSList.h"

class LTmplNode;

class LTmplRoot final : public SSLink {
public:
    LTmplRoot() = default;
    LTmplRoot(const LTmplRoot&) = delete;
    LTmplRoot& operator=(const LTmplRoot&) = delete;
    ~LTmplRoot() override;

    // The item, or null.
    static LTmplNode* FindChild(const LTmplRoot* block, const char* name);
    // The first block of the item; null when there is no such item or it has no block.
    static LTmplRoot* ChildListOf(const LTmplRoot* block, const char* name);
    // The item's value; "" when there is no such item.
    static LStr ValueOf(const LTmplRoot* block, const char* name);
    // The item's value; deflt when there is no such item (an item with an empty value gives "").
    static LStr ValueOr(const LTmplRoot* block, const char* name, const LStr& deflt);

    SSListOf<LTmplNode> mItems; // owned, in text order
};

class LTmplNode final : public SSLink {
public:
    LTmplNode() = default;
    LTmplNode(const LTmplNode&) = delete;
    LTmplNode& operator=(const LTmplNode&) = delete;
    ~LTmplNode() override;

    LStr mName;
    LStr mValue;      // the chosen value; "" for an item with blocks
    LStr mFirstValue; // the first value as written
    SSListOf<LTmplRoot> mBlocks; // owned, in text order; empty for an item with plain values
    LStrArray mValues;           // every value as written, in order
};

// A new empty item appended to block; null when out of memory.
LTmplNode* NewTmplNode(LTmplRoot& block);
