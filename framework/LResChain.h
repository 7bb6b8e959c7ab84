#pragma once

// The chain of resource sources that answers the program's requests: the source added last is
// asked first. Start-up adds the framework's file and then the application's, so the
// application's resources come first. The chain does not own its sources. Main thread only.

#include "framework/LResSource.h"

#include "foundation/LArray.h"

class LResChain final : public LResSource {
public:
    LResChain() = default;
    ~LResChain() override = default; // the sources stay

    // Appends a source (not owned); null is ignored.
    void AddSource(LResSource* source);

    // Asks the sources from the last added to the first; true at the first that answers.
    bool Load(LResRequest& request, const LResId& id) override;
    // The first language other than kResLanguageUS, last added first; else kResLanguageUS.
    u32 GetLanguage() override;

    u32 Count() const { return mSources.Count(); }

private:
    LArrayOf<LResSource*> mSources; // not owned, in the order added
};

// The program's chain (not owned here): made and removed by start-up and shut-down; null
// before and after.
extern LResChain* gResChain;
