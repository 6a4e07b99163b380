// The sample game's sounds from their description (samples/sounds.txt),
// synthesised and encoded as Ogg Vorbis.
//
//   sound NAME SECONDS [mono]   an Ogg file, NAME relative to the game
//                               directory ("bgm/bgm01.ogg"), 44,100 Hz stereo
//   tempo BPM                   beats of the note lists (default 120)
//   quality Q                   the encoder's quality, -0.1 .. 1 (default 0.3)
//   track INSTRUMENT LEVEL PAN [at BEAT] NOTES... [repeat N]
//       instruments: sine triangle square saw pad bell pluck bass organ noise
//       kick snare hat; LEVEL 0..1; PAN -1..1; a note is PITCH-BEATS (C4-1,
//       Bb2-2; # begins a comment, so sharps are written
//       as flats), a chord C4+E4+G4-2, a glide A3>A5-1, a rest r-1;
//       the drums take x for a pitch (x-0.5)
//   speech SEED SYLLABLES PITCH LEVEL [at SECONDS]   a babble of vowels
//   echo SECONDS FEEDBACK       fade IN OUT (seconds)
// A NAME that does not end in ".ogg" is a movie's sound track: it is made
// only when a movie asks for it, and never written as a file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tool {

struct SampleSound {
  std::string name;
  std::vector<std::uint8_t> ogg;
};

// False with "line N: ..." in `error` on a bad description or a failed
// encoding.
bool MakeSampleSounds(const std::string& description, std::vector<SampleSound>* out, std::string* error);

// The synthesised samples of one sound block (interleaved 16-bit, 44,100 Hz),
// for the movies' sound: the block named `name` in `description`.
bool SynthesiseSampleSound(const std::string& description, const std::string& name, std::vector<std::int16_t>* pcm,
                           int* channels, std::string* error);

}  // namespace tool
