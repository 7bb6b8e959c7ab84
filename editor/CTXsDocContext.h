#pragma once

// What a set document hands to each of its windows: the set's records, the application's
// device poller and the document's entry in the preferences' document list.

struct CRecord;
class CDevStatusPoller;

struct CTXsDocContext {
    CRecord* mRoot = nullptr;             // the document's 'DSGN' root record
    CDevStatusPoller* mPoller = nullptr;  // the poller of the application (the poller link)
    CRecord* mDocRef = nullptr;           // the document's 'PRDC' record
};
