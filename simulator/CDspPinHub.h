#pragma once

// Device pin routing for modules: modules register for the digital or analogue input pin of an
// IO assignment and are called when the PHYS record reports a change of it, or when a program
// value for their part arrives; they write digital output pins and the virtual pins that
// voltage dividers drive.
//
// Lists: a general digital and a general analogue list for registrations without a pin, and
// three keyed lists (digital pins of IO types 1 and 2, analogue pins of IO type 1, virtual pins
// of IO types 3 and 4), each entry keyed by unit x 256 + pin, sorted by key, and deleted when
// its last listener goes. A module is registered at most once per list family: adding it
// again moves it, removing it takes it out of the general list too.
//
// Main thread only, without the engine mutex; callbacks may add and remove listeners (their
// own and others') while they are called.

#include "document/IoAssign.h"
#include "foundation/LArray.h"
#include "foundation/LListenerList.h"
#include "foundation/LTypes.h"
#include "simulator/Forward.h"

struct CRecord;
struct CRecordChange;

// What pin and program callbacks receive.
struct CDspPinMsg {
    enum : u32 { kPinUpdate = 0, kProgramValue = 2 };

    u32 mKind = kPinUpdate;
    u32 mState = 0;      // digital: the pin's state (0 off, 1 on); program: value != 0
    f32 mValue1 = 0.0f;  // analogue: the pin's first value; program: the value's 32 bits
    f32 mValue2 = 0.0f;  // analogue: the second value (0 when missing); program: the value's bits
};

// A pin or program callback; module is the one registered.
using CDspPinFn = void (*)(CDspModule* module, const CDspPinMsg& msg);

class CDspPinHub {
public:
    // phys: the PHYS record, root of its holder (not owned; outlives the hub). Registers
    // OnRecordChange with the holder.
    explicit CDspPinHub(CRecord* phys);
    ~CDspPinHub();  // removes the holder listener
    CDspPinHub(const CDspPinHub&) = delete;
    CDspPinHub& operator=(const CDspPinHub&) = delete;

    // Digital inputs: IO type 1 or 2 under the pin's key, 3 or 4 as a virtual pin, any other
    // type in the general digital list.
    void AddInputListener(CDspModule* module, CDspPinFn fn, const IoAssign& assign);
    void RemoveInputListener(CDspModule* module, CDspPinFn fn);
    // Analogue inputs: IO type 1 under the pin's key, any other type in the general list.
    void AddAnalogListener(CDspModule* module, CDspPinFn fn, const IoAssign& assign);
    void RemoveAnalogListener(CDspModule* module, CDspPinFn fn);

    // IO type 1: digital output pin of the PHYS record := value; other types are ignored.
    void WriteOutputPin(const IoAssign& assign, u8 value);
    // When a module listens to the virtual pin: stores value and calls its listeners with a
    // pin update of that state.
    void SetVirtualPin(u32 unit, u32 pin, u32 value);
    // Types 3, 4: the virtual pin's stored value != 0 (0 without an entry); types 1, 2: the
    // PHYS digital input state != 0 (0 beyond the record); other types 0.
    u8 ReadInputPin(const IoAssign& assign);

    // A program value (YTVX PRPR {ptid, valu}) as {kProgramValue, valu != 0, valu, valu} to the
    // listeners of that part id, in the order: general digital, digital pins, virtual pins,
    // general analogue, analogue pins.
    void ApplyProgramValue(const CRecord* prpr);
    // Every analogue pin entry whose unit and pin exist in the PHYS record gets its two values.
    void SendAnalogValues();

    // The PHYS holder's listener (context: the hub).
    static void OnRecordChange(void* self, CRecordChange* change);

private:
    struct Keyed;
    using KeyedList = LArrayOf<Keyed*>;  // owned entries, sorted by key

    static u32 Lower(const KeyedList& list, u32 key);
    static Keyed* Find(const KeyedList& list, u32 key);
    static bool AddKeyed(KeyedList& list, u32 key, const LListener& entry);
    static void RemoveKeyed(KeyedList& list, const LListener& entry);
    static void DeleteAll(KeyedList& list);
    // Calls the listeners of every entry (all: every key; else only key) with msg; only those
    // whose module has partId when partId is not 0. Safe against removals during the calls.
    static void CallKeyed(KeyedList& list, const CDspPinMsg& msg, u32 partId);
    static void CallList(LListenerList* list, const CDspPinMsg& msg, u32 partId);
    static void CallKey(KeyedList& list, u32 key, const CDspPinMsg& msg);

    void OnChange(const CRecordChange* change);

    CRecord* mPhys;  // not owned
    LListenerList mGeneralDigital;
    LListenerList mGeneralAnalog;
    KeyedList mDigitalPins;
    KeyedList mAnalogPins;
    KeyedList mVirtualPins;
};
