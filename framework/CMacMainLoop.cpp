#include "framework/CMacMainLoop.h"

#include <algorithm>
#include <new>

#include "framework/CMacTimerPool.h"
#include "framework/LEventNames.h"
#include "framework/LMainLoopHooks.h"
#include "framework/LMenuBar.h"
#include "framework/LTimer.h"
#include "platform/PlatformRunLoop.h"

CMacMainLoop* gMainLoop = nullptr;

namespace {

constexpr u32 kModalKind = LMainLoopWindows::kModalKind;

// The integer part of v, towards zero, kept within i32 (0 for NaN).
i32 TruncToI32(f64 v)
{
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return 2147483647;
    if (v <= -2147483648.0)
        return -2147483647 - 1;
    return i32(v);
}

}  // namespace

CMacMainLoop::CMacMainLoop(LHandler* application)
    : CMainLoopBase(application),
      mRunLoop(PlatformRunLoop::Main()),
      mTimerPool(new (std::nothrow) CMacTimerPool)
{
    gMainLoop = this;
}

CMacMainLoop::~CMacMainLoop()
{
    delete mMenuBar;
    mMenuBar = nullptr;
    if (gMainLoop == this)
        gMainLoop = nullptr;
    if (mPumpRec) {
        // A record may outlive this object in the pool of a pass still running.
        mPumpRec->Park();
        mPumpRec->Release();
        mPumpRec = nullptr;
    }
    if (mTimerPool)
        mTimerPool->Release();
}

LEvent CMacMainLoop::HandleEvent(LEvent event)
{
    if (event.Is(CMainLoopBase_Quit) && event.mSender == this) {
        mQuitPending = 0;
        LEvent::Consume(event);
        return event;
    }
    return CMainLoopBase::HandleEvent(event);
}

void CMacMainLoop::BuildMenuBar(const char* tmnb)
{
    delete mMenuBar;
    mMenuBar = new (std::nothrow) LMenuBar(mNext, tmnb);
}

void CMacMainLoop::RunModalOnce()
{
    if (mWindows) {
        if (LHandler* window = mWindows->FrontWindowOfKind(kModalKind)) {
            bool begun = false;
            for (u32 i = mModalSessions.Count(); i-- > 0;) {
                if (mModalSessions[i] == window) {
                    begun = true;
                    break;
                }
            }
            // Begun only when it can be recorded, so that it can also be ended.
            if (!begun && mModalSessions.AppendOne(window))
                mWindows->BeginModalSession(window);
        }
    }
    if (mRunLoop)
        mRunLoop->RunOnce(ModalWaitMs());
}

void CMacMainLoop::Quit()
{
    if (mDelegate)
        mDelegate->Terminate();
}

void CMacMainLoop::RequestUpdate()
{
    if (mDelegate)
        mDelegate->RequestUpdate();
}

CMacAsyncSignal* CMacMainLoop::NewAsyncSignal(CMacAsyncSignal::Callback callback, void* context)
{
    auto* signal = new (std::nothrow) CMacAsyncSignal(callback, context);
    if (signal && !signal->IsValid()) {
        delete signal;
        signal = nullptr;
    }
    return signal;
}

void CMacMainLoop::RunModal(LHandler* dialog)
{
    if (mMouse && mWindows) {
        LHandler* capture = mMouse->Capture();
        LHandler* window = mWindows->FrontWindowOfKind(kModalKind);
        if (capture && window && !ChainContains(capture, capture->Next(), window->Next())) {
            mMouse->StoreCapture(nullptr);
            DispatchEvent(LEvent::Make(LMouse_Release, mMouse->MouseHandler(), capture));
        }
    }
    const bool pushed = PushModal(dialog);
    RunModalOnce();
    if (pushed)
        PopModal();
    // Timers the dialog held back may fire now; nothing else would wake the pump for them.
    RescheduleForTimers();
}

void CMacMainLoop::EndModalSession(LHandler* window)
{
    for (u32 i = mModalSessions.Count(); i-- > 0;) {
        if (mModalSessions[i] == window) {
            mModalSessions.Remove(i, 1);
            if (mWindows)
                mWindows->EndModalSession(window);
            break;
        }
    }
    // Timers held by the window may fire once it is gone; the window layer hides it after
    // this call, so a pass soon looks again.
    if (!mPumpPending.load())
        SchedulePump(kMinPumpMs);
}

void CMacMainLoop::SetCapture(LHandler* pane)
{
    if (!mMouse)
        return;
    LHandler* old = mMouse->Capture();
    if (old && old != pane) {
        mMouse->StoreCapture(nullptr);
        DispatchEvent(LEvent::Make(LMouse_Release, mMouse->MouseHandler(), old));
    }
    mMouse->StoreCapture(pane);
}

LHandler* CMacMainLoop::MenuTarget() const
{
    if (!mWindows || !mWindows->HasKeyWindow())
        return mNext;
    LHandler* window = mWindows->KeyWindow();
    if (!window)
        return nullptr;
    LHandler* frame = window->Next();
    if (!frame)
        return window;
    LHandler* target = mWindows->FrameTarget(frame);
    return target ? target : frame;
}

LHandler* CMacMainLoop::FrontModalFrame() const
{
    LHandler* window = mWindows ? mWindows->FrontWindowOfKind(kModalKind) : nullptr;
    return window ? window->Next() : nullptr;
}

