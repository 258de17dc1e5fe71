/*
 * Reads and checks a BMP file's headers in the order they sit in the file, then checks that the
 * pixels fit. LeitorCabecalho moves through the file header, the image header, the variant check,
 * then the masks or the palette, then the pixel checks. fimCabecalhos_ grows with each part that
 * is read, so the pixel-start check needs the masks and the palette placed first. Each refusal
 * goes through RecusarBmpInvalido or RecusarBmpNaoSuportado, which throw. LerCabecalhoBmp runs the
 * reader on a whole file. LerCabecalhoBgr24 runs it on a prefix that Bgr24SemCompressao accepted,
 * checked against the real file size.
 */
#include "bmp_cabecalho.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "erros.h"
#include "limites.h"

namespace velmo {

namespace {

// biCompression values we refuse with a name.
constexpr uint32_t kBiBitfields = 3;
constexpr uint32_t kBiJpeg = 4;
constexpr uint32_t kBiPng = 5;
constexpr uint32_t kBiAlphaBitfields = 6;
constexpr uint32_t kBiCmyk = 11;
constexpr uint32_t kBiCmykRle4 = 13;

// The file header is 14 bytes, so the image header, starting with its own size field, begins at
// offset 14.
constexpr size_t kCabecalhoArquivo = 14;

// Always eight digits, high nibble first, zero-padded: 0x7C00 gives "0x00007C00".
std::string Hex(uint32_t v) {
  static const char digitos[] = "0123456789ABCDEF";
  std::string s = "0x";
  for (int i = 28; i >= 0; i -= 4) {
    s += digitos[(v >> i) & 0xF];
  }
  return s;
}

template <class T>
std::string N(T v) {
  return std::to_string(v);
}

// `v`, `bits` wide, widened to 8 bits by repeating its bit pattern: all ones stay all ones.
uint8_t Alargar(uint32_t v, int bits) {
  // Repeats the pattern until at least 8 bits are filled, then keeps the top 8. For example, v = 5
  // over 3 bits gives 101, then 101101, then 101101101 (n = 9), and shifting right by 1 gives
  // 0xB6. bits must be at least 1 or n never grows; LerMascaras refuses empty masks before calling
  // this.
  uint32_t r = 0;
  int n = 0;
  while (n < 8) {
    r = (r << bits) | v;
    n += bits;
  }
  return uint8_t(r >> (n - 8));
}

// Reads one file's headers into a CabecalhoBmp, checking every field against the file's size and
// the variants we decode, in the order a reader meets them.
class LeitorCabecalho {
 public:
  // `bytes` is the whole file, or at least its headers for a picture without palette or masks;
  // `tamanho` is the file's size.
  LeitorCabecalho(std::span<const uint8_t> bytes, size_t tamanho, const std::string& nome)
      : b_(bytes), tamanho_(tamanho), nome_(nome) {}

  // The order matters. ConferirVariante limits bitsPorPixel before the mask and palette steps use
  // it. Those two steps extend fimCabecalhos_, which ConferirInicioDosPixels then compares with
  // the pixel start. bytesPorLinha is set only for uncompressed pictures and stays 0 for RLE. The
  // RLE bound runs after the pixel count is limited.
  CabecalhoBmp Ler() {
    LerCabecalhoArquivo();
    LerCabecalhoImagem();
    ConferirVariante();
    if (c_.bitsPorPixel == 16 || c_.bitsPorPixel == 32) {
      LerMascaras();
    }
    if (c_.bitsPorPixel <= 8) {
      LerPaleta();
    }
    ConferirInicioDosPixels();
    if (!c_.Rle()) {
      ConferirTamanhoDosPixels();
    }
    ConferirNumeroDePixels();
    if (c_.Rle()) {
      ConferirDadosRle();
    }
    return std::move(c_);
  }

 private:
  [[noreturn]] void Invalido(const std::string& motivo) const { RecusarBmpInvalido(nome_, motivo); }
  [[noreturn]] void NaoSuportado(const std::string& motivo) const {
    RecusarBmpNaoSuportado(nome_, motivo);
  }

  // Callers check that the bytes lie inside the file.
  uint16_t Ler16(size_t at) const { return uint16_t(b_[at] | b_[at + 1] << 8); }
  uint32_t Ler32(size_t at) const {
    return uint32_t(b_[at]) | uint32_t(b_[at + 1]) << 8 | uint32_t(b_[at + 2]) << 16 |
           uint32_t(b_[at + 3]) << 24;
  }

