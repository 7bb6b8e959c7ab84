#pragma once

// A child process started from an argument list, with its standard output read line by line
// (its standard error is the parent's). Tests and benchmarks use it to run peers such as the
// device emulator and a TFTP server. The child is sent SIGTERM when the thread that started it
// ends, so a crashed test leaves nothing running. Owner's thread only.

#include <cstdint>
#include <string>
#include <vector>

class PlatformChildProcess {
public:
    PlatformChildProcess() = default;
    ~PlatformChildProcess();  // Stop
    PlatformChildProcess(const PlatformChildProcess&) = delete;
    PlatformChildProcess& operator=(const PlatformChildProcess&) = delete;

    // Runs argv[0] (looked up in PATH) with the arguments; quiet sends its standard error to
    // /dev/null. False when it could not be started or one runs already.
    bool Start(const std::vector<std::string>& argv, bool quiet = false);
    bool IsRunning();
    // The next line of the child's standard output, without its newline; false at its end or
    // when none came within timeoutMs.
    bool ReadLine(std::string& line, uint32_t timeoutMs);
    // Asks the child to end (SIGTERM), kills it after graceMs, and collects it. Its exit
    // status, 128 + the signal number when a signal ended it, or -1 when none ran.
    int32_t Stop(uint32_t graceMs = 5000);
    // Waits until the child ends by itself; its status as for Stop.
    int32_t Wait();

private:
    int32_t mPid = -1;
    int32_t mOut = -1;  // read end of the child's standard output; owned
    std::string mPending;  // read but not yet returned
};
