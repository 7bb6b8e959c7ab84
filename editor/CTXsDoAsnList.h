#pragma once

// The digital output assignments: a row for every function switch, output jack and switch,
// with the base cell only. Main thread only.

#include "editor/CTXsAsnList.h"

class CTXsDoAsnCell : public CTXsAsnCell {
public:
    explicit CTXsDoAsnCell(LPane* list);
};

class CTXsDoAsnList : public CTXsAsnList {
public:
    CTXsDoAsnList(LPane* owner, const CTXsDocContext* context);

    const char* ParamsKey() const override { return "do"; }
    bool AcceptsPartType(u32 type) const override;
    LListCell* NewCell() override;
};
