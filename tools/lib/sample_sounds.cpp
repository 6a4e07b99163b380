/*
 * Synthesises the sounds of a text description. Split first groups the lines into blocks by their
 * `sound` headers without running them, then Synthesise runs one block's statements in order into
 * a Mix of its own. Because blocks share nothing, MakeSampleSounds can run them in parallel and
 * encode them, while SynthesiseSampleSound runs just the one asked for and returns raw samples.
 */
#include "tools/lib/sample_sounds.h"

#include <memory>

#include "tools/lib/ogg_writer.h"
#include "tools/lib/sample_description.h"
#include "tools/lib/sample_synth.h"
#include "tools/lib/sample_work.h"

namespace tool {
namespace {

constexpr int kRate = 44100;

// Mixes in one byte at a time, wrapping modulo 2^64. Being written out here, it gives the same
// seeds on every run and platform, which std::hash does not promise.
std::uint64_t Hash(const std::string& s) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  return h;
}

struct Block {
  std::string name;
  int channels = 2;
  double tempo = 120, quality = 0.3;
  // Null until the header has been run; the other statements use it without a test.
  std::unique_ptr<Mix> mix;
  int notes = 0;  // seeds the noisy instruments note by note
};

// PITCH-BEATS with chords (+) and glides (>).
bool ParseNote(const std::string& word, std::vector<Note>* chord, double* beats) {
  // The last dash splits off the beats. With A, B and C as pitches, A+B>C-1.5 is two notes of 1.5
  // beats, the second gliding from B to C.
  const std::size_t dash = word.rfind('-');
  if (dash == std::string::npos || dash == 0) return false;
  char* end = nullptr;
  *beats = std::strtod(word.c_str() + dash + 1, &end);
  if (*end || *beats <= 0) return false;
  const std::string pitches = word.substr(0, dash);
  // A rest succeeds with an empty chord, but its beats are set, so Track still moves on by them.
  if (pitches == "r") return true;
  if (pitches == "x") {
    chord->push_back({0, 0, 100, 0});
    return true;
  }
  std::size_t at = 0;
  // The last pitch sets `at` to size + 1, which ends the loop. After a trailing + one empty pitch
  // is left for NoteHz to judge.
  while (at <= pitches.size()) {
    std::size_t plus = pitches.find('+', at);
    if (plus == std::string::npos) plus = pitches.size();
    const std::string one = pitches.substr(at, plus - at);
    Note n;
    const std::size_t glide = one.find('>');
    // Without a glide the position is npos, and substr then takes the whole word.
    if (!NoteHz(one.substr(0, glide), &n.hz)) return false;
    if (glide != std::string::npos && !NoteHz(one.substr(glide + 1), &n.toHz)) return false;
    chord->push_back(n);
    at = plus + 1;
  }
  return true;
}

// Notes are collected before any is added, as the repeat count comes last and a bad word must
// leave the mix alone.
void Track(Block& b, WordReader& r) {
  Instrument instrument;
  const std::string name = r.Word("instrument");
  if (!InstrumentNamed(name, &instrument)) return r.Fail("unknown instrument " + name);
  const double level = r.Number("level"), pan = r.Number("pan");
  double beat = r.Take("at") ? r.Number("beat") : 0;
  struct Timed {
    Note note;
    double beat, beats;
  };
  std::vector<Timed> notes;
  // The running sum of beats is both the place of the next chord and, in the end, the length of
  // one round.
  double length = 0;
  int repeat = 1;
  while (r.More() && r.ok()) {
    if (r.Take("repeat")) {
      repeat = r.Int("repeat count");
      r.End();
      break;
    }
    const std::string word = r.Word("note");
    std::vector<Note> chord;
    double beats = 0;
    if (!ParseNote(word, &chord, &beats)) return r.Fail("bad note " + word);
    for (const Note& n : chord) notes.push_back({n, length, beats});
    length += beats;
  }
  if (!r.ok() || repeat < 1 || repeat > 1000) return r.Fail("bad track");
  // The tempo is taken as it stands now; a later `tempo` affects only the tracks after it.
  const double secondsPerBeat = 60 / b.tempo;
  for (int k = 0; k < repeat; ++k)
    for (const Timed& t : notes) {
      Note n = t.note;
      // At tempo 120 a beat lasts 0.5 s. With `at 4` and a round of 8 beats, the note on beat 2 of
      // the second round starts at (4 + 8 + 2) * 0.5 = 7 s.
      n.start = (beat + k * length + t.beat) * secondsPerBeat;
      n.length = t.beats * secondsPerBeat;
      // The counter runs on across the block's tracks, so inserting a note changes the seeds of
      // those after it.
      b.mix->AddNote(instrument, n, level, pan, Hash(b.name) + static_cast<std::uint64_t>(b.notes++));
    }
}

// False means an unknown name only. Bad words are recorded in the reader, so the caller has to
// test r.ok() as well.
bool Statement(Block& b, const std::string& op, WordReader& r) {
  if (op == "tempo") {
    b.tempo = r.Number("tempo");
    if (b.tempo <= 0) r.Fail("bad tempo");
  } else if (op == "quality") {
    b.quality = r.Number("quality");
  } else if (op == "track") {
    Track(b, r);
  } else if (op == "speech") {
    const int seed = r.Int("seed"), syllables = r.Int("syllables");
    const double pitch = r.Number("pitch"), level = r.Number("level");
    const double at = r.Take("at") ? r.Number("seconds") : 0;
    if (r.ok()) b.mix->AddSpeech(at, syllables, pitch, level, static_cast<std::uint64_t>(seed));
  } else if (op == "echo") {
    const double seconds = r.Number("delay"), feedback = r.Number("feedback");
    if (r.ok()) b.mix->Echo(seconds, feedback);
  } else if (op == "fade") {
    const double in = r.Number("fade in"), out = r.Number("fade out");
    if (r.ok()) b.mix->Fade(in, out);
  } else {
    return false;
  }
  r.End();
  return true;
}

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// A block's statements, read before any is run.
struct Source {
  std::string name;
  std::vector<DescriptionLine> lines;  // the header first
};

bool Split(const std::string& description, std::vector<Source>* out, std::string* error) {
  std::vector<DescriptionLine> lines;
  if (!SplitDescription(description, &lines, error)) return false;
  for (DescriptionLine& line : lines) {
    if (line.words[0] == "sound") {
      WordReader r(line);
      out->push_back({r.Word("name"), {}});
    } else if (out->empty()) {
      if (error) *error = "line " + std::to_string(line.number) + ": a statement before the first sound";
      return false;
    }
    // The header stays in the block, since Synthesise reads its length and channels from it.
    out->back().lines.push_back(std::move(line));
  }
  return true;
}

// Runs a block's statements into its mix; false with "line N: ..." in `error`.
bool Synthesise(const Source& source, Block* b, std::string* error) {
  for (const DescriptionLine& line : source.lines) {
    WordReader r(line);
    if (line.words[0] == "sound") {
      b->name = r.Word("name");
      const double seconds = r.Number("seconds");
      if (r.Take("mono")) b->channels = 1;
      r.End();
      if (seconds <= 0 || seconds > 600) r.Fail("bad length");
      // A bad header leaves the mix null, and the test below returns before another statement can
      // use it.
      if (r.ok()) b->mix = std::make_unique<Mix>(kRate, seconds);
    } else if (!Statement(*b, line.words[0], r)) {
      r.Fail("unknown statement " + line.words[0]);
    }
    if (!r.ok()) {
      if (error) *error = r.Error();
      return false;
    }
  }
  return true;
}

}  // namespace

