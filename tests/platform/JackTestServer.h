#pragma once

// A JACK server of a test's own, with the dummy driver (real time without sound hardware).
// It gets a name of its own, "<prefix>-<pid>", made the process's default server, so parallel
// runs and a user's server are not disturbed; clients never start a server by themselves. The
// server is killed and collected when the object goes, and dies with the thread that started it
// in every other case, so start it from the main thread (a suite's SetUpTestSuite).

#include <RtMidi.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

class JackTestServer {
public:
    // period: frames per period of the dummy driver; 0 for the driver's default (1024).
    explicit JackTestServer(const char* prefix, unsigned period = 0)
        : mName(std::string(prefix) + "-" + std::to_string(getpid())),
          mPeriod(period ? std::to_string(period) : std::string("1024"))
    {
        const char* tmp = std::getenv("TMPDIR");
        mLog = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + mName + ".log";
    }
    ~JackTestServer()
    {
        Stop();
        std::remove(mLog.c_str());
    }
    JackTestServer(const JackTestServer&) = delete;
    JackTestServer& operator=(const JackTestServer&) = delete;

    const std::string& Name() const { return mName; }
    // What the server has written so far (its standard output and error).
    std::string LogText() const { return ReadText(mLog); }

    // Starts the server and waits until a client reaches it. "" then, else why the tests that
    // need it are skipped (with what the server said).
    std::string Start()
    {
        const std::string jackd = FindInPath("jackd");
        if (jackd.empty())
            return "jackd is not installed (Debian package jackd2)";
        setenv("JACK_DEFAULT_SERVER", mName.c_str(), 1);
        setenv("JACK_NO_START_SERVER", "1", 1);
        setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);

        const pid_t parent = getpid();
        const pid_t child = fork();
        if (child < 0)
            return std::string("fork failed: ") + std::strerror(errno);
        if (child == 0) {
            // Only async-signal-safe calls from here: the parent may have other threads.
            // The server must not outlive the test, however the test ends.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent)
                _exit(127);
            const int log = open(mLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (log >= 0) {
                dup2(log, 1);
                dup2(log, 2);
                close(log);
            }
            // A long client timeout: on a loaded machine the server must not give up on a
            // client (the test's, or RtAudio's and RtMidi's short-lived ones) that answers late.
            execl(jackd.c_str(), "jackd", "-n", mName.c_str(), "--no-realtime", "-t", "10000",
                  "-d", "dummy", "-r", "44100", "-p", mPeriod.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        mPid = child;

        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        for (;;) {
            int status = 0;
            if (waitpid(mPid, &status, WNOHANG) == mPid) {
                mPid = -1;
                return "jackd ended at start: " + ReadText(mLog);
            }
            if (ServerAnswers())
                return "";
            if (std::chrono::steady_clock::now() > end) {
                Stop();
                return "jackd did not answer within 15 s: " + ReadText(mLog);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }

    // Asks the server to end (SIGTERM), kills it after 5 s, and collects it.
    void Stop()
    {
        if (mPid <= 0)
            return;
        kill(mPid, SIGTERM);
        for (int i = 0; i < 500; i++) {
            if (waitpid(mPid, nullptr, WNOHANG) == mPid) {
                mPid = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill(mPid, SIGKILL);
        waitpid(mPid, nullptr, 0);
        mPid = -1;
    }

private:
    // True when a JACK client can reach the server named by JACK_DEFAULT_SERVER. Asks through
    // RtMidi directly, so that the code under test is not what decides whether it is tested
    // (and an input: an RtMidiOut that finds no server leaks its buffers).
    static bool ServerAnswers()
    {
        struct Seen {
            bool complaint = false;
            static void On(RtMidiError::Type, const std::string&, void* self)
            {
                static_cast<Seen*>(self)->complaint = true;
            }
        } seen;
        try {
            RtMidiIn probe(RtMidi::UNIX_JACK, "tavrix-probe");
            probe.setErrorCallback(&Seen::On, &seen);
            probe.getPortCount();
        } catch (...) {
            return false;
        }
        return !seen.complaint;
    }

    static std::string FindInPath(const char* program)
    {
        const char* path = std::getenv("PATH");
        std::string dirs = path ? path : "/usr/bin:/bin";
        size_t start = 0;
        while (start <= dirs.size()) {
            size_t end = dirs.find(':', start);
            if (end == std::string::npos)
                end = dirs.size();
            const std::string candidate = dirs.substr(start, end - start) + "/" + program;
            if (end > start && access(candidate.c_str(), X_OK) == 0)
                return candidate;
            start = end + 1;
        }
        return "";
    }

    static std::string ReadText(const std::string& path)
    {
        std::string text;
        if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
            char buf[1024];
            size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
                text.append(buf, n);
            std::fclose(f);
        }
        return text;
    }

    std::string mName;
    std::string mPeriod;  // the dummy driver's -p
    std::string mLog;
    pid_t mPid = -1;  // the server while it runs
};
