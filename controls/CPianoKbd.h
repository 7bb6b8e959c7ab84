#pragma once

// The on-screen keyboard: a row of piano keys filling the pane's width, centred on middle C
// (note 60). A press on a key plays its note, sliding across keys stops the old note and plays
// the new one, the release stops it; at most one note sounds. Notes go to the next handler as
// "CPianoKbd_CEv_On" and "CPianoKbd_CEv_Off", each sent by a CEv made for the event that
// carries the note number (the receiver reads it from the event's sender).
//
// Geometry (pane rectangle {l, t, r, b}, divisions truncating): white keys are 13 pixels
// wide, n = min((r - l - 1) / 13, 75) of them from l; black keys, 9 pixels wide over the upper
// half, lie on the inner boundaries k (1 to n - 1) whose k mod 7 is 1, 2, 4, 5 or 6. The notes
// run from octave shift n / 14 below middle C's octave, one octave higher when the top key
// would pass note 127, so every key plays a note from 0 to 127. The white keys show the
// background behind the pane.
//
// Idle (Note() is kNoNote) until a press on a key, sounding while the button is held. Main
// thread only.

#include "foundation/LTypes.h"
#include "framework/CLRect.h"
#include "framework/LPane.h"

class LPort;

class CPianoKbd : public LPane {
public:
    // The sender of the note events; made on the stack for each event, no next handler.
    class CEv : public LHandler {
    public:
        explicit CEv(u8 note) : LHandler(nullptr), mNote(note) {}
        u8 mNote;  // MIDI note number
    };

    static constexpr u8 kNoNote = 255;
    static constexpr i32 kWhiteKeyWidth = 13;
    static constexpr i32 kMaxWhiteKeys = 75;
    static constexpr i32 kOctaveWidth = 7 * kWhiteKeyWidth;

    // parent (not owned) is next handler and container.
    explicit CPianoKbd(LPane* parent);

    // A press on a key plays it and asks for the mouse capture; moves and the release from
    // the mouse change or stop the note; all else as LPane.
    LEvent HandleEvent(LEvent event) override;
    // A one-pixel black ring around the keys, the inner key boundaries and the black keys.
    void Draw(LPort& port) override;

    // The number of white keys of the pane's width.
    i32 WhiteKeyCount() const;
    // Octaves the lowest key lies below middle C's.
    i32 OctaveShift() const;
    // The note at a point of the pane's coordinates; kNoNote beside the keys.
    u8 NoteAt(const CLPoint& point) const;
    // White key i (0 to n - 1); empty for another index.
    CLRect WhiteKeyRect(i32 index) const;
    // The black key on the boundary before white key k; empty where there is none.
    CLRect BlackKeyRect(i32 boundary) const;
    // The sounding note; kNoNote while none.
    u8 Note() const { return mNote; }

private:
    // The note of a key of the octave at semitone.
    u8 NoteOf(i32 octave, i32 semitone) const;
    void Send(const char* name, u8 note);
    // A new note under the mouse: the old one stops, a real new one plays.
    void MoveTo(u8 note);

    u8 mNote = kNoNote;
};
