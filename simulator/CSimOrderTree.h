#pragma once

// The tree from which a graph's evaluation order is computed: every module reachable from the
// output module backwards through the wired inputs appears once, at a depth at least one more
// than the node it was first reached from, and raised further when reached again from a deeper
// node. An input whose source is the node's own module or one of its ancestors closes a
// feedback loop: it is skipped, so the loop is cut there and reads the previous tick's value.
//
// The order is the pre-order walk (a node, then its children in insertion order) of the nodes
// whose module is scheduled, stably sorted by depth ascending; the graph runs it from the last
// entry to the first, deepest first.
//
// Walks are iterative (explicit stacks), so a long chain of parts cannot exhaust the stack.
// Used only while a wiring is computed; main thread.

#include "foundation/LArray.h"
#include "foundation/LTypes.h"
#include "simulator/Forward.h"

class CSimOrderNode {
public:
    CSimOrderNode(CDspModule* module, u32 depth, CSimOrderNode* parent)
        : mModule(module), mDepth(depth), mParent(parent)
    {
    }

    CDspModule* mModule;     // not owned
    u32 mDepth;
    CSimOrderNode* mParent;  // not owned; null at the root
    LArrayOf<CSimOrderNode*> mChildren;  // not owned (the tree owns every node)
    bool mExpanding = false;  // on the path from the root to the node being expanded
};

class CSimOrderTree {
public:
    CSimOrderTree() = default;
    ~CSimOrderTree();  // deletes the nodes
    CSimOrderTree(const CSimOrderTree&) = delete;
    CSimOrderTree& operator=(const CSimOrderTree&) = delete;

    // Builds the tree from root (depth 0). False when memory ran out (the tree is then partial).
    bool Build(CDspModule* root);
    // Appends the evaluation order to out (0: nearest the output). False when out of memory.
    bool CollectOrder(LArrayOf<CDspModule*>& out) const;

    CSimOrderNode* Root() const { return mRoot; }
    // The node of module, or null.
    CSimOrderNode* Find(const CDspModule* module) const;
    u32 NodeCount() const { return mNodes.Count(); }

private:
    CSimOrderNode* NewNode(CDspModule* module, u32 depth, CSimOrderNode* parent);
    bool Grow();
    // Raises node to depth and its subtree to match.
    bool Raise(CSimOrderNode* node, u32 depth);
    void Clear();

    CSimOrderNode* mRoot = nullptr;    // not owned (one of mNodes)
    LArrayOf<CSimOrderNode*> mNodes;   // owned, in creation order
    // Open-addressed table module -> node (null slots free), capacity a power of two.
    CSimOrderNode** mTable = nullptr;  // owned (new[])
    u32 mTableMask = 0;
};
