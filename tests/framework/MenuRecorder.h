#pragma once

// A handler on a chain that the menu tests watch: it writes what it is sent into a log
// ("doc LMenuBar_Ready", "pane LMenuItem_Selected Save" with the item's text), enables the
// commands of mEnable and runs mOnReady on every menu refresh, and passes everything on but
// the choices it is told to take. Handler destruction notices and timer expiries are not
// logged.

#include "framework/LEventNames.h"
#include "framework/LMenuBar.h"

#include <functional>
#include <string>
#include <vector>

class MenuRecorder : public LHandler {
public:
    MenuRecorder(const char* name, LHandler* next, std::vector<std::string>& log)
        : LHandler(next), mName(name), mLog(log)
    {
    }

    LEvent HandleEvent(LEvent event) override
    {
        if (event.Is(LHandler_Destructing) || event.Is(LTimer_Expire))
            return LHandler::HandleEvent(event);
        std::string entry = mName + " " + event.mName;
        if (event.Is(LMenuItem_Selected) && event.mSender)
            entry += " " + std::string(static_cast<LMenuItem*>(event.mSender)->Text().CStr());
        mLog.push_back(entry);
        if (event.Is(LMenuBar_Ready) && event.mSender) {
            auto* bar = static_cast<LMenuBar*>(event.mSender);
            for (const std::string& word : mEnable)
                bar->EnableCommand(word.c_str());
            if (mOnReady)
                mOnReady(bar);
        }
        if (event.Is(LMenuItem_Selected) && mTakeChoices) {
            LEvent::Consume(event);
            return event;
        }
        return LHandler::HandleEvent(event);
    }

    // How many entries of the log are this name and event.
    int Count(const char* event) const
    {
        int n = 0;
        const std::string prefix = mName + " " + event;
        for (const std::string& entry : mLog) {
            if (entry.compare(0, prefix.size(), prefix) == 0)
                ++n;
        }
        return n;
    }

    std::string mName;
    std::vector<std::string>& mLog;
    std::vector<std::string> mEnable;
    std::function<void(LMenuBar*)> mOnReady;
    bool mTakeChoices = false;
};
