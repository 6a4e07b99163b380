/*
 * Builds a whole game folder from text sources. Scripts, pictures and sounds are first made in
 * memory as a map from relative path to bytes; Pack then replaces a folder's entries by one
 * archive entry. Only when all that has worked is the earlier output cleared and the map written
 * to disk, and the movies are made last. Helpers return false and leave a message in `error`,
 * which may be null in most of them.
 */
#include "tools/lib/sample_game.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <thread>
#include <vector>

#include "platform/text.h"
#include "tools/lib/file_io.h"
#include "tools/lib/pack_writer.h"
#include "tools/lib/sample_description.h"
#include "tools/lib/sample_movies.h"
#include "tools/lib/sample_pictures.h"
#include "tools/lib/sample_sounds.h"
#include "tools/lib/sample_work.h"
#include "tools/lib/script_listing.h"

namespace tool {
namespace {

namespace fs = std::filesystem;

// What an earlier run may have left: the data folders, their archives and
// the movies.
const char* const kOwnFolders[] = {"script", "bmp", "chara", "voice", "bgm", "se", "system"};

using Files = std::map<std::string, std::vector<std::uint8_t>>;  // relative path ("/" separators) to bytes

bool ReadText(const fs::path& path, std::string* text, std::string* error) {
  auto bytes = ReadHostFile(path.string());
  if (!bytes) {
    if (error) *error = "cannot read " + path.string();
    return false;
  }
  text->assign(bytes->begin(), bytes->end());
  return true;
}

// The files of a folder with one extension, in name order; false when there
// are none.
bool FilesIn(const fs::path& dir, const std::string& extension, std::vector<fs::path>* out, std::string* error) {
  std::error_code ec;
  // Both the constructor and increment report through ec instead of throwing; a folder that cannot
  // be read ends the loop and fails below.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == extension) out->push_back(it->path());
  if (ec || out->empty()) {
    if (error) *error = "no " + extension + " files in " + dir.string();
    return false;
  }
  // Directory order is not defined, so sorting keeps the order of the files the same on every run.
  std::sort(out->begin(), out->end());
  return true;
}

bool ReadDescriptions(const fs::path& dir, std::vector<DescriptionFile>* out, std::string* error) {
  std::vector<fs::path> paths;
  if (!FilesIn(dir, ".txt", &paths, error)) return false;
  for (const fs::path& p : paths) {
    DescriptionFile f{p.filename().string(), {}};
    if (!ReadText(p, &f.text, error)) return false;
    out->push_back(std::move(f));
  }
  return true;
}

// Turns each NAME.lst into the entry script/NAME.s and counts it; the first listing that fails
// stops the work.
bool AssembleScripts(const fs::path& dir, Files* files, std::size_t* count, std::string* error) {
  std::vector<fs::path> listings;
  if (!FilesIn(dir, ".lst", &listings, error)) return false;
  for (const fs::path& p : listings) {
    std::string text;
    if (!ReadText(p, &text, error)) return false;
    AssembledScript script = AssembleScript(text);
    if (!script.ok) {
      if (error) *error = p.filename().string() + ": " + script.error;
      return false;
    }
    (*files)["script/" + p.stem().string() + ".s"] = std::move(script.bytes);
    ++*count;
  }
  return true;
}

// One statement of archives.txt. ReadArchives refuses an empty flags list, which Pack relies on
// when it divides by its size.
struct Archive {
  std::string folder;
  std::vector<std::uint32_t> flags;
};

bool ReadArchives(const std::string& text, std::vector<Archive>* out, std::string* error) {
  std::vector<DescriptionLine> lines;
  if (!SplitDescription(text, &lines, error)) return false;
  for (const DescriptionLine& line : lines) {
    WordReader r(line);
    Archive a;
    // words[0] exists because SplitDescription drops empty lines. Fail keeps the first message, so
    // reading can go on and r.ok() is checked once at the end.
    if (line.words[0] != "archive") r.Fail("unknown statement " + line.words[0]);
    a.folder = r.Word("folder");
    while (r.More() && r.ok()) {
      const std::string w = r.Word("flags");
      char* end = nullptr;
      a.flags.push_back(static_cast<std::uint32_t>(std::strtoul(w.c_str(), &end, 16)));
      if (w.empty() || *end) r.Fail("bad flags " + w);
    }
    if (a.flags.empty()) r.Fail("no flags");
    if (!r.ok()) {
      if (error) *error = "archives.txt: " + r.Error();
      return false;
    }
    out->push_back(std::move(a));
  }
  return true;
}

// Moves the folder's files into FOLDER.dat, the stage flags taken in turn.
bool Pack(const Archive& a, Files* files, std::string* error) {
  // The slash keeps a folder from matching longer names: "se/" does not take files of "setup/".
  const std::string prefix = a.folder + "/";
  // Map iterators stay valid while other entries are erased, so they can be kept through the
  // packing. The map's order also fixes the order in the archive and which flags a file gets.
  std::vector<Files::iterator> entries;
  for (auto it = files->begin(); it != files->end(); ++it)
    if (it->first.rfind(prefix, 0) == 0) entries.push_back(it);
  if (entries.empty()) {
    if (error) *error = "nothing to pack in " + a.folder;
    return false;
  }
  std::vector<PackItem> items(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    std::string name = plat::Utf8ToCp932(entries[i]->first.substr(prefix.size()));
    // Replacing single bytes is sound after the conversion, since '/' is never the second byte of
    // a CP932 character.
    std::replace(name.begin(), name.end(), '/', '\\');
    // Checked on the CP932 bytes, not on characters: a kanji counts as two. 31 leaves a zero at
    // the end of the 32-byte field.
    if (name.size() > 31) {
      if (error) *error = entries[i]->first + ": an archive entry name holds at most 31 bytes";
      return false;
    }
    items[i].name = name;
  }
  // Each job writes only its own item and merely reads the shared map and flags, so no lock is
  // needed. With two flags, the files take them as 0, 1, 0, 1 and so on.
  RunInParallel(items.size(), [&](std::size_t i) {
    items[i] = MakePackItem(items[i].name, entries[i]->second, a.flags[i % a.flags.size()]);
  });
  // Only now, because the jobs above read the bytes through these iterators.
  for (auto it : entries) files->erase(it);
  (*files)[a.folder + ".dat"] = WritePackArchive(items);
  return true;
}

// Removes only the names this tool produces and leaves other files in the game folder. A missing
// file or folder is no error for remove and remove_all, so a first run passes as well.
bool ClearEarlierRun(const fs::path& game, std::string* error) {
  std::error_code ec;
  fs::create_directories(game, ec);
  for (const char* folder : kOwnFolders) {
    fs::remove_all(game / folder, ec);
    if (!ec) fs::remove(game / (std::string(folder) + ".dat"), ec);
    if (ec) break;
  }
  for (const char* movie : {"kx_op.mpg", "staffroll.mpg"})
    if (!ec) fs::remove(game / movie, ec);
  if (ec && error) *error = "cannot clear " + game.string() + ": " + ec.message();
  return !ec;
}

bool WriteFiles(const fs::path& game, const Files& files, std::string* error) {
  for (const auto& [name, bytes] : files) {
    const fs::path path = game / name;
    std::error_code ec;
    // Names can hold subfolders, so the parent is made for each file; an existing one is no error.
    fs::create_directories(path.parent_path(), ec);
    if (ec || !WriteHostFile(path.string(), bytes)) {
      if (error) *error = "cannot write " + path.string();
      return false;
    }
  }
  return true;
}

// Puts the file's name before a message already in *error, and returns false so that a caller can
// return it directly.
bool Prefix(const std::string& file, std::string* error) {
  if (error) *error = file + *error;
  return false;
}

}  // namespace

// Builds everything but the movies before touching the game folder, so an error in scripts,
// pictures, sounds or archives leaves an earlier result in place. An error in the movies comes
// after the new files are written.
bool MakeSampleGame(const std::string& sourcesDir, const std::string& gameDir, SampleGameSummary* summary,
                    std::string* error) {
  const fs::path sources(sourcesDir), game(gameDir);
  SampleGameSummary s;
  std::string soundText, movieText, archiveText;
  std::vector<DescriptionFile> pictureFiles;
  if (!ReadDescriptions(sources / "pictures", &pictureFiles, error) ||
      !ReadText(sources / "sounds.txt", &soundText, error) || !ReadText(sources / "movies.txt", &movieText, error) ||
      !ReadText(sources / "archives.txt", &archiveText, error))
    return false;
  Files files;
  if (!AssembleScripts(sources / "script", &files, &s.scripts, error)) return false;
  // The sounds are made meanwhile: they draw no text, and the glyphs serve
  // one thread only.
  std::vector<SampleSound> sounds;
  // The thread gets its own string, since the pictures may write to *error at the same time.
  std::string soundError;
  std::thread soundWork([&] {
    if (!MakeSampleSounds(soundText, &sounds, &soundError)) Prefix("sounds.txt: ", &soundError);
  });
  std::vector<SamplePicture> pictures;
  const bool picturesMade = MakeSamplePictures(pictureFiles, &pictures, error);
  // Must come before any return: the thread uses local variables, and destroying a std::thread
  // that is still joinable ends the program.
  soundWork.join();
  if (!picturesMade) return false;
  // An empty string means success; a failure is never empty, as Prefix has put the file's name in
  // it.
  if (!soundError.empty()) {
    if (error) *error = soundError;
    return false;
  }
  for (SamplePicture& p : pictures) files[p.name] = std::move(p.bmp);
  s.pictures = pictures.size();
  for (SampleSound& snd : sounds) files[snd.name] = std::move(snd.ogg);
  s.sounds = sounds.size();
  std::vector<Archive> archives;
  if (!ReadArchives(archiveText, &archives, error)) return false;
  // Packed files leave the map, so they are written only inside their .dat; folders without an
  // archive statement are written as loose files.
  for (const Archive& a : archives)
    if (!Pack(a, &files, error)) return false;
  s.archives = archives.size();
  if (!ClearEarlierRun(game, error) || !WriteFiles(game, files, error)) return false;
  std::vector<SampleMovie> movies;
  // Has to follow ClearEarlierRun, which deletes movies from the same folder.
  if (!MakeSampleMovies(movieText, soundText, gameDir, &movies, error)) return Prefix("movies.txt: ", error);
  s.movies = movies.size();
  // Filled only on full success; after a failure the caller's summary is unchanged.
  if (summary) *summary = s;
  return true;
}

}  // namespace tool