  void LerCabecalhoArquivo() {
    // 18 bytes are enough to reach the image header's size field at offset 14. The rest of that
    // header is checked against the file once its size is known.
    if (tamanho_ < kCabecalhoArquivo + 4) {
      Invalido("o arquivo tem só " + N(tamanho_) + " bytes, menos que os cabeçalhos de um bitmap");
    }
    if (b_[0] != 'B' || b_[1] != 'M') {
      Invalido("o arquivo não começa com a assinatura \"BM\"");
    }
    // bfOffBits, the pixels' offset. It is trusted only after ConferirInicioDosPixels.
    inicioPixels_ = Ler32(10);
    tamanhoCabecalho_ = Ler32(14);
    switch (tamanhoCabecalho_) {
      case 12:   // BITMAPCOREHEADER
      case 16:   // OS/2 2.x, shortened to its first four fields
      case 40:   // BITMAPINFOHEADER
      case 52:   // with the red, green and blue masks
      case 56:   // with the alpha mask too
      case 64:   // OS/2 2.x
      case 108:  // BITMAPV4HEADER
      case 124:  // BITMAPV5HEADER
        break;
      // A size below the 12-byte core header cannot hold its own fields, so it is invalid. Any
      // other unknown size is an unsupported variant.
      default:
        if (tamanhoCabecalho_ < 12) {
          Invalido("o cabeçalho da imagem declara " + N(tamanhoCabecalho_) + " bytes");
        }
        NaoSuportado("cabeçalho de imagem de " + N(tamanhoCabecalho_) + " bytes");
    }
    fimCabecalhos_ = kCabecalhoArquivo + tamanhoCabecalho_;
    // This checks against tamanho_. On the whole-file path that is the span's size. On the 24-bit
    // path, Bgr24SemCompressao already made sure the prefix holds the whole header.
    if (fimCabecalhos_ > tamanho_) {
      Invalido("o cabeçalho da imagem, de " + N(tamanhoCabecalho_) +
               " bytes, passa do fim do arquivo de " + N(tamanho_) + " bytes");
    }
  }

  void LerCabecalhoImagem() {
    int64_t largura;
    int64_t altura;
    // The core header stores unsigned 16-bit sides and has no compression or colour-count field,
    // so those keep kBiRgb and 0. Its palette entries are 3 bytes.
    if (tamanhoCabecalho_ == 12) {
      largura = Ler16(18);
      altura = Ler16(20);
      c_.bitsPorPixel = Ler16(24);
      bytesPorCor_ = 3;
    } else {
      // Longer headers hold signed 32-bit sides. The 16-byte OS/2 header ends right after
      // bitsPorPixel, so only headers of 40 bytes or more reach offsets 30 to 49.
      largura = int32_t(Ler32(18));
      altura = int32_t(Ler32(22));
      c_.bitsPorPixel = Ler16(28);
      if (tamanhoCabecalho_ >= 40) {
        c_.compressao = Ler32(30);
        c_.pixelsPorMetroX = int32_t(Ler32(38));
        coresUsadas_ = Ler32(46);
      }
    }
    if (largura < 0) {
      Invalido("a largura " + N(largura) + " é negativa");
    }
    // INT32_MIN cannot be negated within int32_t, so it would not survive the negation below.
    if (altura == std::numeric_limits<int32_t>::min()) {
      Invalido("a altura " + N(altura) + " não tem valor positivo correspondente");
    }
    // A negative height marks rows stored top first. For example, -100 gives altura 100 and
    // deCimaParaBaixo true.
    c_.deCimaParaBaixo = altura < 0;
    c_.largura = int32_t(largura);
    c_.altura = int32_t(altura < 0 ? -altura : altura);
  }

