// Streams that the Vorbis library opens but cannot decode without dividing by
// zero, refused as damaged before anything decodes: a setup header with a
// codebook of dimension 0, and a link whose decoder cannot be set up (the
// library keeps half of it and uses that on its next try).
#pragma once
#include <vorbis/vorbisfile.h>

#include <cstddef>
#include <cstdint>

// False when the Vorbis setup header `packet` lists a codebook of dimension 0
// before the first codebook the library would refuse; true otherwise (other
// packets included).
bool VorbisCodebooksUsable(const std::uint8_t* packet, std::size_t size);

// Reads the stream through `io` from its start and checks the setup header
// of the Vorbis stream the library decodes in the first link, or in every
// link with `allLinks`. The read position is restored afterwards.
bool OggSetupsUsable(void* source, const ov_callbacks& io, bool allLinks);

// Sets the decoder of every link up, ending at the first sample; false when
// one cannot be.
bool SetUpEveryLink(OggVorbis_File* vf);
