// The whole-picture decoder: a file held whole becomes an ImagemBmp, whose rows are read in place
// from the file's bytes or, for RLE, from the expanded stream.

#include <algorithm>

#include "bmp.h"
#include "bmp_arquivo.h"

namespace velmo {

namespace {

std::string N(int64_t v) {
  return std::to_string(v);
}

[[noreturn]] void IndiceForaDaPaleta(const CabecalhoBmp& c, const std::string& nome, int64_t x,
                                     int64_t y, uint32_t indice) {
  RecusarBmpInvalido(nome, "o pixel (" + N(x) + ", " + N(y) + ") usa a cor " + N(indice) +
                               " da paleta, que só tem " + N(c.coresNaPaleta) + " cores");
}

// Refuses an uncompressed picture of up to 8 bits with a pixel whose palette entry the file lacks.
void ConferirIndices(std::span<const uint8_t> b, const CabecalhoBmp& c, const std::string& nome) {
  // Nothing to check above 8 bits or when the file holds the full palette, because every index
  // then has an entry.
  if (c.bitsPorPixel > 8 || c.coresNaPaleta == (uint32_t{1} << c.bitsPorPixel)) {
    return;
  }
  const int bits = c.bitsPorPixel;
  for (int32_t y = 0; y < c.altura; ++y) {
    // Rows are reached through LinhaNoArquivo, so y is a display row. ConferirTamanhoDosPixels
    // made sure every row lies inside b.
    const uint8_t* linha =
        b.data() + c.inicioPixels + size_t(c.LinhaNoArquivo(y)) * c.bytesPorLinha;
    for (int32_t x = 0; x < c.largura; ++x) {
      const uint32_t bit = uint32_t(x) * uint32_t(bits);
      // Pixels are packed high bits first. For example, at 4 bits, x = 3 is bit 12, so byte 1 is
      // shifted by 8 − 4 − 4 = 0, giving the low nibble.
      const uint32_t indice = (linha[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
      if (indice >= c.coresNaPaleta) {
        IndiceForaDaPaleta(c, nome, x, y, indice);
      }
    }
  }
}

// RLE8 and RLE4 into one palette index per pixel, display rows from the top. Runs, deltas and
// absolute runs that leave the picture are refused; pixels the stream skips take palette entry 0.
std::vector<uint8_t> ExpandirRle(std::span<const uint8_t> b, const CabecalhoBmp& c,
                                 const std::string& nome) {
  auto invalido = [&](const std::string& motivo) { RecusarBmpInvalido(nome, motivo); };
  const bool rle4 = c.compressao == kBiRle4;
  const int64_t largura = c.largura;
  const int64_t altura = c.altura;
  // One index per pixel in display order, starting at 0. The header limits keep largura × altura
  // bounded.
  std::vector<uint8_t> indices(size_t(largura) * size_t(altura), 0);
  int64_t x = 0;
  int64_t linha = 0;  // in file order
  size_t p = c.inicioPixels;
  const size_t fim = b.size();
  // Refuses an index the file's palette lacks before writing, and maps the file row to a display
  // row.
  auto pixel = [&](uint32_t indice) -> uint8_t& {
    if (indice >= c.coresNaPaleta) {
      IndiceForaDaPaleta(c, nome, x, c.LinhaNoArquivo(linha), indice);
    }
    return indices[size_t(c.LinhaNoArquivo(linha)) * size_t(largura) + size_t(x)];
  };
  // A run must start on an existing row and end within it, with x + n no greater than largura.
  auto conferirSequencia = [&](uint32_t n) {
    if (linha >= altura) {
      invalido("a sequência RLE no byte " + N(int64_t(p)) + " passa da última linha da imagem");
    }
    if (x + n > largura) {
      invalido("a sequência RLE de " + N(n) + " pixels no byte " + N(int64_t(p)) +
               " passa do fim da linha " + N(c.LinhaNoArquivo(linha)) + ", de largura " +
               N(largura));
    }
  };
  while (true) {
    // The stream may stop without the end-of-bitmap mark only after end-of-line marks have passed
    // the last row.
    if (fim - p < 2) {
      if (linha >= altura) {
        break;  // every row is there; only the end-of-bitmap mark is missing
      }
      invalido("os dados RLE terminam antes do fim da imagem");
    }
    const uint32_t n = b[p];
    const uint32_t cor = b[p + 1];
    if (n > 0) {
      conferirSequencia(n);
      for (uint32_t i = 0; i < n; ++i, ++x) {
        // RLE4 alternates the high and low nibble of cor: n = 3 with cor = 0x12 gives 1, 2, 1.
        const uint32_t indice = rle4 ? (i % 2 == 0 ? cor >> 4 : cor & 0xF) : cor;
        pixel(indice) = uint8_t(indice);
      }
      p += 2;
    } else if (cor == 0) {  // end of line
      x = 0;
      ++linha;
      p += 2;
    } else if (cor == 1) {  // end of bitmap
      break;
    } else if (cor == 2) {  // delta
      if (fim - p < 4) {
        invalido("os dados RLE terminam no meio de um deslocamento");
      }
      // Moves right by b[p+2] and down, in file order, by b[p+3]. It may land at x equal to
      // largura, or at the start of row altura, but no further.
      x += b[p + 2];
      linha += b[p + 3];
      if (x > largura || linha > altura || (linha == altura && x > 0)) {
        invalido("o deslocamento RLE no byte " + N(int64_t(p)) + " sai da imagem");
      }
      p += 4;
    } else {  // absolute run of `cor` pixels, padded to a 16-bit boundary
      // RLE4 packs two pixels per byte, so 5 pixels take 3 bytes.
      const size_t bytes = rle4 ? (cor + 1) / 2 : cor;
      p += 2;
      if (fim - p < bytes) {
        invalido("os dados RLE terminam no meio de uma sequência de " + N(cor) + " pixels");
      }
      conferirSequencia(cor);
      for (uint32_t i = 0; i < cor; ++i, ++x) {
        const uint32_t indice =
            rle4 ? (i % 2 == 0 ? b[p + i / 2] >> 4 : b[p + i / 2] & 0xF) : b[p + i];
        pixel(indice) = uint8_t(indice);
      }
      // Skips the data plus one pad byte when the count is odd, keeping 16-bit alignment. min
      // keeps p within fim if that pad is missing.
      p += std::min(fim - p, bytes + bytes % 2);
    }
  }
  return indices;
}

}  // namespace

// Header only. Used on the row-by-row 24-bit path, whose rows are read from the file.
ImagemBmp::ImagemBmp(CabecalhoBmp cabecalho) : cabecalho_(std::move(cabecalho)) {}

ImagemBmp::ImagemBmp(CabecalhoBmp cabecalho, BytesArquivo bytes)
    : cabecalho_(std::move(cabecalho)) {
  // A picture with no pixel drops its bytes and leaves formato_ as constructed.
  if (cabecalho_.largura == 0 || cabecalho_.altura == 0) {
    return;
  }
  const int bits = cabecalho_.bitsPorPixel;
  // The header checks limit bits to 1, 4, 8, 16, 24 or 32, so only 32 reaches Bits32.
  formato_ = bits <= 8    ? Formato::Indices
             : bits == 16 ? Formato::Bits16
             : bits == 24 ? Formato::Bgr24
                          : Formato::Bits32;
  bytes_ = std::move(bytes);
}

ImagemBmp::ImagemBmp(CabecalhoBmp cabecalho, std::vector<uint8_t> indices)
    : cabecalho_(std::move(cabecalho)) {
  if (cabecalho_.largura == 0 || cabecalho_.altura == 0) {
    return;
  }
  formato_ = Formato::IndicesExpandidos;
  indices_ = std::move(indices);
}

ImagemBmp ImagemBmp::Decodificar(std::vector<uint8_t> bytes, const std::string& nome) {
  return DecodificarArquivo(BytesArquivo(bytes.begin(), bytes.end()), nome);
}

ImagemBmp ImagemBmp::DecodificarArquivo(BytesArquivo bytes, const std::string& nome) {
  // An empty input gives an empty picture, not a refusal.
  if (bytes.empty()) {
    return ImagemBmp();
  }
  CabecalhoBmp cabecalho = LerCabecalhoBmp(bytes, nome);
  // RLE indices are checked while expanding. Uncompressed indexed pixels are scanned once here, so
  // LerLinha reads the palette without checks.
  if (cabecalho.Rle()) {
    std::vector<uint8_t> indices = ExpandirRle(bytes, cabecalho, nome);
    return ImagemBmp(std::move(cabecalho), std::move(indices));
  }
  ConferirIndices(bytes, cabecalho, nome);
  return ImagemBmp(std::move(cabecalho), std::move(bytes));
}

ImagemBmp ImagemBmp::Carregar(const std::string& caminho) {
  std::ifstream arquivo;
  const uintmax_t tamanho = AbrirArquivoDeImagem(caminho, arquivo);
  // Sized once and read in one call: the file's bytes are the picture's only large buffer.
  BytesArquivo bytes = std::move(Reserva());
  Reserva() = {};
  bytes.resize(static_cast<size_t>(tamanho));
  LerBytes(arquivo, bytes.data(), bytes.size(), caminho, 0, tamanho);
  return DecodificarArquivo(std::move(bytes), caminho);
}

BytesArquivo& ImagemBmp::Reserva() {
  thread_local BytesArquivo reserva;
  return reserva;
}

ImagemBmp::~ImagemBmp() {
  BytesArquivo& reserva = Reserva();
  // The larger buffer goes to the thread's reserve for the next Carregar. The swap hands the
  // smaller one to bytes_, where it is freed with the picture.
  if (bytes_.capacity() > reserva.capacity()) {
    reserva.swap(bytes_);
  }
}

// Only uncompressed 24-bit rows can be handed out as file bytes. For every other format this
// returns null and callers use LerLinha.
const uint8_t* ImagemBmp::LinhaBgr24(int32_t y) const {
  return formato_ == Formato::Bgr24 ? LinhaDoArquivo(y) : nullptr;
}

// Writes largura colours as 0x00BBGGRR. For Vazio it leaves destino untouched.
void ImagemBmp::LerLinha(int32_t y, uint32_t* destino) const {
  const int32_t w = cabecalho_.largura;
  const std::vector<uint32_t>& paleta = cabecalho_.paleta;
  switch (formato_) {
    case Formato::Vazio:
      return;
    case Formato::IndicesExpandidos: {
      const uint8_t* p = indices_.data() + size_t(y) * size_t(w);
      for (int32_t x = 0; x < w; ++x) {
        destino[x] = paleta[p[x]];
      }
      return;
    }
    case Formato::Indices: {
      const uint8_t* p = LinhaDoArquivo(y);
      if (cabecalho_.bitsPorPixel == 8) {
        for (int32_t x = 0; x < w; ++x) {
          destino[x] = paleta[p[x]];
        }
      } else if (cabecalho_.bitsPorPixel == 4) {
        for (int32_t x = 0; x < w; ++x) {
          // Even x takes the high nibble.
          destino[x] = paleta[(p[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0xF];
        }
      } else {
        for (int32_t x = 0; x < w; ++x) {
          // The leftmost pixel is bit 7.
          destino[x] = paleta[(p[x / 8] >> (7 - x % 8)) & 1];
        }
      }
      return;
    }
    case Formato::Bits16: {
      const uint8_t* p = LinhaDoArquivo(y);
      for (int32_t x = 0; x < w; ++x) {
        // Each pixel is two little-endian bytes.
        destino[x] = CorDosCanais(uint32_t(p[2 * x]) | uint32_t(p[2 * x + 1]) << 8);
      }
      return;
    }
    case Formato::Bgr24: {
      const uint8_t* p = LinhaDoArquivo(y);
      for (int32_t x = 0; x < w; ++x) {
        // File order B, G, R becomes 0x00BBGGRR, the palette's layout.
        destino[x] =
            uint32_t(p[3 * x + 2]) | uint32_t(p[3 * x + 1]) << 8 | uint32_t(p[3 * x]) << 16;
      }
      return;
    }
    case Formato::Bits32: {
      const uint8_t* p = LinhaDoArquivo(y);
      for (int32_t x = 0; x < w; ++x) {
        const uint8_t* q = p + 4 * size_t(x);
        destino[x] = CorDosCanais(uint32_t(q[0]) | uint32_t(q[1]) << 8 | uint32_t(q[2]) << 16 |
                                  uint32_t(q[3]) << 24);
      }
      return;
    }
  }
}

}  // namespace velmo
