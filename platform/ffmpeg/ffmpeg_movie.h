// The movie decoder of the program and the headless runner: FFmpeg's
// libraries behind plat::MovieDecoder. Only the file protocol and the MPEG
// program and elementary stream demuxers are let in, pictures must be MPEG-1
// or MPEG-2 video, and sound MPEG audio (layers I to III; a movie with other
// sound plays silent).
#pragma once
#include <memory>
#include <string>

#include "platform/movie.h"

namespace plat {

std::unique_ptr<MovieDecoder> OpenFfmpegMovie(const std::string& hostPath);

// Makes OpenMovie use it.
inline void InstallFfmpegMovies() { InstallMovieOpener(&OpenFfmpegMovie); }

}  // namespace plat
