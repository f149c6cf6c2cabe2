#pragma once
// MIDI pieces played through a software synthesizer with a General MIDI sound
// font into the audio output; the media control interface's sequencer uses
// them. Not seen above platform/.
#include <cstdint>
#include <vector>

#include "platform/platform.h"

namespace platform {

struct MidiPiece;

// True when the synthesizer runs: a sound font was found and loaded and the
// audio output is open. Tried once; later calls answer the same.
bool MidiSequencerAvailable();

// A piece from a standard MIDI file's bytes, at its start and not playing;
// null when the bytes are not a MIDI file or there is no synthesizer.
MidiPiece* OpenMidiPiece(const std::vector<uint8_t>& file);
// Stops the piece and frees it.
void CloseMidiPiece(MidiPiece* piece);
// Plays on from the piece's position. When it plays to its end by itself and
// notifyWindow is set, MM_MCINOTIFY (MCI_NOTIFY_SUCCESSFUL, device) is posted
// to that window; stopping or closing it never notifies.
void PlayMidiPiece(MidiPiece* piece, HWND notifyWindow, LPARAM device);
// Stops playing where the piece is, silencing what sounds.
void StopMidiPiece(MidiPiece* piece);
// Back to the start, not playing.
void RewindMidiPiece(MidiPiece* piece);

}  // namespace platform
