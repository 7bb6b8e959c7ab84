#pragma once

// Run loops and run-loop timers (QtCore event loops underneath).
//
// A PlatformRunLoop is the event loop of one thread: the main thread's loop (the application
// object's thread) or a loop made on a worker thread. Its timers are one-shot: armed for a
// moment, they fire once on the loop's thread, in whatever Qt event loop that thread runs at
// the time (nested loops of modal dialogs included). Any thread may arm, park or invalidate a
// timer; the callback always runs on the loop's thread. Arming requests travel to the loop
// thread as one queued event however many arrive before it is handled; the last arm or park
// before the timer is due decides. A park or re-arm also holds back a call that is already
// due but has not started (another timer's callback in the same pass may park this one).
//
// Not for the audio thread: arming may allocate (one queued event).

#include <cstdint>
#include <memory>

struct PlatformRunLoopCore;
struct PlatformRunLoopTimerCore;

class PlatformRunLoop {
public:
    // The main thread's loop, made on first use; lives for the rest of the process (not owned
    // by the caller). Null while no application object (PlatformCoreApp or the GUI
    // application) exists. Any thread.
    static PlatformRunLoop* Main();
    // A new loop on the calling thread (transfers ownership; destroy it on the same thread).
    // Null when no application object exists.
    static PlatformRunLoop* NewForCurrentThread();
    // Loop thread only. Timers still attached stay harmless: they never fire again.
    ~PlatformRunLoop();
    PlatformRunLoop(const PlatformRunLoop&) = delete;
    PlatformRunLoop& operator=(const PlatformRunLoop&) = delete;

    // True when the calling thread is the loop's thread. Any thread.
    bool IsLoopThread() const;
    // Handles events until Quit. Nests: Quit ends the innermost Run. Loop thread only.
    void Run();
    // Waits up to timeoutMs for events (a wake, a timer, anything posted to this thread) and
    // handles those that are ready, then returns; 0 handles what is ready without waiting.
    // Does not wait at all after a Wake that no RunOnce has returned for yet. Loop thread
    // only.
    void RunOnce(uint32_t timeoutMs);
    // Ends the innermost Run; when none runs, the next Run returns at once. Any thread.
    void Quit();
    // Makes a waiting RunOnce return, or, when none waits, the next RunOnce return at once
    // (a wake counts once: the RunOnce that returns after it uses it up). Any thread.
    void Wake();

private:
    explicit PlatformRunLoop(std::shared_ptr<PlatformRunLoopCore> core);
    friend class PlatformRunLoopTimer;
    std::shared_ptr<PlatformRunLoopCore> mCore;  // shared with the attached timers
};

class PlatformRunLoopTimer {
public:
    using Callback = void (*)(void* context);

    // A parked timer on no loop yet.
    PlatformRunLoopTimer(Callback callback, void* context);
    ~PlatformRunLoopTimer();  // Invalidate
    PlatformRunLoopTimer(const PlatformRunLoopTimer&) = delete;
    PlatformRunLoopTimer& operator=(const PlatformRunLoopTimer&) = delete;

    // Puts the timer on a loop; a timer armed before it is attached fires once it is. True
    // when the timer is on that loop now (also when it already was). False for a null or
    // ended loop, another loop than the first, or an invalidated timer. Any thread.
    bool Attach(PlatformRunLoop* loop);
    // Puts the timer on the main thread's loop: at once, or, while no application object
    // exists, as soon as the main loop is made. Never waits for it. False for an invalidated
    // timer or when it could not be noted. Any thread.
    bool AttachToMain();
    // Fires once, ms milliseconds from now; re-arming an armed timer only moves that moment.
    // False (and nothing armed) when the timer was invalidated or its loop has ended; an
    // unattached timer is armed and fires once it is attached. Any thread.
    bool ArmIn(uint32_t ms);
    // Not armed any more: a callback not yet started will not run, also one already due in
    // the pass that is running. Any thread.
    void Park();
    // Parks the timer for good and takes it off its loop. When called from another thread
    // than the loop's, waits for a running callback to return; from the loop thread (also
    // from the callback itself) it does not wait. Any thread.
    void Invalidate();

private:
    std::shared_ptr<PlatformRunLoopTimerCore> mCore;
};
