#pragma once
// The headers of a BMP file, read and checked. Every field and size is checked against the file's
// size, the variants we decode and the limits of limites.h before anything is allocated; what
// fails is refused with its reason, naming the file. Only the pixels themselves (RLE streams,
// palette indices) are left to the decoder (bmp.h).

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace velmo {

// biCompression values we decode.
inline constexpr uint32_t kBiRgb = 0;
inline constexpr uint32_t kBiRle8 = 1;
inline constexpr uint32_t kBiRle4 = 2;

// One colour channel of a 16- or 32-bit pixel: its bits, shifted down, index a table that
// widens them to 8 bits (bit replication below 8 bits, the top 8 bits above).
struct CanalBmp {
  uint32_t deslocamento = 0;
  uint32_t mascara = 0;  // after the shift
  std::array<uint8_t, 256> largo{};
};

struct CabecalhoBmp {
  int32_t largura = 0;
  int32_t altura = 0;
  // biXPelsPerMeter as stored (signed); 0 for headers without it (core, short OS/2).
  int32_t pixelsPorMetroX = 0;
  int bitsPorPixel = 0;
  uint32_t compressao = kBiRgb;
  bool deCimaParaBaixo = false;
  size_t inicioPixels = 0;   // offset of the pixels in the file
  size_t bytesPorLinha = 0;  // one file row with its padding; 0 for RLE
  // Pictures of up to 8 bits: 0x00BBGGRR per entry, 2^bits entries, those the file lacks black;
  // `coresNaPaleta` entries come from the file, and a pixel that uses another is invalid.
  std::vector<uint32_t> paleta;
  uint32_t coresNaPaleta = 0;
  std::array<CanalBmp, 3> canais{};  // red, green, blue of 16- and 32-bit pictures

  bool Rle() const { return compressao == kBiRle8 || compressao == kBiRle4; }
  // The file row (0 = first stored) of display row y (0 = top); the map is its own inverse.
  int64_t LinhaNoArquivo(int64_t y) const { return deCimaParaBaixo ? y : altura - 1 - y; }
};

// Reads and checks the headers of the whole file `bytes`; `nome` names the file in messages.
// Throws ErroBitmapInvalido (bad bytes) or ErroBitmapNaoSuportado (a variant we do not decode,
// or a picture above the limits).
CabecalhoBmp LerCabecalhoBmp(std::span<const uint8_t> bytes, const std::string& nome);

// Whether the first bytes of a file hold the headers of an uncompressed 24-bit picture, whose rows
// can be read apart from its headers (LerCabecalhoBgr24).
bool Bgr24SemCompressao(std::span<const uint8_t> inicio);

// The checks of LerCabecalhoBmp for a file of `tamanho` bytes whose first bytes `inicio`
// Bgr24SemCompressao accepted: the rows are checked against the file's size, not read.
CabecalhoBmp LerCabecalhoBgr24(std::span<const uint8_t> inicio, size_t tamanho,
                               const std::string& nome);

// The refusals, worded as every check words them: "O arquivo "nome" não é um bitmap válido:
// motivo." and "... é um bitmap de um tipo não suportado: motivo.".
[[noreturn]] void RecusarBmpInvalido(const std::string& nome, const std::string& motivo);
[[noreturn]] void RecusarBmpNaoSuportado(const std::string& nome, const std::string& motivo);

}  // namespace velmo
