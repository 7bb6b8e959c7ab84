#pragma once

// Resource requests and resource sources.
//
// A request (LStrListRes, LTextRes, LResBlob ...) knows how to take the bytes of one resource:
// its Load runs while the source's file is the current resource file and reads it with
// GetResourceHandle (framework/LResFiles.h). A source answers a request: LResFile from one
// resource file, LResChain by asking its sources in turn. Main thread only.

#include "foundation/LTypes.h"

#include <concepts>

// A resource is found by its name when one is given, else by its number.
struct LResId {
    explicit LResId(const char* name) : mName(name) {}
    // Any integer, so that LResId(0) is the number 0 and not a null name.
    template <std::integral N>
    explicit LResId(N number) : mNumber(u32(number))
    {
    }
    LResId(u32 number, const char* name) : mNumber(number), mName(name) {}

    u32 mNumber = 0;
    const char* mName = nullptr; // not owned; null: find by number
};

class LResRequest {
public:
    LResRequest() = default;
    LResRequest(const LResRequest&) = delete;
    LResRequest& operator=(const LResRequest&) = delete;
    virtual ~LResRequest() = default;

    // Takes the resource from the current resource file, whose reference number is refNum.
    // True when the resource was found and taken.
    virtual bool Load(i32 refNum, const LResId& id) = 0;
};

// The language every resource file of the system answers.
constexpr u32 kResLanguageUS = FourCC("US  ");

class LResSource {
public:
    LResSource() = default;
    LResSource(const LResSource&) = delete;
    LResSource& operator=(const LResSource&) = delete;
    virtual ~LResSource() = default;

    // True when the request was answered.
    virtual bool Load(LResRequest& request, const LResId& id) = 0;
    // A four-character language code.
    virtual u32 GetLanguage() = 0;
};

// Asks source, or the global chain (gResChain) when source is null, to load the request.
// False when nothing answered, or there is neither a source nor a chain.
bool LoadResourceRequest(LResRequest& request, const LResId& id, LResSource* source = nullptr);
