// velmora-tool run [options] GAME_DIR: the game headless on the fake backend,
// with a trace of events on stdout (see tools/run/run_session.h).
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "platform/text.h"
#include "tools/command.h"
#include "tools/lib/file_io.h"
#include "tools/run/run_session.h"

namespace tool {
namespace {

constexpr const char* kUsage =
    "[--script NAME | --load FILE] [--frames N] [--input FILE] [--click-every MS] [--frame-ms N]\n"
    "      [--answer ok|cancel] [--snapshot FRAME[:IMAGE]=OUT.pam]... [--save FRAME=FILE]...\n"
    "      [--date \"YYYY-MM-DD HH:MM\"] [--comment TEXT] GAME_DIR\n"
    "      runs the game headless (virtual clock, scripted input, recorded boxes, null sound);\n"
    "      without --script or --load it starts as the program does (the intro, then the title);\n"
    "      a frame takes its sleeps, or 1 ms without one; --frame-ms N: at least N ms each;\n"
    "      prints one tab-separated line per event, the frame number first:\n"
    "        mode M | script NAME | message TEXT | box CAPTION TEXT | fault OPCODE OFFSET\n"
    "        | save FILE | load FILE | load-refused FILE REASON\n"
    "        | sound bgm|se|voice SLOT play NAME|loop NAME|fadein NAME MS|fadeout MS|level L|stop\n"
    "        | choice TEXT... (the options shown, in order)\n"
    "        | pick K (option K taken, from 0)\n"
    "        | button N (window button N begins its action)\n"
    "        | backlog ROW SPEAKER TEXT VOICE | read SCENE\n"
    "        | movie NAME | movie-end end|skipped|failed\n"
    "        | dialog CAPTION ok|cancel TEXT (a dialog box ended; TEXT as its edit held it)\n"
    "        and at the end: end, then vars V0 ... V127\n"
    "      input lines: FRAME click [X Y] | FRAME right | FRAME key NAME | FRAME ctrl down|up\n"
    "        | FRAME move X Y | FRAME wheel up|down   (NAME: Return Escape Space Up Down Left\n"
    "        Right Tab KP0 F1..F12)\n"
    "      --comment TEXT: every dialog box (the save comment) gets TEXT typed and OK;\n"
    "        without it each is cancelled\n"
    "      snapshots: the window's picture, or IMAGE: composite | back | layer0..layer63;\n"
    "        characters without hand-made glyphs show as blocks";

// Takes a whole string as a decimal number of zero or more: "12" passes, while "", "12x" and "-1"
// fail. *out is written only on success, so a caller's default survives a refusal.
bool ParseNumber(const std::string& text, long* out) {
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || v < 0) return false;
  *out = v;
  return true;
}

// FRAME[:IMAGE]=OUT.pam
bool ParseSnapshot(const std::string& v, std::vector<headless::Snapshot>* out) {
  // The first '=' splits, so the output path may hold more of them: "120:back=a=b.pam" gives frame
  // 120, image "back" and path "a=b.pam".
  const std::size_t eq = v.find('=');
  if (eq == std::string::npos) return false;
  const std::string when = v.substr(0, eq);
  const std::size_t colon = when.find(':');
  long frame = 0;
  // Without a colon, substr(0, npos) yields all of the text before '=', so one call serves both
  // forms.
  if (!ParseNumber(when.substr(0, colon), &frame)) return false;
  const std::string image = colon == std::string::npos ? "" : when.substr(colon + 1);
  // The name is checked only if a colon was given; without one the image stays empty, which asks
  // for the window's picture.
  if (colon != std::string::npos && !headless::IsSnapshotImage(image)) return false;
  // Host paths are made absolute: the game runs in its own directory.
  out->push_back({frame, std::filesystem::absolute(v.substr(eq + 1)).string(), image});
  return true;
}

// Arguments are parsed and checked in full before RunGame starts. Status 2 marks a bad command
// line, 1 a directory or input file that cannot be used, and a failure of the game itself passes
// on RunGame's own status.
int Run(const Args& args) {
  headless::RunOptions o;
  std::string inputPath, gameDir;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument as the option's value and moves i past it. The reference a stays
    // bound to the option, so the error at the end of the chain names the option and not its
    // value.
    auto value = [&](std::string* out) {
      if (i + 1 >= args.size()) return false;
      *out = args[++i];
      return true;
    };
    std::string v;
    long n = 0;
    // Each condition tests the option and also fetches and parses its value. If the value is
    // missing or refused, no later branch matches a name starting with '-', so control reaches the
    // final else. That is why a new option needs its whole check in the condition, and why
    // --snapshot and --date have empty bodies: their parsers have stored the result already.
    if (a == "--script" && value(&v)) {
      o.script = plat::Utf8ToCp932(v);
    } else if (a == "--frames" && value(&v) && ParseNumber(v, &n)) {
      o.frames = n;
    } else if (a == "--input" && value(&v)) {
      inputPath = v;
    } else if (a == "--click-every" && value(&v) && ParseNumber(v, &n) && n > 0) {
      o.clickEvery = static_cast<std::uint32_t>(n);
    } else if (a == "--frame-ms" && value(&v) && ParseNumber(v, &n) && n > 0 && n <= 1000) {
      o.frameMs = static_cast<std::uint32_t>(n);
    } else if (a == "--answer" && value(&v) && (v == "ok" || v == "cancel")) {
      o.answerCancel = v == "cancel";
    } else if (a == "--snapshot" && value(&v) && ParseSnapshot(v, &o.snapshots)) {
    } else if (a == "--save" && value(&v) && v.find('=') != std::string::npos &&
               ParseNumber(v.substr(0, v.find('=')), &n)) {
      // As with snapshots, the first '=' splits, and the rest is the file name.
      o.saves.push_back({n, v.substr(v.find('=') + 1)});
    } else if (a == "--load" && value(&v)) {
      o.load = v;
    } else if (a == "--date" && value(&v) && headless::ParseDate(v, o.date)) {
    } else if (a == "--comment" && value(&v)) {
      o.comment = plat::Utf8ToCp932(v);
    } else if (!a.empty() && a[0] != '-' && gameDir.empty() && i + 1 == args.size()) {
      // The directory is accepted only as the last argument, so "game --frames 5" is refused at
      // "game".
      gameDir = a;
    } else {
      return Fail(2, "run: bad argument " + a);
    }
  }
  if (gameDir.empty()) return Fail(2, "run: no GAME_DIR");
  // Leaving out both is valid and gives the normal start.
  if (!o.script.empty() && !o.load.empty()) return Fail(2, "run: --script and --load exclude each other");
  std::error_code ec;
  if (!std::filesystem::is_directory(gameDir, ec)) return Fail(1, "run: not a directory: " + gameDir);
  o.gameDir = std::filesystem::absolute(gameDir).string();
  if (!inputPath.empty()) {
    // Read and parsed before the game starts, so the path still resolves against the caller's
    // directory, and a bad input file fails without running a frame.
    auto bytes = ReadHostFile(inputPath);
    if (!bytes) return Fail(1, "run: cannot read " + inputPath);
    std::string error;
    if (!headless::ParseInput(std::string(bytes->begin(), bytes->end()), &o.input, &error))
      return Fail(1, "run: " + inputPath + ": " + error);
  }
  std::string error;
  int status = headless::RunGame(o, std::cout, &error);
  // Pushes out the buffered trace before a failure is reported, so the events leading up to it are
  // not held back.
  std::cout.flush();
  if (status != 0) return Fail(status, "run: " + error);
  return 0;
}

const Command kRun("run", kUsage, Run);

}  // namespace
}  // namespace tool
