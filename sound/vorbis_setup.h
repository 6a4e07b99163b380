// Streams that the Vorbis library opens but cannot decode without dividing by
// zero, refused as damaged before anything decodes: a setup header with a
// codebook of dimension 0, and a link whose decoder cannot be set up (the
// library keeps half of it and uses that on its next try).
#pragma once
#include <vorbis/vorbisfile.h>

#include <cstddef>
#include <cstdint>

// How the codebooks of a Vorbis setup header read: how many it lists, how
// many were read before the end or one the library would refuse, and whether
// one of those has dimension 0.
struct CodebookScan {
  std::uint32_t listed = 0;
  std::uint32_t read = 0;
  bool flat = false;
};
CodebookScan ScanVorbisCodebooks(const std::uint8_t* packet, std::size_t size);

// Reads the stream through `io` and checks the headers of the Vorbis stream
// the library decodes in each link: each accepted by the library's header
// reader, no codebook flat. False as well when the first link has no whole
// set of them. Later links are read only when the last page is not of the
// first link, as the library tells them. Checked before the library opens
// a stream, this also keeps it from the paths on which it leaks what it had
// read. The read position is restored afterwards.
bool OggSetupsUsable(void* source, const ov_callbacks& io);

// Sets the decoder of every link up, ending at the first sample; false when
// one cannot be.
bool SetUpEveryLink(OggVorbis_File* vf);
