#pragma once

// The root node of the preference store: the property-tree backend over LPrefDict
// dictionaries. Its handles are LPrefDict pointers, each holding one count that CloseChild
// gives back, so a child node stays usable when its dictionary is removed from the tree.
//
// In read-only mode every change is ignored and CreateChild gives null. Keys and texts that
// are not well-formed UTF-8 are never stored (the file keeps only UTF-8): such a change does
// nothing and such a key is never found. Null keys and texts are "".
// One thread at a time.

#include "foundation/LPrefDict.h"
#include "foundation/LPropNode.h"
#include "foundation/LTypes.h"

constexpr u32 kPrefsReadOnly = 0;
constexpr u32 kPrefsWritable = 1;

class LCFDictPrefs final : public LPropNode {
public:
    // The node on root (null for a store that has no tree: every lookup then fails), with
    // mode kPrefsWritable or kPrefsReadOnly (any other value is read-only). Takes a count of
    // its own of root.
    LCFDictPrefs(LPrefDict* root, u32 mode);
    // Releases the root.
    ~LCFDictPrefs() override;

    // Releases the root: the node then answers as a read-only node without tree. Children
    // still open keep their dictionaries and can still be read and closed.
    void ReleaseRoot();

    LPrefDict* Root() const { return mRoot; }

    bool IsWritable() override { return mMode == kPrefsWritable; }

    using LPropNode::GetData;
    using LPropNode::GetString;
    using LPropNode::Remove;
    using LPropNode::SetData;
    using LPropNode::SetString;

protected:
    LPropHandle CreateChild(LPropHandle dict, const char* key) override;
    LPropHandle OpenChild(LPropHandle dict, const char* key) override;
    void CloseChild(LPropHandle child) override;
    void Remove(LPropHandle dict, const char* key) override;
    bool GetData(LPropHandle dict, const char* key, void* buffer, u32& size) override;
    bool GetString(LPropHandle dict, const char* key, LStr& out) override;
    void SetData(LPropHandle dict, const char* key, const void* bytes, u32 n) override;
    void SetString(LPropHandle dict, const char* key, const char* text) override;

private:
    LPrefDict* mRoot = nullptr; // one count owned; also this node's handle
    u32 mMode = kPrefsReadOnly;
};