  void ConferirVariante() {
    const int bits = c_.bitsPorPixel;
    const uint32_t compressao = c_.compressao;
    const bool os2 = tamanhoCabecalho_ == 16 || tamanhoCabecalho_ == 64;
    // In OS/2 headers, values 3 and 4 mean Huffman and RLE24, not bitfields and JPEG. They are
    // refused here, before the generic cases read them the other way.
    if (os2 && compressao == 3) {
      NaoSuportado("compressão Huffman 1D do OS/2");
    }
    if (os2 && compressao == 4) {
      NaoSuportado("compressão RLE24 do OS/2");
    }
    if (compressao == kBiJpeg || compressao == kBiPng) {
      NaoSuportado(std::string("imagem ") + (compressao == kBiJpeg ? "JPEG" : "PNG") +
                   " dentro do bitmap");
    }
    if (compressao >= kBiCmyk && compressao <= kBiCmykRle4) {
      NaoSuportado("cores CMYK");
    }
    // After this check bitsPorPixel is 1, 4, 8, 16, 24 or 32. LerPaleta relies on that to keep 1
    // << bits at most 256.
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
      if (bits == 0 || bits == 2 || bits == 64) {
        NaoSuportado(N(bits) + " bits por pixel");
      }
      Invalido(N(bits) + " bits por pixel");
    }
    // The compression must fit the depth: RLE8 only at 8 bits, RLE4 only at 4, and bitfields only
    // at 16 or 32. kBiRgb takes any accepted depth.
    switch (compressao) {
      case kBiRgb:
        return;
      case kBiRle8:
      case kBiRle4:
        if (bits != (compressao == kBiRle8 ? 8 : 4)) {
          Invalido(std::string("a compressão ") + (compressao == kBiRle8 ? "RLE8" : "RLE4") +
                   " não combina com " + N(bits) + " bits por pixel");
        }
        return;
      case kBiBitfields:
      case kBiAlphaBitfields:
        if (bits != 16 && bits != 32) {
          NaoSuportado("máscaras de cor com " + N(bits) + " bits por pixel");
        }
        return;
      // Reached only by values 7 to 10 and 14 upward; every other value was refused above or has
      // its own case.
      default:
        Invalido("tipo de compressão desconhecido (" + N(compressao) + ")");
    }
  }

  void LerMascaras() {
    uint32_t mascaras[3];
    // Without bitfields the fixed layouts apply: 5-5-5 for 16 bits, and 8-8-8 for 32 bits with the
    // top byte unused.
    if (c_.compressao == kBiRgb) {
      if (c_.bitsPorPixel == 16) {
        mascaras[0] = 0x7C00;
        mascaras[1] = 0x03E0;
        mascaras[2] = 0x001F;
      } else {
        mascaras[0] = 0xFF0000;
        mascaras[1] = 0x00FF00;
        mascaras[2] = 0x0000FF;
      }
    } else {
      // The masks are part of the longer headers; after a 40-byte header they follow it.
      const size_t inicio = kCabecalhoArquivo + 40;
      // After a 40-byte header the masks count as header bytes (12, or 16 with alpha) and must lie
      // within the bytes held. Longer headers already contain them inside fimCabecalhos_.
      if (tamanhoCabecalho_ == 40) {
        fimCabecalhos_ += c_.compressao == kBiAlphaBitfields ? 16 : 12;
        if (fimCabecalhos_ > b_.size()) {
          Invalido("as máscaras de cor passam do fim do arquivo de " + N(b_.size()) + " bytes");
        }
      }
      for (int i = 0; i < 3; ++i) {
        mascaras[i] = Ler32(inicio + 4 * size_t(i));
      }
    }
    static const char* const nomes[3] = {"do vermelho", "do verde", "do azul"};
    for (int i = 0; i < 3; ++i) {
      const uint32_t m = mascaras[i];
      if (m == 0) {
        Invalido("a máscara " + std::string(nomes[i]) + " é vazia");
      }
      // A 16-bit pixel has only its low 16 bits, so a mask above them could never match.
      if (c_.bitsPorPixel == 16 && m > 0xFFFF) {
        Invalido("a máscara " + std::string(nomes[i]) + " " + Hex(m) +
                 " passa dos 16 bits do pixel");
      }
      // Shifted down, a contiguous mask is a run of ones. For example, 0x03E0 shifts by 5 to 0x1F,
      // which has 5 ones and equals 2^5 − 1, so it is accepted. 0x0500 shifts to 0x5, which has 2
      // ones, and 3 ≠ 5, so it is refused. uint64_t keeps 1 << 32 valid for a full 32-bit mask.
      const int deslocamento = std::countr_zero(m);
      const int bits = std::popcount(m);
      if ((m >> deslocamento) != (uint64_t{1} << bits) - 1) {
        Invalido("a máscara " + std::string(nomes[i]) + " " + Hex(m) + " não é contígua");
      }
      CanalBmp& canal = c_.canais[size_t(i)];
      // A channel wider than 8 bits keeps only its top 8. For example, mask 0x3FF00000 gives shift
      // 20 + 10 − 8 = 22 and mascara 0xFF. A narrower channel keeps all its bits, and largo widens
      // them: at 5 bits, 31 becomes 255.
      const int largos = std::min(bits, 8);
      canal.deslocamento = uint32_t(deslocamento + bits - largos);
      canal.mascara = (uint32_t{1} << largos) - 1;
      // Fills mascara + 1 table entries, at most 256, because largos is at most 8.
      for (uint32_t v = 0; v <= canal.mascara; ++v) {
        canal.largo[v] = Alargar(v, largos);
      }
    }
  }

