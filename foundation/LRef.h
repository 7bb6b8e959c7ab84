#pragma once

// Counted sharing, first protocol: an LRefCounted object is kept alive by LRef holders and
// deleted by the release that drives its count to 0 or below.
//
// A new object has count 0; the first holder that takes it makes the count 1. Counts change
// with atomic 32-bit increments and decrements, so holders on different threads may share one
// object; a single holder is not itself safe to change from two threads at once.

#include "foundation/LTypes.h"

#include <atomic>

class LRefCounted {
public:
    LRefCounted() = default;
    LRefCounted(const LRefCounted&) = delete;
    LRefCounted& operator=(const LRefCounted&) = delete;
    virtual ~LRefCounted() = default;

    // The number of holders; for diagnostics and tests (may change at once on other threads).
    i32 RefCount() const { return mRefCount.load(std::memory_order_relaxed); }

private:
    friend class LRef;
    std::atomic<i32> mRefCount{0};
};

// Holder of one LRefCounted object or null.
class LRef {
public:
    LRef() = default;
    explicit LRef(LRefCounted* object) { Init(object); }
    LRef(const LRef& other) { InitCopy(other); }
    LRef& operator=(const LRef& other)
    {
        Assign(other.mObject);
        return *this;
    }
    ~LRef() { Assign(nullptr); }

    // Stores the object and counts it. Only for a holder that holds nothing (it would not
    // release a held object); Assign is the general form.
    void Init(LRefCounted* object)
    {
        mObject = object;
        if (object)
            object->mRefCount.fetch_add(1, std::memory_order_relaxed);
    }
    void InitOutOfLine(LRefCounted* object);
    // Init with the other holder's object.
    void InitCopy(const LRef& other) { Init(other.mObject); }

    // Counts the new object before releasing the old, so assigning the held object keeps it.
    void Assign(LRefCounted* object)
    {
        if (object)
            object->mRefCount.fetch_add(1, std::memory_order_relaxed);
        LRefCounted* old = mObject;
        mObject = object;
        if (old && old->mRefCount.fetch_sub(1, std::memory_order_acq_rel) - 1 <= 0)
            delete old;
    }
    void Release() { Assign(nullptr); }
    // Exchanges the objects of two holders; no count changes.
    void Swap(LRef& other)
    {
        LRefCounted* mine = mObject;
        mObject = other.mObject;
        other.mObject = mine;
    }

    LRefCounted* Get() const { return mObject; }
    explicit operator bool() const { return mObject != nullptr; }

private:
    LRefCounted* mObject = nullptr; // counted
};

// Typed form of LRef for holders of one class.
template <class T>
class LRefOf : public LRef {
public:
    LRefOf() = default;
    explicit LRefOf(T* object) : LRef(object) {}

    void Assign(T* object) { LRef::Assign(object); }

    T* Get() const { return static_cast<T*>(LRef::Get()); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
};
