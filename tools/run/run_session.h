// `velmora-tool run`: the game headless on the fake backend in a real game
// directory, with scripted input and a trace of events.
//
// Trace lines: fields separated by tabs, the first the frame number (1 for the
// first frame, 0 before it); texts in UTF-8 with \t, \n, \\ and \xNN escapes.
//   mode M                the mode at the end of a frame differs from its start
//   script NAME           a script was loaded
//   message TEXT          op 0 or op 62 stored its text (raw, marks included)
//   backlog ROW SPEAKER TEXT VOICE  backlog row ROW was written (texts raw)
//   read SCENE            scene SCENE was marked read for the first time
//   box CAPTION TEXT      a message box was shown
//   fault OPCODE OFFSET   the script halted on a fault, after its box
//   movie NAME            a movie player was made for the file NAME (modes 24, 50)
//   movie-end REASON      it ended: end, skipped (right click, Esc, KP0, Ctrl) or failed (unplayable)
//   save FILE             a record was captured and written to FILE (--save)
//   load FILE             FILE was read and restored (--load); or
//   load-refused FILE WHY it was refused, and play stays as it was
//   sound KIND SLOT ...   a channel of bgm 0, se N, voice N: play|loop NAME, fadein NAME MS, fadeout MS, level L, stop
//   choice TEXT...        the choice menu showed its options, each text in order
//   pick K                option K (from 0) of the choice menu was taken
//   button N              window button N (1..9) began its action
//   dialog CAPTION ok|cancel TEXT  a dialog box (the save comment) ended, its
//                         edit holding TEXT; with --comment TEXT each one gets
//                         TEXT typed and OK, without it each is cancelled
//   end                   the run is over; then
//   vars V0 ... V127      the 128 script variables
//
// Time: each frame advances the virtual clock by its own sleep, or by 1 ms
// when it does not sleep; with --frame-ms N a frame lasts at least N ms (its
// sleeps, then the rest), as on a display that shows N ms a picture. Input for frame F is queued before frame F runs; a
// click's or key's release follows before frame F+1. Ctrl held sends the key
// repeats of a held key before every frame. The pointer starts at (0,0) and
// stays where the last move, click X Y or the game's own cursor warp put it.
// A run started with --script or --load ends when the title mode is reached;
// without them the run starts as the program does: the intro, then the title.
// Characters without a hand-made glyph are drawn as blocks of their cell.
#pragma once
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace headless {

struct InputEvent {
  enum Kind { kClick, kRight, kKey, kCtrl, kMove, kWheel };
  long frame = 0;
  Kind kind = kClick;
  bool hasPoint = false;
  int x = 0, y = 0;
  int vk = 0;         // kKey
  bool down = false;  // kCtrl: down or up; kWheel: down (on) or up (backlog)
};

// Parses an input file: lines `FRAME click [X Y]`, `FRAME right`, `FRAME key
// NAME`, `FRAME ctrl down|up`, `FRAME move X Y`, `FRAME wheel up|down`; blank
// lines and lines starting with # are skipped. False with "line N: ..." in
// `error` on a bad line.
bool ParseInput(const std::string& text, std::vector<InputEvent>* events, std::string* error);

struct Snapshot {
  long frame = 0;
  std::string path;  // host path of the PAM file
  // "" the window's picture; "composite" the message window's composite,
  // "back" the back buffer, "layerN" layer N (0..63): as they are after the
  // frame. A missing image writes an empty picture.
  std::string image;
};

// True for the image names a snapshot accepts.
bool IsSnapshotImage(const std::string& name);

struct RunOptions {
  std::string gameDir;
  std::string script;  // CP932; "" starts as the program starts
  long frames = 100000;
  std::vector<InputEvent> input;
  std::uint32_t clickEvery = 0;  // ms of virtual time; 0 for none
  std::uint32_t frameMs = 1;     // the least virtual time a frame takes
  bool answerCancel = false;
  std::optional<std::string> comment;  // CP932: typed into every dialog box, then OK
  std::vector<Snapshot> snapshots;
  std::vector<Snapshot> saves;  // after that frame, a record written raw to the path
  std::string load;             // host path of a save file to resume, instead of a script
  // The local time the game sees: year, month, day, hour, minute.
  int date[5] = {2000, 1, 1, 0, 0};
};

// "YYYY-MM-DD HH:MM" into `date`; false when it is not one.
bool ParseDate(const std::string& text, int date[5]);

// Runs the game; writes the trace to `out`. Returns 0, or 1 when a snapshot
// could not be written or the game could not start.
int RunGame(const RunOptions& options, std::ostream& out, std::string* error);

}  // namespace headless
