/*
 * Mixes synthesised notes and babbled speech, one sample at a time, into two float channels and
 * turns them into 16-bit samples. Each voice computes a mono value per frame and passes it through
 * Mix::Add, which pans it, adds it to what is there and drops frames past the fixed end. Echo and
 * Fade rework the buffer in place, so they affect only what was mixed before them; Samples reads
 * it without changing it. Random draws come from a generator seeded for each call, so equal calls
 * in equal order give equal sound.
 */
#include "tools/lib/sample_synth.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

#include "tools/lib/sample_canvas.h"

namespace tool {
namespace {

constexpr double kTau = 2 * std::numbers::pi;

// The release is extra time after the note's length, so a note sounds for length + release. With a
// sustain of 0 the sound has died by attack + decay, however long the note is held.
struct Envelope {
  double attack, decay, sustain, release;  // seconds, seconds, level, seconds
};

Envelope EnvelopeOf(Instrument i) {
  switch (i) {
    case Instrument::kPad: return {0.35, 0.4, 0.8, 0.9};
    case Instrument::kBell: return {0.002, 1.6, 0.0, 0.6};
    // The plucked string loses its energy in its own delay line, so the envelope holds it at full
    // level and only cuts it off.
    case Instrument::kPluck: return {0.002, 0.1, 1.0, 0.05};
    case Instrument::kBass: return {0.005, 0.3, 0.6, 0.08};
    case Instrument::kOrgan: return {0.02, 0.1, 0.9, 0.1};
    case Instrument::kKick: return {0.001, 0.25, 0.0, 0.02};
    case Instrument::kSnare: return {0.001, 0.18, 0.0, 0.02};
    case Instrument::kHat: return {0.001, 0.05, 0.0, 0.01};
    case Instrument::kNoise: return {0.05, 0.2, 0.7, 0.3};
    default: return {0.01, 0.15, 0.7, 0.12};
  }
}

// The release falls from the level reached at the note's end, so a note cut off during its attack
// does not jump. A pad (attack 0.35, release 0.9) of 0.175 s reaches 0.5 and is at 0.25 after
// another 0.45 s.
double EnvelopeAt(const Envelope& e, double t, double length) {
  auto held = [&](double at) {
    if (at < e.attack) return at / e.attack;
    if (at < e.attack + e.decay) return 1 - (1 - e.sustain) * (at - e.attack) / e.decay;
    return e.sustain;
  };
  if (t < length) return held(t);
  const double r = t - length;
  return r < e.release ? held(length) * (1 - r / e.release) : 0;
}

// Band-limited sums of harmonics: 1/k for a saw, odd k for a square. The
// sines of the multiples come from the recurrence sin((k+1)x) = 2 cos x
// sin kx - sin((k-1)x), two library calls a sample.
double Harmonics(double phase, double hz, int rate, bool oddOnly) {
  // Only multiples up to half the sample rate are summed, as higher ones would fold back as false
  // tones. At 44,100 Hz a 3,000 Hz note gets 7 harmonics, while a 440 Hz note could have 50 and is
  // capped at 16.
  const int most = std::min(16, static_cast<int>(rate / 2 / std::max(hz, 1.0)));
  const double x = kTau * phase, twiceCos = 2 * std::cos(x);
  double previous = 0, current = std::sin(x), v = 0;
  for (int k = 1; k <= most; ++k) {
    if (!oddOnly || k % 2) v += current / k;
    const double next = twiceCos * current - previous;
    previous = current;
    current = next;
  }
  // The full saw series peaks near pi/2 and the square near pi/4, so different factors bring the
  // two closer in level.
  return v * (oddOnly ? 0.9 : 0.6);
}

// A two-pole band-pass (the cookbook's constant-peak form).
class BandPass {
 public:
  // The coefficients are divided by a0 once here, so Step needs no division. A higher q gives a
  // narrower band.
  BandPass(double hz, double q, int rate) {
    const double w = kTau * hz / rate, alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
    b0_ = alpha / a0;
    b2_ = -alpha / a0;
    a1_ = -2 * std::cos(w) / a0;
    a2_ = (1 - alpha) / a0;
  }
  double Step(double x) {
    const double y = b0_ * x + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    // The older values must move first, or both delays would hold the same sample.
    x2_ = x1_, x1_ = x, y2_ = y1_, y1_ = y;
    return y;
  }

