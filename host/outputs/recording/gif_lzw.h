// The LZW coding of GIF image data.
//
// Usage:
//   std::vector<uint16_t> codes;
//   size_t bytes = LzwEncode(symbols, n, minCodeSize, codes);  // each symbol below 1 << minCodeSize;
//                                                              // the size the data will take
//   size_t same = LzwPackedBytes(codes, minCodeSize);          // the same size from the codes
//   std::string data;  LzwPack(codes, minCodeSize, remap, data);   // symbols renamed on the way
//
// Why a coder of our own: the recorder codes each frame several ways and keeps the shortest, so
// it needs the size before it commits to anything, and it decides the colour tables (and so the
// pixels' index values) only when the whole run is known; a general GIF writer takes final
// pixels and writes them at once.
//
// The code stream is the standard one and decodes anywhere: a clear code first, code widths
// rising as decoders expect, the end code last. Once the dictionary holds its 4096 entries it
// stays as it is for the rest of the picture, without a clear code: its strings are the
// picture's own, which the rows still to come mostly repeat (clearing and learning them again
// costs more on these screens). Long runs of one symbol are followed in one step each
// (the dictionary's strings of one symbol form a chain from length 1 up), which gives exactly the
// codes a pixel-by-pixel walk would. Codes below the clear code are the symbols themselves;
// because the stream's shape depends only on which pixels are equal, LzwPack can rename the
// symbols (to the indices of a colour table decided later) without coding again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The coder's scratch tables, kept from frame to frame: one set per thread natively (recorders
// may run beside one another), a plain static in the page, which has one thread (and whose
// linker takes no thread-local storage once memory.copy is in use).
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define GIF_SCRATCH static
#else
#define GIF_SCRATCH static thread_local
#endif

// Codes n symbols (each below 1 << minCodeSize, 2 <= minCodeSize <= 8) and gives the bytes of
// the packed stream. Once those reach `limit` (the size of a coding the caller has already) it
// stops and gives `limit`, the codes left incomplete: the recorder tries a frame several ways,
// and a way that cannot be the shortest need not be coded to its end.
size_t LzwEncode(const uint8_t* symbols, size_t n, int minCodeSize, std::vector<uint16_t>& codes,
                 size_t limit = SIZE_MAX);

// The bytes of the packed code stream (without the sub-block framing).
size_t LzwPackedBytes(const std::vector<uint16_t>& codes, int minCodeSize);

// Appends the packed code stream to out; each symbol code s is written as remap[s] (remap holds
// 1 << minCodeSize entries, each below that too; null keeps the symbols).
void LzwPack(const std::vector<uint16_t>& codes, int minCodeSize, const uint8_t* remap, std::string& out);