void CMacMainLoop::FireDueTimers()
{
    const LTicks now = LTimer::Now();
    // Only compared by the mode rules, never followed, so handlers may end them meanwhile.
    const LHandler* top = ModalTop();
    const LHandler* front = FrontModalFrame();
    const bool active = IsActive();
    for (;;) {
        LEvent event = LTimer::NextExpiredEvent(now, top, front, active);
        if (event.IsConsumed())
            break;
        DispatchEvent(event);
    }
}

bool CMacMainLoop::SchedulePump(u32 ms)
{
    if (!mPumpRec) {
        mPumpRec = mTimerPool ? mTimerPool->AcquireRec() : nullptr;
        if (!mPumpRec)
            return false;
    }
    PlatformRunLoopTimer* timer = mPumpRec->Timer(PumpCallback, this);
    if (!timer || !timer->ArmIn(ms))
        return false;
    mPumpDelayMs = ms;
    return true;
}

void CMacMainLoop::RescheduleForTimers()
{
    if (mPumpPending.load())
        return;
    ArmPump(MsUntilNextTimer());
}

void CMacMainLoop::ArmPump(u32 msUntilNext)
{
    // Pending only while the pump really is armed, or nothing would arm it again.
    const bool atOnce = msUntilNext == 0;
    const bool armed = SchedulePump(std::max(msUntilNext, kMinPumpMs));
    mPumpPending.store(atOnce && armed);
}

void CMacMainLoop::CursorPoll()
{
    if (mWindows && mWindows->IsDragOverView())
        return;
    LHandler* mouse = mMouse ? mMouse->MouseHandler() : nullptr;
    if (LHandler* capture = mMouse ? mMouse->Capture() : nullptr) {
        DispatchEvent(LEvent::Make(LMouse_Cursor, mouse, capture));
        return;
    }
    if (mWindows) {
        LHandler* window = mWindows->FrontWindowOfKind(kModalKind);
        if (!window && mMouse) {
            i32 x = 0;
            i32 y = 0;
            mMouse->GetLocation(&x, &y);
            window = mWindows->WindowUnderPoint(x, y);
        }
        if (window) {
            // Panels and modal windows always answer; an ordinary window only when it is the
            // front-most of its kind.
            const u32 kind = mWindows->WindowKind(window);
            if (kind >= 2 || mWindows->FrontWindowOfKind(kind) == window) {
                DispatchEvent(LEvent::Make(LWindow_Cursor, window, window->Next()));
                return;
            }
        }
        mWindows->MouseLeave();
    }
    DispatchEvent(LEvent::Make(LMouse_Cursor, mouse, this));
}

void CMacMainLoop::OnScrollWheel(LHandler* window, i32 x, i32 y, u32 modifiers, f64 dx, f64 dy,
                                 bool precise)
{
    if (!precise) {
        dx *= kWheelLinePixels;
        dy *= kWheelLinePixels;
    }
    if (mWheelDx == 0 && mWheelDy == 0) {
        mWheelWindow = window;
        mWheelX = x;
        mWheelY = y;
        mWheelModifiers = modifiers;
    }
    mWheelDx = TruncToI32(f64(mWheelDx) + dx);
    mWheelDy = TruncToI32(f64(mWheelDy) + dy);
    // Only the first event of a delivery arms the pump: re-arming on every event would put
    // the delivery (and every timer) off for as long as events come faster than 10 ms apart.
    if (!mPumpPending.exchange(true) && !SchedulePump(kMinPumpMs))
        mPumpPending.store(false);
}

void CMacMainLoop::SetActive(bool active)
{
    const u8 value = active ? 1 : 0;
    if (mActive == value)
        return;
    mActive = value;
    // Timers held while the application was inactive may fire now.
    RescheduleForTimers();
}

u32 CMacMainLoop::ModalWaitMs() const
{
    return std::clamp(MsUntilNextTimer(), kMinModalWaitMs, kMaxModalWaitMs);
}

void CMacMainLoop::PumpCallback(void* self)
{
    static_cast<CMacMainLoop*>(self)->Pump();
}

void CMacMainLoop::Pump()
{
    // Detached for the pass, so that a schedule made during it arms a fresh record; this one
    // goes back to the pool at the end.
    CMacTimerRec* firing = mPumpRec;
    mPumpRec = nullptr;

    DeliverWheel();

    mPumpPending.store(false);
    FireDueTimers();
    mPumpPending.store(false);

    // Wheel movement that came in during the pass (in a nested loop) is not left waiting.
    ArmPump(mWheelDx != 0 || mWheelDy != 0 ? 0 : MsUntilNextTimer());

    if (mWindows && mMouse) {
        i32 x = 0;
        i32 y = 0;
        if (mWindows->MouseLocation(&x, &y)) {
            mMouse->SetLocation(x, y);
            CursorPoll();
        }
    }
    if (firing)
        firing->Release();
}

void CMacMainLoop::DeliverWheel()
{
    if (mWheelDx == 0 && mWheelDy == 0)
        return;
    LHandler* window = mWheelWindow;
    const i32 dx = mWheelDx;
    const i32 dy = mWheelDy;
    // Cleared before the delivery, so that events arriving during it start a new one.
    mWheelWindow = nullptr;
    mWheelDx = 0;
    mWheelDy = 0;
    if (!window || !mWindows || !mMouse || !mWindows->IsWindow(window))
        return;
    mMouse->SetWheel(mWheelX, mWheelY, dx, dy, mWheelModifiers);
    DispatchEvent(LEvent::Make(LWindow_Wheel, window, window->Next()));
}

u32 CMacMainLoop::MsUntilNextTimer() const
{
    return LTimer::MsUntilNext(ModalTop(), FrontModalFrame(), IsActive());
}