  // A palette may hold fewer entries than the bit depth allows (biClrUsed), and ends where the
  // pixels begin at the latest. Pixels that use a missing entry are refused, not guessed.
  void LerPaleta() {
    // possiveis is 2, 16 or 256, since bits is 1, 4 or 8 here. A biClrUsed of 0 means the full
    // count.
    const uint32_t possiveis = uint32_t{1} << c_.bitsPorPixel;
    const uint32_t declaradas = coresUsadas_ == 0 ? possiveis : std::min(coresUsadas_, possiveis);
    // The palette ends at the pixel start or at the end of the bytes held. For example, an 8-bit
    // picture with fimCabecalhos_ 54 and pixels at 1078 fits (1078 − 54) / 4 = 256 entries. With
    // pixels at 310 it fits 64, and any pixel using index 64 or above is refused later. Pixels
    // starting before the headers end give 0 entries, which is refused.
    const size_t fim = std::min<size_t>(inicioPixels_, b_.size());
    const size_t cabem = fim > fimCabecalhos_ ? (fim - fimCabecalhos_) / bytesPorCor_ : 0;
    c_.coresNaPaleta = uint32_t(std::min<size_t>(declaradas, cabem));
    if (c_.coresNaPaleta == 0) {
      Invalido("a imagem de " + N(c_.bitsPorPixel) + " bits por pixel não tem paleta de cores");
    }
    // All 2^bits entries exist, so an index read from a pixel never leaves the vector. Entries the
    // file lacks stay 0.
    c_.paleta.assign(possiveis, 0);
    for (uint32_t i = 0; i < c_.coresNaPaleta; ++i) {
      const size_t p = fimCabecalhos_ + size_t(i) * bytesPorCor_;
      // File order is blue, green, red, and a fourth byte, if present, is skipped. The entry is
      // stored as 0x00BBGGRR.
      c_.paleta[i] = uint32_t(b_[p + 2]) | uint32_t(b_[p + 1]) << 8 | uint32_t(b_[p]) << 16;
    }
    // Moves fimCabecalhos_ past the palette, so the pixel-start check treats it as header.
    fimCabecalhos_ += size_t(c_.coresNaPaleta) * bytesPorCor_;
  }

  void ConferirInicioDosPixels() {
    if (inicioPixels_ < fimCabecalhos_) {
      Invalido("os pixels começam no byte " + N(inicioPixels_) +
               ", dentro dos cabeçalhos, que vão até o byte " + N(fimCabecalhos_));
    }
    // A start equal to the file's size passes here. The pixel-size or RLE checks then decide
    // whether no data is acceptable.
    if (inicioPixels_ > tamanho_) {
      Invalido("os pixels começam no byte " + N(inicioPixels_) + ", além do fim do arquivo de " +
               N(tamanho_) + " bytes");
    }
    c_.inicioPixels = inicioPixels_;
  }

  // The last row may lack its padding: some writers leave it out.
  void ConferirTamanhoDosPixels() {
    const uint64_t bitsPorLinha = uint64_t(c_.largura) * uint64_t(c_.bitsPorPixel);
    // Rows are padded to 4 bytes. For example, width 3 at 24 bits is 72 bits, and (72 + 31) / 32 ×
    // 4 = 12 bytes.
    c_.bytesPorLinha = size_t((bitsPorLinha + 31) / 32 * 4);
    uint64_t precisa = 0;
    // The check needs altura − 1 padded rows plus the last row unpadded. For example, 3 × 2 at 24
    // bits needs 12 + 9 = 21 bytes after inicioPixels_. Overflow counts as not fitting. The
    // subtraction cannot wrap because the start was already checked to be at most the size.
    if (c_.altura > 0 &&
        (__builtin_mul_overflow(uint64_t(c_.altura - 1), uint64_t(c_.bytesPorLinha), &precisa) ||
         __builtin_add_overflow(precisa, (bitsPorLinha + 7) / 8, &precisa) ||
         precisa > tamanho_ - inicioPixels_)) {
      Invalido("a largura " + N(c_.largura) + " × altura " + N(c_.altura) +
               " não cabe no arquivo de " + N(tamanho_) + " bytes (os pixels começam no byte " +
               N(inicioPixels_) + ")");
    }
  }

