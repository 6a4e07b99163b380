// The sample game's sound synthesiser: notes of a few instruments and a
// babble of vowels mixed into a float stereo buffer, then echoed, faded and
// turned into 16-bit samples. All noise comes from seeded generators.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tool {

enum class Instrument {
  kSine,
  kTriangle,
  kSquare,
  kSaw,
  kPad,
  kBell,
  kPluck,
  kBass,
  kOrgan,
  kNoise,
  kKick,
  kSnare,
  kHat
};

// The instrument named in a description; false for an unknown name.
bool InstrumentNamed(const std::string& name, Instrument* out);

struct Note {
  double start = 0, length = 0;  // seconds
  double hz = 440, toHz = 0;     // toHz > 0: a glide from hz to toHz over the note
};

class Mix {
 public:
  Mix(int rate, double seconds);

  int rate() const { return rate_; }
  std::size_t frames() const { return left_.size(); }

  // level 0..1, pan -1 (left) .. 1 (right); `seed` feeds the noisy ones.
  void AddNote(Instrument instrument, const Note& note, double level, double pan, std::uint64_t seed);
  // `syllables` vowels from `start` on, about `pitch` Hz, rising and falling
  // as speech does.
  void AddSpeech(double start, int syllables, double pitch, double level, std::uint64_t seed);
  void Echo(double seconds, double feedback);
  void Fade(double inSeconds, double outSeconds);
  // Interleaved 16-bit stereo (or the two channels averaged when mono),
  // softly limited.
  std::vector<std::int16_t> Samples(int channels) const;

 private:
  void Add(std::size_t frame, double value, double pan);

  int rate_;
  std::vector<float> left_, right_;
};

// The pitch of a note name: C4, F#3, Bb2 (A4 is 440 Hz); false when it is not one.
bool NoteHz(const std::string& name, double* hz);

}  // namespace tool
