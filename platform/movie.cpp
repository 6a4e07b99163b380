/*
 * Turns a virtual game path into a host path for the installed opener, giving null when there is
 * no opener or no path.
 */
#include "platform/movie.h"

#include <atomic>

#include "platform/files.h"

namespace plat {
namespace {
std::atomic<MovieOpener> gOpener{nullptr};
}  // namespace

void InstallMovieOpener(MovieOpener opener) { gOpener = opener; }

std::unique_ptr<MovieDecoder> OpenMovie(std::string_view path) {
  MovieOpener opener = gOpener.load();
  if (!opener) return nullptr;
  std::string host = HostPathOfFile(path);
  if (host.empty()) return nullptr;
  return opener(host);
}

}  // namespace plat