  void ConferirDadosRle() const {
    const uint64_t pixels = uint64_t(c_.largura) * uint64_t(c_.altura);
    const uint64_t dados = tamanho_ - inicioPixels_;
    // This is only a lower bound: each data byte can describe at most kPixelsPorByteRle pixels,
    // and small pictures pass whatever follows. ExpandirRle checks the stream itself.
    if (pixels > kPixelsRleSemDados && pixels > dados * kPixelsPorByteRle) {
      Invalido("a largura " + N(c_.largura) + " × altura " + N(c_.altura) + " pede ao menos " +
               N(int64_t((pixels + kPixelsPorByteRle - 1) / kPixelsPorByteRle)) +
               " bytes de dados RLE, mas o arquivo só tem " + N(int64_t(dados)) +
               " (os pixels começam no byte " + N(inicioPixels_) + ")");
    }
  }

  // Runs before anything is allocated for the pixels. Two non-negative int32 sides multiply in
  // uint64_t without overflow.
  void ConferirNumeroDePixels() {
    const int32_t maior = std::max(c_.largura, c_.altura);
    if (maior > kMaiorLado) {
      NaoSuportado("a largura " + N(c_.largura) + " × altura " + N(c_.altura) +
                   " passa do limite de " + N(kMaiorLado) + " pixels por lado");
    }
    const uint64_t pixels = uint64_t(c_.largura) * uint64_t(c_.altura);
    if (pixels > kMaiorNumeroDePixels) {
      NaoSuportado("a largura " + N(c_.largura) + " × altura " + N(c_.altura) +
                   " passa do limite de " + N(kMaiorNumeroDePixels) + " pixels");
    }
  }

  std::span<const uint8_t> b_;
  size_t tamanho_;
  // Held by reference, so the caller's string must outlive the reader. Each reader lives for only
  // one call.
  const std::string& nome_;
  CabecalhoBmp c_;
  uint32_t tamanhoCabecalho_ = 0;
  uint32_t coresUsadas_ = 0;
  // Becomes 3 for core headers.
  size_t bytesPorCor_ = 4;
  size_t inicioPixels_ = 0;
  size_t fimCabecalhos_ = 0;
};

}  // namespace

void RecusarBmpInvalido(const std::string& nome, const std::string& motivo) {
  const std::string texto = "não é um bitmap válido: " + motivo;
  throw ErroBitmapInvalido("O arquivo \"" + nome + "\" " + texto + ".", texto);
}

void RecusarBmpNaoSuportado(const std::string& nome, const std::string& motivo) {
  const std::string texto = "é um bitmap de um tipo não suportado: " + motivo;
  throw ErroBitmapNaoSuportado("O arquivo \"" + nome + "\" " + texto + ".", texto);
}

// Here the file's size is the span's size, so every offset the checks allow lies inside bytes.
CabecalhoBmp LerCabecalhoBmp(std::span<const uint8_t> bytes, const std::string& nome) {
  return LeitorCabecalho(bytes, bytes.size(), nome).Ler();
}

// 34 bytes reach the compression field at offsets 30 to 33. It accepts only info-type headers
// wholly inside b, with 24 bits at offset 28 and kBiRgb, so no palette or mask read goes beyond
// them. Every other check is left to LerCabecalhoBgr24.
bool Bgr24SemCompressao(std::span<const uint8_t> b) {
  if (b.size() < 34 || b[0] != 'B' || b[1] != 'M') {
    return false;
  }
  auto ler32 = [&](size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
           uint32_t(b[at + 3]) << 24;
  };
  const uint32_t cabecalho = ler32(14);
  const bool info =
      cabecalho == 40 || cabecalho == 52 || cabecalho == 56 || cabecalho == 108 || cabecalho == 124;
  return info && b.size() >= kCabecalhoArquivo + cabecalho && (b[28] | b[29] << 8) == 24 &&
         ler32(30) == kBiRgb;
}

CabecalhoBmp LerCabecalhoBgr24(std::span<const uint8_t> inicio, size_t tamanho,
                               const std::string& nome) {
  // Such a picture has neither palette nor masks, the only parts read beyond the headers.
  return LeitorCabecalho(inicio, tamanho, nome).Ler();
}

}  // namespace velmo
