// `velmora-tool sample`: the whole sample game made from its sources (the
// samples/ folder of the source tree):
//   pictures/*.txt      every picture, the files read in name order
//                       (tools/lib/sample_pictures.h)
//   sounds.txt          every sound, and the movies' sound tracks (sample_sounds.h)
//   movies.txt          the opening and ending movies (sample_movies.h)
//   script/NAME.lst     scenario listings, assembled into script\NAME.s
//                       (tools/lib/script_listing.h)
//   archives.txt        the folders stored as PACKDAT. archives beside the
//                       game directory's folders:
//                         archive FOLDER FLAGS...   (hex stage flags, taken in
//                         turn by the folder's files in name order)
// The game directory gets the folders script, bmp, chara, voice, bgm, se and
// system (or FOLDER.dat for an archived folder) and the movies; what an
// earlier run made there is replaced, the player's saves are left alone.
#pragma once
#include <cstddef>
#include <string>

namespace tool {

struct SampleGameSummary {
  std::size_t pictures = 0, sounds = 0, scripts = 0, archives = 0, movies = 0;
};

// False with the reason in `error`.
bool MakeSampleGame(const std::string& sourcesDir, const std::string& gameDir, SampleGameSummary* summary,
                    std::string* error);

}  // namespace tool