bool MakeSampleSounds(const std::string& description, std::vector<SampleSound>* out, std::string* error) {
  std::vector<Source> sources;
  if (!Split(description, &sources, error)) return false;
  // Movie tracks are dropped before synthesis, so a mistake inside one shows up only when a movie
  // asks for it.
  std::erase_if(sources, [](const Source& s) { return !EndsWith(s.name, ".ogg"); });
  // Each job writes only to its own slot, which needs no lock and keeps the description's order
  // whichever job ends first.
  std::vector<SampleSound> made(sources.size());
  std::vector<std::string> errors(sources.size());
  RunInParallel(sources.size(), [&](std::size_t i) {
    Block b;
    if (!Synthesise(sources[i], &b, &errors[i])) return;
    made[i] = {b.name, EncodeOggVorbis(b.mix->Samples(b.channels), b.channels, kRate, static_cast<float>(b.quality))};
    if (made[i].ogg.empty()) errors[i] = "cannot encode " + b.name;
  });
  // Goes by block order, so the same error is reported on every run. `out` gets nothing unless all
  // blocks succeeded.
  for (const std::string& e : errors)
    if (!e.empty()) {
      if (error) *error = e;
      return false;
    }
  for (SampleSound& s : made) out->push_back(std::move(s));
  return true;
}

bool SynthesiseSampleSound(const std::string& description, const std::string& name, std::vector<std::int16_t>* pcm,
                           int* channels, std::string* error) {
  std::vector<Source> sources;
  if (!Split(description, &sources, error)) return false;
  // The first block of that name is used, whether or not it ends in .ogg. `pcm` and `channels` are
  // written only on success.
  for (const Source& source : sources) {
    if (source.name != name) continue;
    Block b;
    if (!Synthesise(source, &b, error)) return false;
    *pcm = b.mix->Samples(b.channels);
    *channels = b.channels;
    return true;
  }
  if (error) *error = "no sound " + name;
  return false;
}

}  // namespace tool