 private:
  double b0_, b2_, a1_, a2_;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

}  // namespace

bool InstrumentNamed(const std::string& name, Instrument* out) {
  static const std::map<std::string, Instrument> names{
      {"sine", Instrument::kSine},   {"triangle", Instrument::kTriangle}, {"square", Instrument::kSquare},
      {"saw", Instrument::kSaw},     {"pad", Instrument::kPad},           {"bell", Instrument::kBell},
      {"pluck", Instrument::kPluck}, {"bass", Instrument::kBass},         {"organ", Instrument::kOrgan},
      {"noise", Instrument::kNoise}, {"kick", Instrument::kKick},         {"snare", Instrument::kSnare},
      {"hat", Instrument::kHat}};
  auto it = names.find(name);
  if (it == names.end()) return false;
  *out = it->second;
  return true;
}

// Accepts a capital letter, at most one accidental and exactly one octave digit. Bb2 gives
// semitone 11 - 1 = 10 and midi 3 * 12 + 10 = 46, about 116.5 Hz. The octave belongs to the
// letter, so Cb4 is 59, the same pitch as B3.
bool NoteHz(const std::string& name, double* hz) {
  static const int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
  if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return false;
  int semitone = kSemitone[name[0] - 'A'];
  std::size_t i = 1;
  if (name[i] == '#')
    ++semitone, ++i;
  else if (name[i] == 'b')
    --semitone, ++i;
  if (i + 1 != name.size() || name[i] < '0' || name[i] > '8') return false;
  const int midi = (name[i] - '0' + 1) * 12 + semitone;
  *hz = 440 * std::pow(2.0, (midi - 69) / 12.0);
  return true;
}

// right_ takes its size from left_, which works because left_ is declared first. A negative
// duration gives an empty mix.
Mix::Mix(int rate, double seconds)
    : rate_(rate), left_(static_cast<std::size_t>(std::max(0.0, seconds) * rate)), right_(left_.size()) {}

void Mix::Add(std::size_t frame, double value, double pan) {
  if (frame >= left_.size()) return;
  // Equal-power panning: the squares of the two gains always sum to 2. The centre gives 1 on both
  // sides, hard left about 1.41 and 0.
  const double angle = (std::clamp(pan, -1.0, 1.0) + 1) * std::numbers::pi / 4;
  left_[frame] += static_cast<float>(value * std::cos(angle) * std::numbers::sqrt2);
  right_[frame] += static_cast<float>(value * std::sin(angle) * std::numbers::sqrt2);
}

void Mix::AddNote(Instrument instrument, const Note& note, double level, double pan, std::uint64_t seed) {
  const Envelope env = EnvelopeOf(instrument);
  const std::size_t first = static_cast<std::size_t>(note.start * rate_);
  const std::size_t count = static_cast<std::size_t>((note.length + env.release) * rate_);
  SampleRandom noise(seed);
  // The plucked string: a delay line of one period filled with noise,
  // averaged as it goes round.
  std::vector<double> string;
  if (instrument == Instrument::kPluck) {
    // One period is rate / hz samples, 100 for 440 Hz at 44,100, and this length alone sets the
    // pitch, so a glide does not bend a pluck. At least two cells are needed to average
    // neighbours.
    string.resize(std::max<std::size_t>(2, static_cast<std::size_t>(rate_ / note.hz)));
    for (double& s : string) s = noise.Unit() * 2 - 1;
  }
  double phase = 0, low = 0;
  for (std::size_t n = 0; n < count; ++n) {
    const double t = static_cast<double>(n) / rate_;
    // A glide moves by equal ratios in equal times: from 220 to 880 Hz it passes 440 halfway. The
    // min holds the final pitch through the release.
    const double hz = note.toHz > 0 ? note.hz * std::pow(note.toHz / note.hz, std::min(1.0, t / note.length)) : note.hz;
    // Phase is accumulated in cycles rather than computed as hz * t, so a changing pitch causes no
    // jump.
    phase += hz / rate_;
    phase -= std::floor(phase);
    double v = 0;
    switch (instrument) {
      case Instrument::kSine: v = std::sin(kTau * phase); break;
      case Instrument::kTriangle: v = 2 * std::abs(2 * (phase - std::floor(phase + 0.5))) - 1; break;
      case Instrument::kSquare: v = Harmonics(phase, hz, rate_, true); break;
      case Instrument::kSaw: v = Harmonics(phase, hz, rate_, false); break;
      case Instrument::kPad:
        v = (Harmonics(phase, hz, rate_, false) + Harmonics(std::fmod(phase * 1.004, 1.0), hz, rate_, false) +
             std::sin(kTau * phase * 0.5)) /
            3;
        break;
      // The modulation depth starts at 2.5 and decays, so a bright strike settles toward a plain
      // sine; after one second it is about 0.12.
      case Instrument::kBell: v = std::sin(kTau * phase + 2.5 * std::exp(-3 * t) * std::sin(kTau * 3.5 * phase)); break;
      case Instrument::kPluck: {
        // Each cell is read, then replaced by the average of itself and its neighbour for the next
        // round. High partials fade fastest, and 0.498 instead of 0.5 makes the low ones fade too.
        const std::size_t i = n % string.size(), j = (n + 1) % string.size();
        v = string[i];
        string[i] = 0.498 * (string[i] + string[j]);
        break;
      }
      case Instrument::kBass:
        v = 0.8 * std::sin(kTau * phase) + 0.3 * std::sin(kTau * 2 * phase) * std::exp(-8 * t);
        break;
      case Instrument::kOrgan:
        v = 0.6 * std::sin(kTau * phase) + 0.3 * std::sin(kTau * 2 * phase) + 0.15 * std::sin(kTau * 3 * phase) +
            0.1 * std::sin(kTau * 4 * phase);
        break;
      case Instrument::kNoise: {
        // Noise low-passed at about the note's pitch.
        const double k = std::min(1.0, kTau * hz / rate_);
        low += k * (noise.Unit() * 2 - 1 - low);
        v = low * 2;
        break;
      }
      // The pitch drops from about 107 Hz to 50 Hz as the exponential dies away; the note's own hz
      // is not used.
      case Instrument::kKick: v = std::sin(kTau * 50 * t + 12 * (1 - std::exp(-t * 30))); break;
      case Instrument::kSnare: v = 0.6 * (noise.Unit() * 2 - 1) + 0.4 * std::sin(kTau * 185 * t); break;
      case Instrument::kHat: {
        const double white = noise.Unit() * 2 - 1;
        // Here low holds the previous white sample, and the difference of neighbours keeps mainly
        // the high frequencies.
        v = white - low;
        low = white;
        v *= 0.5;
        break;
      }
    }
    Add(first + n, v * level * EnvelopeAt(env, t, note.length), pan);
  }
}

void Mix::AddSpeech(double start, int syllables, double pitch, double level, std::uint64_t seed) {
  // Formants (Hz) of the five vowels a i u e o.
  static const double kFormants[5][2] = {{800, 1200}, {300, 2300}, {350, 1250}, {500, 1900}, {500, 850}};
  SampleRandom random(seed);
  double at = start, phase = 0;
  for (int s = 0; s < syllables; ++s) {
    // The draws share one generator, so adding or reordering one changes every syllable after it.
    const int vowel = random.Below(5);
    const double length = 0.11 + random.Unit() * 0.09;
    const bool consonant = random.Below(3) != 0;
    // The phrase rises a little, then falls toward its end.
    const double contour = 1 + 0.12 * std::sin(std::numbers::pi * (s + 0.5) / syllables) - 0.1 * s / syllables;
    // The filters start afresh for each syllable, while phase carries on through all of them.
    BandPass f1(kFormants[vowel][0], 6, rate_), f2(kFormants[vowel][1], 9, rate_);
    BandPass hiss(3500 + random.Below(2500), 2, rate_);
    const std::size_t first = static_cast<std::size_t>(at * rate_), count = static_cast<std::size_t>(length * rate_);
    for (std::size_t n = 0; n < count; ++n) {
      const double t = static_cast<double>(n) / rate_;
      const double hz = pitch * contour * (1 + 0.02 * std::sin(kTau * 5.5 * (at + t)));
      phase += hz / rate_;
      phase -= std::floor(phase);
      const double pulse = Harmonics(phase, hz, rate_, false);
      double v = 0.9 * f1.Step(pulse) + 0.5 * f2.Step(pulse);
      // Over the first 35 ms hiss gives way to the vowel: halfway, the vowel is at half level and
      // the hiss gain is 0.3.
      if (consonant && t < 0.035) v = v * t / 0.035 + 0.6 * hiss.Step(random.Unit() * 2 - 1) * (1 - t / 0.035);
      const double env = std::min(1.0, t / 0.012) * std::min(1.0, (length - t) / 0.03);
      Add(first + n, 2.2 * v * env * level, 0);
    }
    at += length + (random.Below(5) == 0 ? 0.08 : 0.012);
  }
}

void Mix::Echo(double seconds, double feedback) {
  const std::size_t d = static_cast<std::size_t>(seconds * rate_);
  if (d == 0) return;
  // Going forward reads samples that already carry echoes, so repeats go on by themselves: with
  // feedback 0.5 they come at 0.5, 0.25 and so on, switching sides each time. The buffer does not
  // grow, so repeats past its end are lost.
  for (std::size_t i = d; i < left_.size(); ++i) {
    // Crossed over, for a little width.
    left_[i] += static_cast<float>(feedback * right_[i - d]);
    right_[i] += static_cast<float>(feedback * left_[i - d]);
  }
}

void Mix::Fade(double inSeconds, double outSeconds) {
  const double n = static_cast<double>(left_.size());
  for (std::size_t i = 0; i < left_.size(); ++i) {
    const double t = i / static_cast<double>(rate_), left = (n - i) / rate_;
    // A duration of 0 turns that fade off and avoids dividing by it. Where the two fades overlap,
    // the smaller gain wins.
    const double g = std::min({1.0, inSeconds > 0 ? t / inSeconds : 1.0, outSeconds > 0 ? left / outSeconds : 1.0});
    left_[i] = static_cast<float>(left_[i] * g);
    right_[i] = static_cast<float>(right_[i] * g);
  }
}

std::vector<std::int16_t> Mix::Samples(int channels) const {
  std::vector<std::int16_t> out;
  out.reserve(left_.size() * static_cast<std::size_t>(channels));
  // tanh stays within -1..1, so loud mixes bend instead of wrapping round: 1.0 becomes 22,848 and
  // nothing exceeds 30,000.
  auto limit = [](double v) { return static_cast<std::int16_t>(std::lround(std::tanh(v) * 30000)); };
  for (std::size_t i = 0; i < left_.size(); ++i) {
    if (channels == 1) {
      out.push_back(limit((left_[i] + right_[i]) / 2));
    } else {
      out.push_back(limit(left_[i]));
      out.push_back(limit(right_[i]));
    }
  }
  return out;
}

}  // namespace tool
