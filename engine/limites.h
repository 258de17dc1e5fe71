#pragma once
// The limits of what the engine and velmo-medir accept, in one place: the decoders check every
// picture against them before they allocate, and the batch tool its options.

#include <cstdint>

namespace velmo {

// Largest picture accepted: a gigapixel (an A0 sheet at 600 dpi is a third of it), and no side
// above 1,048,576 pixels (an A4 page at 2400 dpi is 28,063 pixels high). Both sides are capped:
// a picture 0 pixels wide has no pixels at all, yet every pixel pass would walk all its rows.
inline constexpr uint64_t kMaiorNumeroDePixels = uint64_t{1} << 30;
inline constexpr int32_t kMaiorLado = int32_t{1} << 20;

// The largest BMP file read at all: the largest picture at 32 bits plus room for headers.
// Anything above it cannot be a picture we accept, so it is refused before its bytes are read.
inline constexpr uint64_t kMaiorArquivoBmp = kMaiorNumeroDePixels * 4 + (uint64_t{1} << 20);

// An RLE picture is expanded whole, so its size must be backed by its data: every two bytes of
// the stream describe at most 255 pixels, and pixels the stream skips (end of line, delta, end of
// bitmap) are described by nothing. A picture above kPixelsRleSemDados pixels needs at least one
// byte of data per kPixelsPorByteRle pixels; without it a 1 KB file could make a gigapixel.
inline constexpr uint64_t kPixelsPorByteRle = 128;
inline constexpr uint64_t kPixelsRleSemDados = uint64_t{1} << 16;

// The most memory one measurement may hold for its working picture and what it finds in it, so
// that a small compressed file (a PNG of millions of specks is a few kilobytes) cannot take
// gigabytes. With the decoder's buffers and the program itself, a measurement stays under 300 MB.
inline constexpr uint64_t kMaiorMemoriaPorImagem = uint64_t{280} << 20;

// The most images velmo-medir measures at once (--tarefas).
inline constexpr unsigned kMaiorNumeroDeTarefas = 1024;

}  // namespace velmo
