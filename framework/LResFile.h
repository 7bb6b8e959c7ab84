#pragma once

// The resource source of one open resource file (framework/LResFiles.h). Loading makes the
// file current for the request and then makes the file current again that was current
// before. Main thread only.

#include "framework/LResSource.h"

class LResFile final : public LResSource {
public:
    explicit LResFile(i32 refNum) : mRefNum(refNum) {}

    bool Load(LResRequest& request, const LResId& id) override;
    // kResLanguageUS.
    u32 GetLanguage() override;

    i32 RefNum() const { return mRefNum; }

private:
    i32 mRefNum; // the file's reference number; the file is opened and closed by its owner
};
