#pragma once

// A node of a property tree: a dictionary of texts, byte strings and child dictionaries under
// UTF-8 keys, kept by a backend (the preference store's LCFDictPrefs).
//
// A node holds a handle of its dictionary in the backend and forwards every operation to its
// backend node with that handle; a child node's backend is its parent node, so the calls walk
// up to the root, which implements them. A node whose dictionary is not in the store (a child
// looked up read-only that is missing) has a null handle: its reads answer false and its
// changes do nothing. A node without backend answers false, null or 0.
//
// A child node must be destroyed before its parent (it forwards to the parent and closes its
// handle through it). Nodes are used by one thread at a time.

#include "foundation/LStr.h"
#include "foundation/LTypes.h"

// A backend's handle of one dictionary; null for none.
using LPropHandle = void*;

// Tag of the child constructor that only looks a child up, whatever the store's mode.
struct LPropLookUp {};
inline constexpr LPropLookUp kPropLookUp{};

// The key of item index of a keyed list: the prefix followed by the index in decimal
// ("a0", "s12").
LStr IndexedKey(const char* prefix, u32 index);

class LPropNode {
public:
    // An empty node: no backend, no handle.
    LPropNode() = default;
    // The child under key of parent: created (or reused) when the parent's store is writable,
    // otherwise looked up; a missing child gives a node with a null handle.
    LPropNode(LPropNode& parent, const char* key);
    // The child under key of parent, looked up only (never created, also in a writable
    // store); a missing child gives a node with a null handle.
    LPropNode(LPropNode& parent, const char* key, LPropLookUp);
    LPropNode(const LPropNode&) = delete;
    LPropNode& operator=(const LPropNode&) = delete;
    // Closes the handle through the backend.
    virtual ~LPropNode();

    // Whether the node's dictionary is in the store.
    bool Exists() const { return mHandle != nullptr; }

    // The store's mode: true when changes are kept.
    virtual bool IsWritable();

    // The operations on this node's dictionary; without a handle they read nothing and change
    // nothing.
    void Remove(const char* key);
    // Bytes under key. With a buffer, copies min(size, length) bytes and sets size to that
    // count; with a null buffer, sets size to the length. False and size 0 when key holds no
    // bytes.
    bool GetData(const char* key, void* buffer, u32& size);
    // The text under key; false (out unchanged) when key holds no text.
    bool GetString(const char* key, LStr& out);
    // Store n bytes or a text under key, replacing what was there. A null text is "".
    void SetData(const char* key, const void* bytes, u32 n);
    void SetString(const char* key, const char* text);

    // Numbers kept as text (the C locale's forms, whatever the process locale).
    // The integers of the text under key, read one after another on the line: a "." after an
    // integer skips the rest of its word ("2.5" reads as 2), and reading stops at the first
    // word that is no integer or at maximum values. Each integer is taken modulo 2^32 and
    // sign-extended. With null values only the count is given (up to 2147483647). -1 when key
    // holds no text.
    i32 ReadInts(const char* key, i64* values, u32 maximum);
    // The numbers of the words of the text under key as strtod reads them, stopping at the
    // first word that does not start with a number or at maximum values; null values as for
    // ReadInts. -1 when key holds no text.
    i32 ReadDoubles(const char* key, f64* values, u32 maximum);
    // Stores every value in decimal followed by one blank ("3 -4 "; "" for n = 0).
    void WriteInts(const char* key, const i64* values, u32 n);
    // Stores every value as printf's "%-g" writes it, followed by one blank ("0.5 2 ").
    void WriteDoubles(const char* key, const f64* values, u32 n);
    // The first integer under key, or def when none can be read.
    i64 ReadInt(const char* key, i64 def);
    // WriteInts of one value ("7 ").
    void WriteInt(const char* key, i64 value);

protected:
    // The backend operations on the dictionary dict; a backend overrides them all (the root
    // node), the base forwards them to the backend node.
    // The child dictionary under key: reused, or made in place of what was there; only in a
    // writable store (else null). The handle is the caller's until CloseChild.
    virtual LPropHandle CreateChild(LPropHandle dict, const char* key);
    // The child dictionary under key or null; the handle is the caller's until CloseChild.
    virtual LPropHandle OpenChild(LPropHandle dict, const char* key);
    virtual void CloseChild(LPropHandle child);
    virtual void Remove(LPropHandle dict, const char* key);
    virtual bool GetData(LPropHandle dict, const char* key, void* buffer, u32& size);
    virtual bool GetString(LPropHandle dict, const char* key, LStr& out);
    virtual void SetData(LPropHandle dict, const char* key, const void* bytes, u32 n);
    virtual void SetString(LPropHandle dict, const char* key, const char* text);

    LPropNode* mBackend = nullptr;  // not owned: the parent node, or null
    LPropHandle mHandle = nullptr;  // this node's dictionary, closed through mBackend
};
