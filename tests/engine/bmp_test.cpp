/*
 * Checks ImagemBmp, the bitmap decoder. First, a figure written by teste::EscreverBmp in many
 * header sizes, bit depths and compressions must decode to the same colours, both by Decodificar
 * on bytes and by the two row readers on a file. Hand-made RLE streams check escapes. A table of
 * broken files must each raise ErroBitmapInvalido or ErroBitmapNaoSuportado, with a message
 * quoting the file and naming the fault. The row readers must apply the same checks. Loading tests
 * cover missing paths, folders and files too large to read.
 */
#include "bmp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bmp_teste.h"
#include "bmp_variantes.h"
#include "erros.h"

namespace velmo {
namespace {

using teste::Pixels;
using teste::Variante;

// Colours are packed with red in the low byte, the order that Decodificar builds from the file's
// blue, green, red bytes.
constexpr uint32_t W = 0xFFFFFF, K = 0x000000, R = 0x0000FF, G = 0x00FF00, B = 0xFF0000,
                   Y = 0x00FFFF, C = 0xFFFF00, M = 0xFF00FF;

// Eight colours whose channels are 0 or 255, so that 16-bit and bit-field variants hold them
// exactly; runs and lone pixels for the RLE encoders, an odd width for the row padding.
const Pixels kFigura = {
    {W, W, W, W, K, K, R, G, B},
    {Y, C, M, W, W, W, W, W, R},
    {K, K, K, K, K, K, K, K, K},
    {B, G, R, M, C, Y, K, W, W},
};
// The order sets the palette indices: W is 0, so skipped RLE pixels come out white.
const std::vector<uint32_t> kOitoCores = {W, K, R, G, B, Y, C, M};

// Two colours for 1-bit files; red and blue also show a swap of channels.
const Pixels kFiguraDuasCores = {
    {R, R, B, R, B, B, B, R, R, R, B},
    {B, R, R, R, R, R, R, R, R, R, R},
};

// Row 0 of the result is the top row. For files stored bottom first this can only match the figure
// if the decoder reverses the rows. When a raw BGR row is offered, it must agree with LerLinha
// pixel by pixel.
Pixels Decodificar(const std::vector<uint8_t>& bytes) {
  const ImagemBmp img = ImagemBmp::Decodificar(bytes, "teste.bmp");
  Pixels p(size_t(img.Altura()), std::vector<uint32_t>(size_t(img.Largura())));
  for (int32_t y = 0; y < img.Altura(); ++y) {
    img.LerLinha(y, p[size_t(y)].data());
    if (const uint8_t* bgr = img.LinhaBgr24(y)) {
      for (int32_t x = 0; x < img.Largura(); ++x) {
        const uint32_t cor =
            uint32_t(bgr[3 * x + 2]) | uint32_t(bgr[3 * x + 1]) << 8 | uint32_t(bgr[3 * x]) << 16;
        EXPECT_EQ(cor, p[size_t(y)][size_t(x)]) << "LinhaBgr24 difere de LerLinha";
      }
    }
  }
  return p;
}

struct CasoVariante {
  const char* nome;
  Variante variante;
  bool duasCores = false;
};

// Starts from a default Variante, which the broken cases below show is a 24-bit file with a
// 40-byte header, so each entry states only what differs.
Variante Com(std::function<void(Variante&)> ajuste) {
  Variante v;
  ajuste(v);
  return v;
}

// Header sizes of 12, 16, 40, 52, 56, 64, 108 and 124 bytes are covered. The compression codes are
// 0 (none), 1 (RLE8), 2 (RLE4), 3 (bit fields) and 6 (bit fields with alpha).
const CasoVariante kVariantes[] = {
    {"Info24", Com([](Variante&) {})},
    {"Info24DeCimaParaBaixo", Com([](Variante& v) { v.deCimaParaBaixo = true; })},
    {"Info24SemEnchimentoFinal", Com([](Variante& v) { v.semEnchimentoFinal = true; })},
    {"Core24", Com([](Variante& v) { v.cabecalho = 12; })},
    {"Os2Curto24", Com([](Variante& v) { v.cabecalho = 16; })},
    {"Os2Longo24", Com([](Variante& v) { v.cabecalho = 64; })},
    {"V4_24", Com([](Variante& v) { v.cabecalho = 108; })},
    {"V5_24DeCimaParaBaixo", Com([](Variante& v) {
       v.cabecalho = 124;
       v.deCimaParaBaixo = true;
     })},
    {"Rgb32QuartoByteIgnorado", Com([](Variante& v) {
       v.bits = 32;
       v.quartoByte = 0x5A;
     })},
    {"Bitfields32OrdemInvertida", Com([](Variante& v) {
       v.bits = 32;
       v.compressao = 3;
       // Red sits in the lowest byte here, the reverse of the usual order, so the decoder must
       // follow the masks.
       v.mascaras = {0x000000FF, 0x0000FF00, 0x00FF0000, 0};
     })},
    {"AlphaBitfields32", Com([](Variante& v) {
       v.bits = 32;
       v.compressao = 6;
       v.mascaras = {0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF};
     })},
    {"V3Bitfields32DezBits", Com([](Variante& v) {
       v.cabecalho = 56;
       v.bits = 32;
       v.compressao = 3;
       // Each colour mask spans ten bits. The figure's 0 and 255 channels become 0 and 1023, and
       // must narrow back to 0 and 255 exactly.
       v.mascaras = {0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000};
     })},
    {"V5Bitfields32", Com([](Variante& v) {
       v.cabecalho = 124;
       v.bits = 32;
       v.compressao = 3;
       v.mascaras = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
     })},
    {"Rgb16_555", Com([](Variante& v) {
       v.bits = 16;
       // The masks give the 5-5-5 layout that uncompressed 16-bit files use.
       v.mascaras = {0x7C00, 0x03E0, 0x001F, 0};
     })},
    {"Bitfields16_565", Com([](Variante& v) {
       v.bits = 16;
       v.compressao = 3;
       v.mascaras = {0xF800, 0x07E0, 0x001F, 0};
     })},
    {"V2Bitfields16_444DeCimaParaBaixo", Com([](Variante& v) {
       v.cabecalho = 52;
       v.bits = 16;
       v.compressao = 3;
       v.mascaras = {0x0F00, 0x00F0, 0x000F, 0};
       v.deCimaParaBaixo = true;
     })},
    {"V4Bitfields16_1bitPorCanal", Com([](Variante& v) {
       v.cabecalho = 108;
       v.bits = 16;
       v.compressao = 3;
       // One bit per channel holds only 0 and full scale, which the widening rule reads as 0 and
       // 255.
       v.mascaras = {0x0004, 0x0002, 0x0001, 0};
     })},
    {"Paleta8Completa", Com([](Variante& v) {
       v.bits = 8;
       v.paleta = kOitoCores;
       // The entries after the eight colours are never used by the pixels, so their value must not
       // show up.
       v.paleta.resize(256, 0x123456);
     })},
    {"Paleta8Curta", Com([](Variante& v) {
       v.bits = 8;
       v.paleta = kOitoCores;
     })},
    {"Paleta8CurtaSemBiClrUsed", Com([](Variante& v) {
       v.bits = 8;
       v.paleta = kOitoCores;
       v.declararCores = false;  // the palette ends where the pixels begin
     })},
    {"Core8", Com([](Variante& v) {
       v.cabecalho = 12;
       v.bits = 8;
       v.paleta = kOitoCores;
       v.paleta.resize(256, 0);
     })},
    {"Paleta4Curta", Com([](Variante& v) {
       v.bits = 4;
       v.paleta = kOitoCores;
     })},
    {"Paleta4DeCimaParaBaixo", Com([](Variante& v) {
       v.bits = 4;
       v.paleta = kOitoCores;
       v.paleta.resize(16, 0);
       v.deCimaParaBaixo = true;
     })},
    {"Rle8", Com([](Variante& v) {
       v.bits = 8;
       v.compressao = 1;
       v.paleta = kOitoCores;
     })},
    {"Rle8DeCimaParaBaixo", Com([](Variante& v) {
       v.bits = 8;
       v.compressao = 1;
       v.paleta = kOitoCores;
       v.deCimaParaBaixo = true;
     })},
    {"Rle4", Com([](Variante& v) {
       v.bits = 4;
       v.compressao = 2;
       v.paleta = kOitoCores;
     })},
    {"V5Rle4", Com([](Variante& v) {
       v.cabecalho = 124;
       v.bits = 4;
       v.compressao = 2;
       v.paleta = kOitoCores;
     })},
    {"Paleta1", Com([](Variante& v) {
       v.bits = 1;
       // Paleta1 and Core1 list the same two colours in opposite order, so the stored bits differ
       // while the decoded colours must not.
       v.paleta = {R, B};
     }),
     true},
    {"Core1", Com([](Variante& v) {
       v.cabecalho = 12;
       v.bits = 1;
       v.paleta = {B, R};
     }),
     true},
    {"Paleta1DeCimaParaBaixoCurta", Com([](Variante& v) {
       v.bits = 1;
       v.paleta = {R, B};
       v.deCimaParaBaixo = true;
       // Rows of 11 one-bit pixels take 2 bytes, padded to 4. The last row lacks that padding, so
       // the file ends right after its pixel data.
       v.semEnchimentoFinal = true;
     }),
     true},
};

class VarianteBmp : public testing::TestWithParam<CasoVariante> {};

TEST_P(VarianteBmp, DecodificaAsMesmasCores) {
  const CasoVariante& caso = GetParam();
  const Pixels& figura = caso.duasCores ? kFiguraDuasCores : kFigura;
  EXPECT_EQ(Decodificar(teste::EscreverBmp(figura, caso.variante)), figura);
}

INSTANTIATE_TEST_SUITE_P(ImagemBmp, VarianteBmp, testing::ValuesIn(kVariantes),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST(ImagemBmp, ResolucaoEhOCampoHorizontalComSinal) {
  struct Caso {
    uint32_t cabecalho;
    int32_t pixelsPorMetro;
    int32_t esperado;
  } casos[] = {
      {40, 11811, 11811}, {124, -3780, -3780}, {64, 2835, 2835}, {12, 11811, 0}, {16, 11811, 0}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(testing::Message() << "cabeçalho de " << c.cabecalho << " bytes");
    Variante v;
    v.cabecalho = c.cabecalho;
    v.pixelsPorMetro = c.pixelsPorMetro;
    const auto img = ImagemBmp::Decodificar(teste::EscreverBmp(kFigura, v), "r.bmp");
    EXPECT_EQ(img.PixelsPorMetroX(), c.esperado);
  }
}

// An empty input gives a 0 × 0 picture, while the 4-byte file among the broken cases is an error.
TEST(ImagemBmp, ArquivoVazioEhImagemZeroPorZero) {
  const ImagemBmp img = ImagemBmp::Decodificar({}, "vazio.bmp");
  EXPECT_EQ(img.Largura(), 0);
  EXPECT_EQ(img.Altura(), 0);
  EXPECT_EQ(img.PixelsPorMetroX(), 0);
}

// Channels narrower than 8 bits are widened by repeating their bits: full scale reads 255.
TEST(ImagemBmp, Canais16BitsAlargadosPorRepeticaoDeBits) {
  Variante v;
  v.bits = 16;
  v.compressao = 3;
  v.mascaras = {0xF800, 0x07E0, 0x001F, 0};
  auto bytes = teste::EscreverBmp({{K, K, K, K}}, v);
  // Four 565 pixels take 8 bytes, already a multiple of 4, so they are the file's last 8 bytes.
  // Each value is written low byte first. For 0x8410, red 16 (10000) widens to 10000100 = 0x84 and
  // green 32 (100000) to 10000010 = 0x82, giving 0x848284.
  const size_t inicio = bytes.size() - 8;
  const uint16_t valores[4] = {0xFFFF, 0x8410, 0x0821, 0x7BEF};  // white; R16 G32 B16; 1s; 15s
  for (size_t i = 0; i < 4; ++i) {
    bytes[inicio + 2 * i] = uint8_t(valores[i]);
    bytes[inicio + 2 * i + 1] = uint8_t(valores[i] >> 8);
  }
  EXPECT_EQ(Decodificar(bytes), (Pixels{{0xFFFFFF, 0x848284, 0x080408, 0x7B7D7B}}));
}

// A hand-written RLE8 stream: encoded and absolute runs (odd length, padded), a delta that
// moves up a row, an early end of line and an early end of bitmap. Skipped pixels take palette
// entry 0.
TEST(ImagemBmp, Rle8ComEscapes) {
  Variante v;
  v.bits = 8;
  v.compressao = 1;
  v.paleta = {W, R, G, B};
  auto bytes = teste::EscreverBmp({{W, W, W, W, W}, {W, W, W, W, W}, {W, W, W, W, W}}, v);
  bytes.resize(bytes.size() - 4 * 3);  // three rows of "5 0" and an end mark
  const std::vector<uint8_t> fluxo = {
      2, 1,              // bottom row: R R
      0, 2, 1, 1,        // delta: one right, one up, to column 3 of the middle row
      1, 3,              // B
      0, 0,              // end of line: the rest of the middle row is skipped
      0, 3, 2, 3, 1, 0,  // top row: absolute G B R, padded
      0, 1,              // end of bitmap: the last two pixels are skipped
  };
  bytes.insert(bytes.end(), fluxo.begin(), fluxo.end());
  // The stream starts with the file's bottom row, which is the last row of the result.
  EXPECT_EQ(Decodificar(bytes), (Pixels{{G, B, R, W, W}, {W, W, W, B, W}, {R, R, W, W, W}}));
}

// In RLE4 an encoded run alternates the high and low nibble of its byte, so 5 and 0x12 give
// indices 1, 2, 1, 2, 1.
TEST(ImagemBmp, Rle4ComSequenciasAlternadas) {
  Variante v;
  v.bits = 4;
  v.compressao = 2;
  v.paleta = {W, R, G, B};
  auto bytes = teste::EscreverBmp({{W, W, W, W, W, W, W}}, v);
  bytes.resize(bytes.size() - 4);
  const std::vector<uint8_t> fluxo = {5, 0x12, 2, 0x30, 0, 1};  // R G R G R, then B W
  bytes.insert(bytes.end(), fluxo.begin(), fluxo.end());
  EXPECT_EQ(Decodificar(bytes), (Pixels{{R, G, R, G, R, B, W}}));
}

// A large RLE picture whose stream spells out every pixel, as writers do, is within the bound
// its data sets: runs of 255 pixels, two bytes each, and an end of line per row.
TEST(ImagemBmp, BombaRleNaoRecusaFluxoQueDescreveCadaPixel) {
  const int32_t largura = 1020;
  const int32_t altura = 400;  // 408,000 pixels, above the size free of the data rule
  Variante v;
  v.bits = 8;
  v.compressao = 1;
  v.paleta = {W, K};
  auto bytes = teste::EscreverBmp({{W}}, v);
  // Keeps the 54 header bytes and the two palette entries, then appends the stream. Each row is 4
  // runs of 255 pixels, which make the width of 1020, plus an end of line: 10 bytes a row, 4002 in
  // all. That is above the 408,000 / 128 = 3187.5 bytes the data rule asks for.
  bytes.resize(54 + 8);
  for (int32_t y = 0; y < altura; ++y) {
    for (int i = 0; i < 4; ++i) {
      // Even file rows use index 0 (white) and odd rows index 1 (black).
      bytes.insert(bytes.end(), {255, uint8_t(y % 2)});
    }
    bytes.insert(bytes.end(), {0, 0});
  }
  bytes.insert(bytes.end(), {0, 1});
  // The file was written as 1 × 1, so the real width and height are patched in, low byte first.
  for (const auto& [at, valor] : {std::pair{18, largura}, {22, altura}}) {
    for (int i = 0; i < 4; ++i) {
      bytes[size_t(at + i)] = uint8_t(valor >> (8 * i));
    }
  }
  const ImagemBmp img = ImagemBmp::Decodificar(bytes, "grande.bmp");
  ASSERT_EQ(img.Largura(), largura);
  ASSERT_EQ(img.Altura(), altura);
  std::vector<uint32_t> linha(static_cast<size_t>(largura));
  img.LerLinha(0, linha.data());  // the top row is the file's last: 399, odd
  EXPECT_EQ(std::count(linha.begin(), linha.end(), K), largura);
}

// ---- Files that are not bitmaps, or not ones we decode ----

enum class Tipo { Invalido, NaoSuportado };

struct CasoQuebrado {
  const char* nome;
  std::function<std::vector<uint8_t>()> bytes;
  Tipo tipo;
  const char* trecho;
};

std::vector<uint8_t> Info24() {
  return teste::EscreverBmp(kFigura, Variante{});
}
// Writes `v` low byte first over `largura` bytes at `at`. Two bytes suit the 16-bit fields, such
// as the bit depth at 28.
std::vector<uint8_t> Alterado(std::vector<uint8_t> b, size_t at, uint32_t v, int largura = 4) {
  for (int i = 0; i < largura; ++i) {
    b[at + size_t(i)] = uint8_t(v >> (8 * i));
  }
  return b;
}
std::vector<uint8_t> Primeiros(const std::vector<uint8_t>& b, size_t n) {
  return {b.begin(), b.begin() + std::ptrdiff_t(n)};
}
std::vector<uint8_t> ComVariante(std::function<void(Variante&)> ajuste,
                                 const Pixels& figura = kFigura) {
  return teste::EscreverBmp(figura, Com(std::move(ajuste)));
}
// Builds a 4 × 2 RLE8 file with palette W, K and replaces its pixel data with `fluxo`. The 54
// header bytes and 8 palette bytes put the stream at byte 62, the offset quoted in the messages
// below.
std::vector<uint8_t> Rle8(std::vector<uint8_t> fluxo, int32_t largura = 4, int32_t altura = 2) {
  Variante v;
  v.bits = 8;
  v.compressao = 1;
  v.paleta = {W, K};
  auto b = teste::EscreverBmp(Pixels(size_t(altura), std::vector<uint32_t>(size_t(largura), W)), v);
  b.resize(54 + 8);
  b.insert(b.end(), fluxo.begin(), fluxo.end());
  return b;
}

// The altered offsets are the standard header fields: 0 signature, 10 pixel offset, 14 header
// size, 18 width, 22 height, 28 bits per pixel, 30 compression.
const CasoQuebrado kQuebrados[] = {
    {"Curto",
     [] {
       return std::vector<uint8_t>{'B', 'M', 0, 0};
     },
     Tipo::Invalido, "o arquivo tem só 4 bytes"},
    {"SemAssinatura", [] { return Alterado(Info24(), 0, 'P' | 'K' << 8, 2); }, Tipo::Invalido,
     "assinatura \"BM\""},
    {"CabecalhoMinusculo", [] { return Alterado(Info24(), 14, 8); }, Tipo::Invalido,
     "o cabeçalho da imagem declara 8 bytes"},
    {"CabecalhoDesconhecido", [] { return Alterado(Info24(), 14, 200); }, Tipo::NaoSuportado,
     "cabeçalho de imagem de 200 bytes"},
    {"CabecalhoCortado", [] { return Primeiros(Info24(), 40); }, Tipo::Invalido,
     "passa do fim do arquivo de 40 bytes"},
    {"LarguraNegativa", [] { return Alterado(Info24(), 18, uint32_t(-5)); }, Tipo::Invalido,
     "a largura -5 é negativa"},
    {"AlturaMinima", [] { return Alterado(Info24(), 22, 0x80000000u); }, Tipo::Invalido,
     "a altura -2147483648"},
    {"SeteBits", [] { return Alterado(Info24(), 28, 7, 2); }, Tipo::Invalido, "7 bits por pixel"},
    {"SessentaEQuatroBits", [] { return Alterado(Info24(), 28, 64, 2); }, Tipo::NaoSuportado,
     "64 bits por pixel"},
    {"Jpeg", [] { return Alterado(Info24(), 30, 4); }, Tipo::NaoSuportado, "JPEG"},
    {"Png", [] { return Alterado(Info24(), 30, 5); }, Tipo::NaoSuportado, "PNG"},
    {"Cmyk", [] { return Alterado(Info24(), 30, 11); }, Tipo::NaoSuportado, "CMYK"},
    {"CompressaoDesconhecida", [] { return Alterado(Info24(), 30, 9); }, Tipo::Invalido,
     "compressão desconhecido (9)"},
    {"Rle8Com24Bits", [] { return Alterado(Info24(), 30, 1); }, Tipo::Invalido,
     "RLE8 não combina com 24 bits"},
    {"HuffmanDoOs2",
     [] { return Alterado(ComVariante([](Variante& v) { v.cabecalho = 64; }), 30, 3); },
     Tipo::NaoSuportado, "Huffman"},
    {"Bitfields24", [] { return Alterado(Info24(), 30, 3); }, Tipo::NaoSuportado,
     "máscaras de cor com 24 bits"},
    {"MascaraVazia",
     [] {
       return ComVariante([](Variante& v) {
         v.bits = 32;
         v.compressao = 3;
         v.mascaras = {0xFF0000, 0, 0xFF, 0};
       });
     },
     Tipo::Invalido, "a máscara do verde é vazia"},
    {"MascaraNaoContigua",
     [] {
       return ComVariante([](Variante& v) {
         v.bits = 32;
         v.compressao = 3;
         v.mascaras = {0xFF0000, 0xFF00, 0x0F0F, 0};
       });
     },
     Tipo::Invalido, "a máscara do azul 0x00000F0F não é contígua"},
    {"MascaraLargaDemais",
     [] {
       return ComVariante([](Variante& v) {
         v.bits = 16;
         v.compressao = 3;
         v.mascaras = {0x1F0000, 0x07E0, 0x1F, 0};
       });
     },
     Tipo::Invalido, "passa dos 16 bits do pixel"},
    {"MascarasAlemDoFim",
     [] {
       auto b = ComVariante([](Variante& v) {
         v.bits = 32;
         v.compressao = 3;
       });
       b.resize(60);
       return b;
     },
     Tipo::Invalido, "as máscaras de cor passam do fim do arquivo"},
    {"PaletaAusente",
     [] {
       return Alterado(ComVariante([](Variante& v) {
                         v.bits = 8;
                         v.paleta = kOitoCores;
                       }),
                       10, 54);
     },
     Tipo::Invalido, "não tem paleta"},
    {"PixelsDentroDoCabecalho", [] { return Alterado(Info24(), 10, 30); }, Tipo::Invalido,
     "os pixels começam no byte 30, dentro dos cabeçalhos"},
    {"PixelsAlemDoFim", [] { return Alterado(Info24(), 10, 100000); }, Tipo::Invalido,
     "os pixels começam no byte 100000, além do fim do arquivo"},
    {"PixelsTruncados",
     [] {
       auto b = Info24();
       // The 9 pixels take 27 bytes, padded to 28 per row, so 4 rows take 112 bytes. Removing 30
       // leaves the last rows short.
       b.resize(b.size() - 30);
       return b;
     },
     Tipo::Invalido, "a largura 9 × altura 4 não cabe no arquivo"},
    {"CemMilPorCemMilEm54Bytes",
     [] { return Alterado(Alterado(Primeiros(Info24(), 54), 18, 100000), 22, 100000); },
     Tipo::Invalido, "a largura 100000 × altura 100000 não cabe no arquivo de 54 bytes"},
    {"ProdutoQueTransborda",
     [] {
       return Alterado(Alterado(Alterado(Info24(), 18, 0x7FFFFFFF), 22, 0x7FFFFFFF), 28, 32, 2);
     },
     Tipo::Invalido, "a largura 2147483647 × altura 2147483647 não cabe"},
    {"IndiceForaDaPaleta",
     [] {
       auto b = ComVariante(
           [](Variante& v) {
             v.bits = 8;
             v.paleta = {W, K};
           },
           {{W, K, W}});
       // Three 8-bit pixels fill a row padded to 4 bytes, so the byte at offset 1 of the last 4 is
       // pixel x=1. It gets index 5, while the palette has only 2 colours.
       b[b.size() - 4 + 1] = 5;
       return b;
     },
     Tipo::Invalido, "o pixel (1, 0) usa a cor 5 da paleta, que só tem 2 cores"},
    {"Indice1BitForaDaPaleta",
     [] {
       auto b = ComVariante(
           [](Variante& v) {
             v.bits = 1;
             v.paleta = {W};
           },
           {{W, W, W}});
       // 0x20 is bits 00100000, which sets pixel x=2 to index 1 while the palette has only index
       // 0.
       b[b.size() - 4] = 0x20;
       return b;
     },
     Tipo::Invalido, "o pixel (2, 0) usa a cor 1 da paleta, que só tem 1 cores"},
    {"Rle8PassaDaLinha",
     [] {
       // The first row in the stream is the bottom one, which is row 1 of 2 when counted from the
       // top. The message numbers it that way.
       return Rle8({5, 1, 0, 1});
     },
     Tipo::Invalido,
     "a sequência RLE de 5 pixels no byte 62 passa do fim da linha 1, de largura 4"},
    {"Rle8AbsolutaPassaDaLinha",
     [] {
       // Two pixels, then an absolute run of 3, make 5 in a row of width 4.
       return Rle8({2, 1, 0, 3, 1, 1, 1, 0, 0, 1});
     },
     Tipo::Invalido, "a sequência RLE de 3 pixels"},
    {"Rle8PassaDaUltimaLinha",
     [] {
       // Two ends of line leave both rows behind, so the run that follows has no row left.
       return Rle8({0, 0, 0, 0, 1, 1, 0, 1});
     },
     Tipo::Invalido, "passa da última linha da imagem"},
    {"Rle8DeltaSaiDaImagem",
     [] {
       // A delta of 1 right and 2 up from the bottom of a picture 2 rows high lands above the top.
       return Rle8({0, 2, 1, 2, 0, 1});
     },
     Tipo::Invalido, "o deslocamento RLE no byte 62 sai da imagem"},
    {"Rle8DeltaSaiPelaDireita",
     [] {
       // A delta of 5 to the right from column 0 leaves a row that is 4 pixels wide.
       return Rle8({0, 2, 5, 0, 0, 1});
     },
     Tipo::Invalido, "o deslocamento RLE"},
    {"Rle8Truncado",
     [] {
       // The bottom row is filled and ended, then the stream stops with the top row undescribed
       // and no end-of-bitmap mark.
       return Rle8({4, 1, 0, 0});
     },
     Tipo::Invalido, "os dados RLE terminam antes do fim da imagem"},
    {"Rle8AbsolutaTruncada",
     [] {
       // The absolute run announces 4 indices but only 2 follow.
       return Rle8({0, 4, 1, 1});
     },
     Tipo::Invalido, "terminam no meio de uma sequência de 4 pixels"},
    {"Rle8DeltaTruncado",
     [] {
       return Rle8({0, 2, 1});
     },
     Tipo::Invalido, "terminam no meio de um deslocamento"},
    {"Rle8IndiceForaDaPaleta",
     [] {
       // Index 7 is out of range for the two-colour palette.
       return Rle8({2, 7, 0, 1});
     },
     Tipo::Invalido, "usa a cor 7 da paleta, que só tem 2 cores"},
    {"Rle8GrandeDemais",
     [] {
       // 40000 × 40000 is 1.6 billion pixels, above the limit of 2³⁰, so this is not supported
       // rather than invalid.
       return Alterado(Alterado(Rle8({0, 1}), 18, 40000), 22, 40000);
     },
     Tipo::NaoSuportado, "a largura 40000 × altura 40000 passa do limite de 1073741824 pixels"},
    // RLE bombs: a few bytes of stream that would expand to a huge picture; every two bytes of
    // stream describe at most 255 pixels, so 2 bytes back at most 256 of the 128-per-byte rule.
    {"BombaRle8GigapixelEmDoisBytes",
     [] {
       // 32768 × 32768 is exactly 2³⁰ pixels and passes the size limit. At 128 pixels per byte it
       // still needs 8,388,608 bytes of stream, while the file has 2.
       return Alterado(Alterado(Rle8({0, 1}), 18, 32768), 22, 32768);
     },
     Tipo::Invalido,
     "a largura 32768 × altura 32768 pede ao menos 8388608 bytes de dados RLE, mas o arquivo só "
     "tem 2"},
    {"BombaRle4SoDeFinsDeLinha",
     [] {
       auto b = Alterado(Alterado(Rle8(std::vector<uint8_t>(2000, 0)), 18, 20000), 22, 1000);
       // Byte 28 becomes 4 bits and byte 30 compression 2, making an RLE4 file. Its 2000 zero
       // bytes are only ends of line, against the 20,000,000 / 128 = 156,250 bytes required.
       b[28] = 4;
       b[30] = 2;
       return b;
     },
     Tipo::Invalido, "a largura 20000 × altura 1000 pede ao menos 156250 bytes de dados RLE"},
    {"LarguraZeroComMilhoesDeLinhas",
     [] { return Alterado(Alterado(Primeiros(Info24(), 54), 18, 0), 22, 2000000000); },
     Tipo::NaoSuportado,
     "a largura 0 × altura 2000000000 passa do limite de 1048576 pixels por lado"},
};

class BmpQuebrado : public testing::TestWithParam<CasoQuebrado> {};

TEST_P(BmpQuebrado, FalhaComMensagemClara) {
  const CasoQuebrado& caso = GetParam();
  // The error's type must match the case, and its message must contain both the fault text and the
  // file name in quotes.
  try {
    ImagemBmp::Decodificar(caso.bytes(), "quebrado.bmp");
    FAIL() << "decodificou sem erro";
  } catch (const ErroBitmapInvalido& e) {
    EXPECT_EQ(caso.tipo, Tipo::Invalido) << e.what();
    EXPECT_NE(std::string(e.what()).find(caso.trecho), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("\"quebrado.bmp\""), std::string::npos) << e.what();
  } catch (const ErroBitmapNaoSuportado& e) {
    EXPECT_EQ(caso.tipo, Tipo::NaoSuportado) << e.what();
    EXPECT_NE(std::string(e.what()).find(caso.trecho), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("\"quebrado.bmp\""), std::string::npos) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(ImagemBmp, BmpQuebrado, testing::ValuesIn(kQuebrados),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST(ImagemBmp, ArquivoQueNaoSePodeLer) {
  teste::PastaTemporaria pasta;
  const struct {
    std::string caminho;
    const char* trecho;
  } casos[] = {{(pasta / "nao-existe.bmp").string(), "ele não existe"},
               {pasta.Caminho().string(), "é uma pasta"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caminho);
    try {
      ImagemBmp::Carregar(c.caminho);
      FAIL() << "carregou sem erro";
    } catch (const ErroArquivo& e) {
      EXPECT_NE(std::string(e.what()).find("\"" + c.caminho + "\""), std::string::npos);
      EXPECT_NE(std::string(e.what()).find(c.trecho), std::string::npos) << e.what();
    }
  }
}

// A file larger than any picture we accept is refused before a byte of it is read: no buffer of
// gigabytes for it. The file is sparse, so it costs no disk.
TEST(ImagemBmp, ArquivoMaiorQueQualquerBitmapNaoELido) {
  teste::PastaTemporaria pasta;
  const auto caminho = pasta / "enorme.bmp";
  teste::Gravar(caminho, Info24());
  // 5 << 30 is 5,368,709,120 bytes. Growing the file this way leaves it sparse, and the size alone
  // must make Carregar refuse it.
  std::filesystem::resize_file(caminho, uintmax_t{5} << 30);
  try {
    ImagemBmp::Carregar(caminho.string());
    FAIL() << "carregou sem erro";
  } catch (const ErroBitmapNaoSuportado& e) {
    EXPECT_NE(std::string(e.what()).find("de 5368709120 bytes, passa do tamanho máximo"),
              std::string::npos)
        << e.what();
  }
}

TEST(ImagemBmp, CarregarLeOArquivoInteiro) {
  teste::PastaTemporaria pasta;
  // Carregar also treats an empty file as a 0 × 0 picture.
  teste::Gravar(pasta / "vazio.bmp", {});
  EXPECT_EQ(ImagemBmp::Carregar((pasta / "vazio.bmp").string()).Largura(), 0);
  teste::Gravar(pasta / "figura.bmp", Info24());
  const ImagemBmp img = ImagemBmp::Carregar((pasta / "figura.bmp").string());
  std::vector<uint32_t> linha(9);
  img.LerLinha(3, linha.data());
  EXPECT_EQ(linha, kFigura[3]);
}

// Every row PercorrerLinhas hands out, as colours in display order; each row must come once.
Pixels Percorrer(const std::string& caminho) {
  // The first callback sees the decoded headers and sizes the result. Each row then arrives with
  // its y and either raw BGR bytes or a colour array. `vezes.at` throws on a y outside the
  // picture, and the count shows every row arriving exactly once, in any order.
  Pixels p;
  std::vector<int> vezes;
  ImagemBmp::PercorrerLinhas(
      caminho,
      [&](const ImagemBmp& img) {
        p.assign(size_t(img.Altura()), std::vector<uint32_t>(size_t(img.Largura())));
        vezes.assign(size_t(img.Altura()), 0);
      },
      [&](const LinhaBmp& l) {
        ++vezes.at(size_t(l.y));
        std::vector<uint32_t>& linha = p[size_t(l.y)];
        for (size_t x = 0; x < linha.size(); ++x) {
          linha[x] = l.bgr ? uint32_t(l.bgr[3 * x + 2]) | uint32_t(l.bgr[3 * x + 1]) << 8 |
                                 uint32_t(l.bgr[3 * x]) << 16
                           : l.cores[x];
        }
      });
  EXPECT_EQ(std::count(vezes.begin(), vezes.end(), 1), std::ssize(vezes)) << "linhas repetidas";
  return p;
}

// The rows LerLinhasEscolhidas hands out for `ys`, as colours, in the order asked.
Pixels Escolhidas(const std::string& caminho, const std::vector<int32_t>& ys) {
  // The first callback returns the rows wanted. Rows must arrive in that same order, repeats
  // included, as the check on l.y against ys at the current position shows.
  Pixels p;
  size_t largura = 0;
  ImagemBmp::LerLinhasEscolhidas(
      caminho,
      [&](const ImagemBmp& img) {
        largura = size_t(img.Largura());
        return ys;
      },
      [&](const LinhaBmp& l) {
        EXPECT_EQ(l.y, ys.at(p.size()));
        std::vector<uint32_t>& linha = p.emplace_back(largura);
        for (size_t x = 0; x < largura; ++x) {
          linha[x] = l.bgr ? uint32_t(l.bgr[3 * x + 2]) | uint32_t(l.bgr[3 * x + 1]) << 8 |
                                 uint32_t(l.bgr[3 * x]) << 16
                           : l.cores[x];
        }
      });
  return p;
}

// A preview reads only the rows it shows: last, first, middle and a repeat, for every variant.
TEST_P(VarianteBmp, LerLinhasEscolhidasDaAsLinhasPedidas) {
  const CasoVariante& caso = GetParam();
  const Pixels& figura = caso.duasCores ? kFiguraDuasCores : kFigura;
  teste::PastaTemporaria pasta;
  teste::Gravar(pasta / "figura.bmp", teste::EscreverBmp(figura, caso.variante));
  const int32_t ultima = int32_t(figura.size()) - 1;
  // Last, first, middle and first again. A row just past the last must throw std::out_of_range.
  const std::vector<int32_t> ys{ultima, 0, ultima / 2, 0};
  Pixels esperado;
  for (int32_t y : ys) {
    esperado.push_back(figura[size_t(y)]);
  }
  EXPECT_EQ(Escolhidas((pasta / "figura.bmp").string(), ys), esperado);
  EXPECT_THROW(Escolhidas((pasta / "figura.bmp").string(), {ultima + 1}), std::out_of_range);
}

TEST_P(VarianteBmp, PercorrerLinhasDaAsMesmasCoresQueCarregar) {
  const CasoVariante& caso = GetParam();
  const Pixels& figura = caso.duasCores ? kFiguraDuasCores : kFigura;
  teste::PastaTemporaria pasta;
  teste::Gravar(pasta / "figura.bmp", teste::EscreverBmp(figura, caso.variante));
  EXPECT_EQ(Percorrer((pasta / "figura.bmp").string()), figura);
}

// Uncompressed 24-bit files are read a block of rows at a time: a picture of several blocks, each
// row different, with the last block short and the last row without its padding.
TEST(ImagemBmp, PercorrerLinhasEmVariosBlocos) {
  // 2000 rows of 101 pixels (303 bytes, padded to 304) span several blocks. Colours mixing y and x
  // make each row differ, so a row read from the wrong place would show.
  Pixels figura(2000, std::vector<uint32_t>(101));
  for (size_t y = 0; y < figura.size(); ++y) {
    for (size_t x = 0; x < figura[y].size(); ++x) {
      figura[y][x] = uint32_t(y * 7919 + x * 104729) & 0xFFFFFF;
    }
  }
  const struct {
    const char* nome;
    std::function<void(Variante&)> ajuste;
  } casos[] = {{"de baixo para cima", [](Variante&) {}},
               {"de cima para baixo", [](Variante& v) { v.deCimaParaBaixo = true; }},
               {"sem enchimento final", [](Variante& v) { v.semEnchimentoFinal = true; }},
               {"V5", [](Variante& v) { v.cabecalho = 124; }}};
  teste::PastaTemporaria pasta;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    teste::Gravar(pasta / "alta.bmp", teste::EscreverBmp(figura, Com(c.ajuste)));
    EXPECT_EQ(Percorrer((pasta / "alta.bmp").string()), figura);
    EXPECT_EQ(Escolhidas((pasta / "alta.bmp").string(), {1999, 0, 1000}),
              (Pixels{figura[1999], figura[0], figura[1000]}));
  }
}

// Reading only the headers of a 24-bit file must keep every check that the whole file gets.
TEST_P(BmpQuebrado, LeituraPorLinhasFalhaComoCarregar) {
  const CasoQuebrado& caso = GetParam();
  teste::PastaTemporaria pasta;
  const std::string caminho = (pasta / "quebrado.bmp").string();
  teste::Gravar(caminho, caso.bytes());
  // Both row readers are tried on each broken file, and each must fail with the same type and
  // message text as Decodificar.
  const std::function<void()> leituras[] = {[&] { Percorrer(caminho); },
                                            [&] { Escolhidas(caminho, {0}); }};
  for (const auto& ler : leituras) {
    try {
      ler();
      FAIL() << "leu sem erro";
    } catch (const ErroBitmapInvalido& e) {
      EXPECT_EQ(caso.tipo, Tipo::Invalido) << e.what();
      EXPECT_NE(std::string(e.what()).find(caso.trecho), std::string::npos) << e.what();
    } catch (const ErroBitmapNaoSuportado& e) {
      EXPECT_EQ(caso.tipo, Tipo::NaoSuportado) << e.what();
      EXPECT_NE(std::string(e.what()).find(caso.trecho), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace velmo
