/*
 * Runs one transfer on the calling thread by turning the main run loop, and times it. The
 * session's callback supplies the stream, records the result and raises the flag that ends the
 * loop.
 */
#include "BenchTftpRun.h"

#include "foundation/LByteStream.h"
#include "platform/PlatformRunLoop.h"
#include "tests/support/LoopbackAddr.h"

#include <chrono>

namespace bench {

namespace {

struct Run {
    const std::function<LByteStream*()>* mMakeStream = nullptr;
    bool mDone = false;
    bool mOk = false;

    // kTftpTransferDone only records the result. Any code besides the two named ones sets mDone,
    // so success counts only if it was recorded before the loop stopped.
    static void Callback(void* context, u32 code, CTftpSession*, CTftpTransfer* t, u32)
    {
        auto* run = static_cast<Run*>(context);
        if (code == kTftpNewTransfer)
            t->BeginTransfer((*run->mMakeStream)());
        else if (code == kTftpTransferDone)
            run->mOk = t->Result() == kTftpResultOk;
        else
            run->mDone = true;
    }
};

}  // namespace

double RunProjectTransfer(CTftpClient& client, const NetAddr& peer, bool write,
                          const std::string& file, const std::function<LByteStream*()>& makeStream)
{
    using Clock = std::chrono::steady_clock;
    Run run;
    run.mMakeStream = &makeStream;
    const auto start = Clock::now();
    CTftpSession* session = client.OpenSession(peer, write ? 1 : 0, LStr(file.c_str()), &run,
                                               Run::Callback, testsupport::LoopbackIndex());
    if (!session)
        return -1;
    session->StartRequest();
    PlatformRunLoop* loop = PlatformRunLoop::Main();
    const auto deadline = start + std::chrono::seconds(60);
    while (!run.mDone && Clock::now() < deadline)
        loop->RunOnce(50);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // The session was given the address of run, a local, so it is closed before this function
    // returns. The time was taken above and leaves closing out.
    client.CloseSession(session);
    return run.mDone && run.mOk ? seconds : -1;
}

}  // namespace bench
