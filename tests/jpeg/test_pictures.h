// Deterministic test pictures for the JPEG encoder, in the decoder's bottom-up BGR layout.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "media/decoded_picture.h"

namespace jpegtest {

enum class Content {
  kPhoto,      // smooth shading, soft and hard edges, texture and a little sensor noise
  kSynthetic,  // colour bars, grey checkerboards, thin lines, ramps: sharp edges everywhere
  kNoise,      // independent random bytes: the most bits a picture can cost
  kExtremes,   // blocks of full-swing patterns that drive single coefficients to their limits
  kFlatGrey,   // every byte 128
};

const char* ContentName(Content content);

// A picture of the given size and content; `seed` varies the random parts.
media::DecodedPicture MakePicture(Content content, int width, int height, uint32_t seed = 1);

// Peak signal-to-noise ratio in dB over all bytes of two pictures of one size and layout.
double Psnr(const uint8_t* a, const uint8_t* b, size_t size);

// 64-bit FNV-1a of the bytes, as hex, for pinning encoder output.
std::string Fnv1a64(const std::vector<uint8_t>& bytes);

}  // namespace jpegtest
