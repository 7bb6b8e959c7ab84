/*
 * Computes the run order of the modules feeding one root, in two passes. Build walks the wired
 * inputs depth first and looks each source up with Find: an unknown one gets a node from NewNode,
 * a known one may be pushed deeper by Raise. CollectOrder only reads the result, so Build must
 * come first. The node list owns the nodes; table, child lists and root merely point to them.
 */
#include "simulator/CSimOrderTree.h"

#include "simulator/CDspModule.h"

#include <algorithm>
#include <cstdint>
#include <new>

namespace {

u32 HashPointer(const void* p)
{
    // The upper half of the product is kept because its low bits depend only on equally low bits
    // of x, and callers mask the result down to low bits.
    u64 x = u64(reinterpret_cast<uintptr_t>(p));
    x ^= x >> 29;
    x *= 0x9E3779B97F4A7C15ull;
    return u32(x >> 32);
}

struct ExpandFrame {
    CSimOrderNode* mNode;
    u32 mNextInput;
};

}  // namespace

CSimOrderTree::~CSimOrderTree()
{
    Clear();
}

void CSimOrderTree::Clear()
{
    for (u32 i = mNodes.Count(); i-- > 0;)
        delete mNodes[i];
    mNodes.SetCount(0);
    delete[] mTable;
    mTable = nullptr;
    mTableMask = 0;
    mRoot = nullptr;
}

// Entries are never removed singly, so the first free slot on the probe path proves that the
// module has no node.
CSimOrderNode* CSimOrderTree::Find(const CDspModule* module) const
{
    if (!mTable)
        return nullptr;
    for (u32 i = HashPointer(module) & mTableMask;; i = (i + 1) & mTableMask) {
        CSimOrderNode* node = mTable[i];
        if (!node || node->mModule == module)
            return node;
    }
}

// The new table is allocated before the old one is released, so a failure leaves lookups intact.
// Every node is placed again because its slot depends on the mask.
bool CSimOrderTree::Grow()
{
    const u32 capacity = mTable ? (mTableMask + 1) * 2 : 64;
    auto* table = new (std::nothrow) CSimOrderNode*[capacity]();
    if (!table)
        return false;
    delete[] mTable;
    mTable = table;
    mTableMask = capacity - 1;
    for (u32 n = 0; n < mNodes.Count(); n++) {
        u32 i = HashPointer(mNodes[n]->mModule) & mTableMask;
        while (mTable[i])
            i = (i + 1) & mTableMask;
        mTable[i] = mNodes[n];
    }
    return true;
}

// Does not detect duplicates, so the caller checks with Find first. With 64 slots, the 33rd node
// gives 66 > 64 and doubles the table.
CSimOrderNode* CSimOrderTree::NewNode(CDspModule* module, u32 depth, CSimOrderNode* parent)
{
    // At most half full, so every probe ends at a free slot.
    if ((mNodes.Count() + 1) * 2 > mTableMask + 1 && !Grow())
        return nullptr;
    auto* node = new (std::nothrow) CSimOrderNode(module, depth, parent);
    if (!node)
        return nullptr;
    if (!mNodes.AppendOne(node) || (parent && !parent->mChildren.AppendOne(node))) {
        // A node already listed must leave the list before it is deleted, or Clear would delete it
        // again.
        if (mNodes.Count() && mNodes[mNodes.Count() - 1] == node)
            mNodes.Remove(mNodes.Count() - 1, 1);
        delete node;
        return nullptr;
    }
    u32 i = HashPointer(module) & mTableMask;
    while (mTable[i])
        i = (i + 1) & mTableMask;
    mTable[i] = node;
    return node;
}

// Raising a node from 2 to 5 moves its child from 3 to 6, while a child already at 8 stops the
// descent. Each node is in at most one child list, so the walk ends.
bool CSimOrderTree::Raise(CSimOrderNode* node, u32 depth)
{
    node->mDepth = depth;
    LArrayOf<CSimOrderNode*> stack;
    if (!stack.AppendOne(node))
        return false;
    while (stack.Count()) {
        CSimOrderNode* x = stack[stack.Count() - 1];
        stack.Remove(stack.Count() - 1, 1);
        for (u32 c = 0; c < x->mChildren.Count(); c++) {
            CSimOrderNode* child = x->mChildren[c];
            if (child->mDepth >= x->mDepth + 1)
                continue;  // deep enough already, and so is its subtree
            child->mDepth = x->mDepth + 1;
            if (!stack.AppendOne(child))
                return false;
        }
    }
    return true;
}

bool CSimOrderTree::Build(CDspModule* root)
{
    Clear();
    if (!root)
        return true;
    mRoot = NewNode(root, 0, nullptr);
    if (!mRoot)
        return false;
    // The stack is the path from the root to the node being expanded: exactly the node and
    // its ancestors, each marked mExpanding.
    LArrayOf<ExpandFrame> stack;
    if (!stack.AppendOne(ExpandFrame{mRoot, 0}))
        return false;
    mRoot->mExpanding = true;
    bool ok = true;
    while (stack.Count()) {
        ExpandFrame& top = stack[stack.Count() - 1];
        CSimOrderNode* node = top.mNode;
        if (top.mNextInput >= node->mModule->InputCount()) {
            // Once off the path, the node counts as a shared source when met again, not as a loop.
            node->mExpanding = false;
            stack.Remove(stack.Count() - 1, 1);
            continue;
        }
        const CDspInPort* port = node->mModule->WiredInput(top.mNextInput++);
        CDspModule* source = port ? port->SourceModule() : nullptr;
        if (!source)
            continue;
        CSimOrderNode* found = Find(source);
        if (found && found->mExpanding)
            continue;  // the node itself or an ancestor: a feedback loop, cut here
        if (found) {
            // A source at depth 1 met again from a node at depth 3 moves to 4; its parent and
            // place in the pre-order stay.
            if (found->mDepth < node->mDepth + 1 && !Raise(found, node->mDepth + 1))
                ok = false;
            continue;
        }
        CSimOrderNode* child = NewNode(source, node->mDepth + 1, node);
        if (!child || !stack.AppendOne(ExpandFrame{child, 0})) {
            ok = false;
            continue;
        }
        child->mExpanding = true;  // expanded at once
    }
    return ok;
}

bool CSimOrderTree::CollectOrder(LArrayOf<CDspModule*>& out) const
{
    if (!mRoot)
        return true;
    // Pre-order of the scheduled nodes.
    LArrayOf<CSimOrderNode*> preorder;
    LArrayOf<CSimOrderNode*> stack;
    if (!stack.AppendOne(mRoot))
        return false;
    while (stack.Count()) {
        CSimOrderNode* x = stack[stack.Count() - 1];
        stack.Remove(stack.Count() - 1, 1);
        if (x->mModule->IsScheduled() && !preorder.AppendOne(x))
            return false;
        // Pushed in reverse so that the first child is popped first. Children of unscheduled nodes
        // are still visited.
        for (u32 c = x->mChildren.Count(); c-- > 0;) {
            if (!stack.AppendOne(x->mChildren[c]))
                return false;
        }
    }
    // By depth; equal depths keep the pre-order.
    std::stable_sort(preorder.Data(), preorder.Data() + preorder.Count(),
                     [](const CSimOrderNode* a, const CSimOrderNode* b) {
                         return a->mDepth < b->mDepth;
                     });
    const u32 base = out.Count();
    if (!out.SetCount(base + preorder.Count()))
        return false;
    for (u32 i = 0; i < preorder.Count(); i++)
        out[base + i] = preorder[i]->mModule;
    return true;
}
