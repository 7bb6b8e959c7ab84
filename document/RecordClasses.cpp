/*
 * Runs the group registration functions one after another, so one start-up call covers them; a new
 * group needs its line here.
 */
#include "document/RecordClasses.h"

void RegisterDocumentRecordClasses()
{
    RegisterValueRecordClasses();
    RegisterProgRecordClasses();
    RegisterSetRecordClasses();
    RegisterPhysRecordClasses();
    RegisterStatRecordClass();
    RegisterDsgnRecordClass();
    RegisterPrefRecordClasses();
    RegisterFncsRecordClasses();
    RegisterPrfsRecordClass();
    RegisterParamRecordClasses();
}
