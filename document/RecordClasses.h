#pragma once

// Every record class of the system, in ten groups. RegisterDocumentRecordClasses registers
// them all; the program and every test that makes records call it once at start-up, before
// any document, preference or simulator object exists (calling it again does nothing). The
// classes live in function-local statics of the group functions, so the linker keeps them
// because this call references them.

#include "document/CDsgnRecord.h"
#include "document/CFncsRecords.h"
#include "document/CParamRecords.h"
#include "document/CPhysRecords.h"
#include "document/CPrefRecords.h"
#include "document/CPrfsRecord.h"
#include "document/CProgRecords.h"
#include "document/CSetRecords.h"
#include "document/CStatRecord.h"
#include "document/CValueRecords.h"

// Main thread; the (family, kind) pairs of the groups are unique.
void RegisterDocumentRecordClasses();
