/*
 * Checks that the leaf-area measurement and the region measurement read every supported PNG, TIFF
 * and JPEG layout exactly as they read a 24-bit BMP of the same picture. Each variant's writer
 * saves its file and returns the pixels the BMP twin must hold; the test writes that twin at the
 * same resolution and compares every figure of both measurements. Further cases cover 16-bit
 * samples one step from the extremes, the conversion of each format's resolution fields to pixels
 * per metre, damaged files that must be refused with the decoding library's reason, and a
 * multi-page TIFF that is measured from its first page with a warning.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>

#include "AreaFoliar.h"
#include "OlhoDeLombo.h"
#include "bmp_teste.h"
#include "erros.h"
#include "formatos_teste.h"
#include "imagem.h"

namespace velmo {
namespace {

namespace fs = std::filesystem;
using teste::kTransparente;
using teste::Pixels;

// 10 dpi, so that a pixel is 0.0645 cm² and one pixel more or less shows in every figure.
constexpr int32_t kPorMetro = 394;

// A traced outline (red) around ink with gaps, and leaf-like ink with gaps outside it; 'T' is a
// pixel the variants with transparency write transparent (white elsewhere). 40 × 20: two rows of
// 16 × 16 tiles and several strips.
const std::vector<std::string> kArte = {
    "........................................", "..RRRRRRRRRRRRRRRRRRRRR.......###.......",
    "..R...................R.......###.......", "..R....###......#.....R..#.#.......TT...",
    "..R...#####..##.......R.................", "..R....###............R..#..#...........",
    "..R...................R..........#...#..", "..R.....#.#.#.........R.................",
    "..R...................R.....TTTT........", "..RRRRRRRRRRRRRRRRRRRRR.................",
    "........................................", "....##...##..............#######........",
    "....##...##.......TTT....#.....#........", ".........................#######........",
    "..RRRRRRRRRR............................", "..R........R...#.#.#.#..................",
    "..R..####..R.......................##...", "..R........R.......................##...",
    "..RRRRRRRRRR............................", "#......................................#",
};

// Draws kArte and then rewrites its 'T' pixels. With transparentes they become transparent;
// without, they become white. Every twin is drawn with false, so these tests require a transparent
// pixel to be measured exactly as a white one.
Pixels Desenhar(bool transparentes) {
  Pixels p = teste::DeArte(kArte);
  for (size_t y = 0; y < kArte.size(); ++y) {
    for (size_t x = 0; x < kArte[y].size(); ++x) {
      if (kArte[y][x] == 'T') {
        p[y][x] = transparentes ? kTransparente : 0xFFFFFFu;
      }
    }
  }
  return p;
}

// Writes the variant at `caminho` and returns the pixels its BMP twin must have.
using Gravador = std::function<Pixels(const fs::path&)>;

// nome becomes the test's name through the instantiation lambdas, so each must be a valid gtest
// name; gravar writes the file and returns the twin's pixels.
struct Variante {
  const char* nome;
  Gravador gravar;
};

// The resolution is forced to kPorMetro so the variant and its twin measure at the same 10 dpi.
// Types without PNG_COLOR_MASK_COLOR (grey and grey with alpha) store only grey, so their twin is
// the grey version of the drawing. Palette types carry the colour bit, so their twin keeps its
// colours.
Gravador Png(teste::OpcoesPng o, bool transparentes = false) {
  return [o, transparentes](const fs::path& c) {
    teste::OpcoesPng opcoes = o;
    opcoes.porMetro = kPorMetro;
    teste::GravarPng(c, Desenhar(transparentes), opcoes);
    const Pixels gemeo = Desenhar(false);
    return (o.tipo & PNG_COLOR_MASK_COLOR) ? gemeo : teste::EmCinza(gemeo);
  };
}

// Only variants with alfa write the 'T' pixels as transparent. Resolution 10 matches the twin's
// kPorMetro. RGB, palette and separated (CMYK) files keep colour; the two grey photometries are
// compared against a grey twin.
Gravador Tiff(teste::OpcoesTiff o) {
  return [o](const fs::path& c) {
    teste::OpcoesTiff opcoes = o;
    opcoes.resolucao = 10;
    teste::GravarTiff(c, Desenhar(o.alfa), opcoes);
    const Pixels gemeo = Desenhar(false);
    const bool cores = o.fotometria == PHOTOMETRIC_RGB || o.fotometria == PHOTOMETRIC_PALETTE ||
                       o.fotometria == PHOTOMETRIC_SEPARATED;
    return cores ? gemeo : teste::EmCinza(gemeo);
  };
}

// JPEG is lossy, so the drawing itself cannot be the twin. The twin is what the written file
// decodes to, which makes the test about reading and measuring rather than compression.
Gravador Jpeg(teste::OpcoesJpeg o) {
  return [o](const fs::path& c) {
    teste::OpcoesJpeg opcoes = o;
    opcoes.densidade = 10;
    teste::GravarJpeg(c, Desenhar(false), opcoes);
    return teste::DecodificarJpeg(c);
  };
}

// Builds PNG options inline for the instantiation lists; chave and entrelacado default to off.
teste::OpcoesPng PngDe(int tipo, int bits, bool chave = false, bool entrelacado = false) {
  teste::OpcoesPng o;
  o.tipo = tipo;
  o.bits = bits;
  o.chave = chave;
  o.entrelacado = entrelacado;
  return o;
}

// Builds TIFF options from the three fields most cases vary; the remaining fields keep the
// OpcoesTiff defaults.
teste::OpcoesTiff TiffDe(uint16_t fotometria, uint16_t bits, uint16_t compressao) {
  teste::OpcoesTiff o;
  o.fotometria = fotometria;
  o.bits = bits;
  o.compressao = compressao;
  return o;
}

// Lets a case change one more field, such as alfa, tiles or separate planes, inside a
// testing::Values list, working on a copy of the options built by TiffDe.
teste::OpcoesTiff Com(teste::OpcoesTiff o, const std::function<void(teste::OpcoesTiff&)>& f) {
  f(o);
  return o;
}

// Every figure of both measurements, from the file and from its BMP twin, must be identical.
void EsperarMesmasMedidas(const fs::path& arquivo, const fs::path& gemeo) {
  // Both measurements are read in the constructor, since the getters are called with no further
  // step.
  const TAreaFoliar a(arquivo.string(), nullptr);
  const TAreaFoliar b(gemeo.string(), nullptr);
  EXPECT_EQ(a.GetResolucao(), b.GetResolucao());
  EXPECT_EQ(a.GetAreaTotal(), b.GetAreaTotal());
  EXPECT_EQ(a.GetAreaCoberta(), b.GetAreaCoberta());
  EXPECT_EQ(a.GetAreaIgnorada(), b.GetAreaIgnorada());
  EXPECT_EQ(a.GetAreaCorrigida(), b.GetAreaCorrigida());

  // The region measurement fills GetRegioes only after Processar, so both objects must be
  // processed before they are compared.
  TProcessaOlhoDeLombro la(arquivo.string(), nullptr);
  TProcessaOlhoDeLombro lb(gemeo.string(), nullptr);
  la.Processar();
  lb.Processar();
  // ASSERT rather than EXPECT, because the loop below indexes both region lists with the same i.
  ASSERT_EQ(la.GetRegioes().size(), lb.GetRegioes().size());
  for (size_t i = 0; i < la.GetRegioes().size(); ++i) {
    const TLimites& l = la.GetRegioes()[i]->GetLimites();
    const TLimites& m = lb.GetRegioes()[i]->GetLimites();
    EXPECT_EQ(la.GetRegioes()[i]->GetArea(), lb.GetRegioes()[i]->GetArea()) << "região " << i;
    // std::tie compares the four bounds in one expectation and prints both sets on a mismatch.
    EXPECT_EQ(std::tie(l.Esquerda, l.Topo, l.Direita, l.Base),
              std::tie(m.Esquerda, m.Topo, m.Direita, m.Base));
  }
  EXPECT_EQ(la.GetAreaTotal(), lb.GetAreaTotal());
}

class VarianteTest : public testing::TestWithParam<Variante> {};

TEST_P(VarianteTest, MedeComoOMesmoDesenhoEmBmp) {
  teste::PastaTemporaria pasta;
  // Names that do not give the format away: it is found by the bytes.
  const fs::path arquivo = pasta / "digitalizacao.bmp";
  const fs::path gemeo = pasta / "gemeo.png";
  // The writer returns the pixels the twin must have: the drawing, its grey version, or the
  // decoded JPEG.
  const Pixels esperado = GetParam().gravar(arquivo);
  teste::Gravar(gemeo, teste::Bmp24(esperado, kPorMetro));
  EsperarMesmasMedidas(arquivo, gemeo);
}

// Variants ending in _chave, and those with alpha, pass true, so their 'T' pixels are written
// transparent; all others keep them white.
INSTANTIATE_TEST_SUITE_P(
    Png, VarianteTest,
    testing::Values(Variante{"rgb8", Png(PngDe(PNG_COLOR_TYPE_RGB, 8))},
                    Variante{"rgb8_entrelacado", Png(PngDe(PNG_COLOR_TYPE_RGB, 8, false, true))},
                    Variante{"rgb8_chave", Png(PngDe(PNG_COLOR_TYPE_RGB, 8, true), true)},
                    Variante{"rgb16", Png(PngDe(PNG_COLOR_TYPE_RGB, 16))},
                    Variante{"rgb16_chave", Png(PngDe(PNG_COLOR_TYPE_RGB, 16, true), true)},
                    Variante{"rgba8", Png(PngDe(PNG_COLOR_TYPE_RGBA, 8), true)},
                    Variante{"rgba16", Png(PngDe(PNG_COLOR_TYPE_RGBA, 16), true)},
                    Variante{"cinza1", Png(PngDe(PNG_COLOR_TYPE_GRAY, 1))},
                    Variante{"cinza2", Png(PngDe(PNG_COLOR_TYPE_GRAY, 2))},
                    Variante{"cinza4", Png(PngDe(PNG_COLOR_TYPE_GRAY, 4))},
                    Variante{"cinza8", Png(PngDe(PNG_COLOR_TYPE_GRAY, 8))},
                    Variante{"cinza8_chave", Png(PngDe(PNG_COLOR_TYPE_GRAY, 8, true), true)},
                    Variante{"cinza16", Png(PngDe(PNG_COLOR_TYPE_GRAY, 16))},
                    Variante{"cinza8_alfa", Png(PngDe(PNG_COLOR_TYPE_GRAY_ALPHA, 8), true)},
                    Variante{"cinza16_alfa", Png(PngDe(PNG_COLOR_TYPE_GRAY_ALPHA, 16), true)},
                    Variante{"paleta2", Png(PngDe(PNG_COLOR_TYPE_PALETTE, 2))},
                    Variante{"paleta4", Png(PngDe(PNG_COLOR_TYPE_PALETTE, 4))},
                    Variante{"paleta8_transparente",
                             Png(PngDe(PNG_COLOR_TYPE_PALETTE, 8, true), true)}),
    [](const auto& info) { return std::string(info.param.nome); });

// Only rgba8 sets alfa, so it is the only TIFF case with transparent pixels; the rest test
// photometries, bit depths, compressions, tiles and separate planes.
INSTANTIATE_TEST_SUITE_P(
    Tiff, VarianteTest,
    testing::Values(
        Variante{"rgb8", Tiff(TiffDe(PHOTOMETRIC_RGB, 8, COMPRESSION_NONE))},
        Variante{"rgb8_lzw", Tiff(TiffDe(PHOTOMETRIC_RGB, 8, COMPRESSION_LZW))},
        Variante{"rgb8_deflate", Tiff(TiffDe(PHOTOMETRIC_RGB, 8, COMPRESSION_ADOBE_DEFLATE))},
        Variante{"rgb8_packbits", Tiff(TiffDe(PHOTOMETRIC_RGB, 8, COMPRESSION_PACKBITS))},
        Variante{"rgb16_lzw", Tiff(TiffDe(PHOTOMETRIC_RGB, 16, COMPRESSION_LZW))},
        Variante{"rgba8", Tiff(Com(TiffDe(PHOTOMETRIC_RGB, 8, COMPRESSION_LZW),
                                   [](auto& o) { o.alfa = true; }))},
        Variante{"cinza4", Tiff(TiffDe(PHOTOMETRIC_MINISBLACK, 4, COMPRESSION_NONE))},
        Variante{"cinza8", Tiff(TiffDe(PHOTOMETRIC_MINISBLACK, 8, COMPRESSION_LZW))},
        Variante{"cinza16", Tiff(TiffDe(PHOTOMETRIC_MINISBLACK, 16, COMPRESSION_NONE))},
        Variante{"cinza8_minimo_branco", Tiff(TiffDe(PHOTOMETRIC_MINISWHITE, 8, COMPRESSION_NONE))},
        Variante{"bilevel", Tiff(TiffDe(PHOTOMETRIC_MINISBLACK, 1, COMPRESSION_NONE))},
        Variante{"bilevel_packbits", Tiff(TiffDe(PHOTOMETRIC_MINISWHITE, 1, COMPRESSION_PACKBITS))},
        Variante{"bilevel_lzw", Tiff(TiffDe(PHOTOMETRIC_MINISWHITE, 1, COMPRESSION_LZW))},
        Variante{"bilevel_g3", Tiff(TiffDe(PHOTOMETRIC_MINISWHITE, 1, COMPRESSION_CCITTFAX3))},
        Variante{"bilevel_g4", Tiff(TiffDe(PHOTOMETRIC_MINISWHITE, 1, COMPRESSION_CCITTFAX4))},
        Variante{"paleta4", Tiff(TiffDe(PHOTOMETRIC_PALETTE, 4, COMPRESSION_NONE))},
        Variante{"paleta8_lzw", Tiff(TiffDe(PHOTOMETRIC_PALETTE, 8, COMPRESSION_LZW))},
        Variante{"rgb8_ladrilhos", Tiff(Com(TiffDe(PHOTOMETRIC_RGB, 8, COMPRESSION_LZW),
                                            [](auto& o) { o.ladrilhos = true; }))},
        Variante{"rgb8_planos_separados", Tiff(Com(TiffDe(PHOTOMETRIC_RGB, 8, COMPRESSION_NONE),
                                                   [](auto& o) { o.planosSeparados = true; }))},
        Variante{"cmyk8", Tiff(TiffDe(PHOTOMETRIC_SEPARATED, 8, COMPRESSION_LZW))}),
    [](const auto& info) { return std::string(info.param.nome); });

// The two JPEG cases differ only in colour; each twin is taken from the decoded file.
INSTANTIATE_TEST_SUITE_P(Jpeg, VarianteTest,
                         testing::Values(Variante{"cores", Jpeg({})},
                                         Variante{"cinza", Jpeg({.cinza = true})}),
                         [](const auto& info) { return std::string(info.param.nome); });

// 16-bit samples one step from the extremes round to 255 or 0 but are not white or red: a
// near-white sample is leaf, an outline whose green is 1 is ink, not a traced edge. The twin has
// 'f' (one step short of white) and black there.
struct Caso16 {
  const char* nome;
  bool tiff;
  bool cinza;
};

class DezesseisBitsTest : public testing::TestWithParam<Caso16> {};

// Builds 16-bit samples for each character of the art. It also builds a twin art in which every
// pixel the measurement should treat as ink is '#'. Characters the sample mapping does not name
// ('#') become black.
TEST_P(DezesseisBitsTest, SoOMaximoEhBrancoESoOVermelhoExatoEhContorno) {
  const std::vector<std::string> arte = {
      "..............", ".RRRRRR.......", ".R....R..f.f..", ".R.##.R.......", ".RRRRRR...f...",
      "...ffff.......", ".AAAAAA.......", ".A....A.......", ".AAAAAA.......",
  };
  const bool cinza = GetParam().cinza;
  std::vector<std::vector<std::vector<uint16_t>>> amostras;
  std::vector<std::string> gemeo;
  for (const auto& linha : arte) {
    amostras.emplace_back();
    std::string g;
    for (char c : linha) {
      std::vector<uint16_t> a;
      if (cinza) {
        // Grey: '.' is full white 65535, 'f' is 65534, 'A' is 1, and 'R' and '#' are 0. In grey, a
        // red outline cannot exist, so 'R' also becomes ink '#' in the twin.
        a = {c == '.' ? uint16_t(65535) : c == 'f' ? uint16_t(65534) : uint16_t(c == 'A')};
        g += c == '.' ? '.' : c == 'f' ? 'f' : '#';
      } else {
        // Colour: 'R' is exact red {65535, 0, 0}, which is a traced outline. 'A' is {65535, 1, 0},
        // with green one step off, so the twin shows it as '#' ink. 'f' has blue 65534, one step
        // short of white.
        a = c == '.'   ? std::vector<uint16_t>{65535, 65535, 65535}
            : c == 'f' ? std::vector<uint16_t>{65535, 65535, 65534}
            : c == 'R' ? std::vector<uint16_t>{65535, 0, 0}
            : c == 'A' ? std::vector<uint16_t>{65535, 1, 0}
                       : std::vector<uint16_t>{0, 0, 0};
        // In colour only 'A' changes in the twin; 'R', '#', '.' and 'f' keep their character.
        g += c == 'A' ? '#' : c;
      }
      amostras.back().push_back(a);
    }
    gemeo.push_back(g);
  }
  const Pixels p = teste::DeArte(gemeo);  // only the size is taken from it
  teste::PastaTemporaria pasta;
  // No extension, so both the file and the twin below must be recognised by their bytes alone.
  const fs::path arquivo = pasta / "dezesseis";
  if (GetParam().tiff) {
    teste::OpcoesTiff o;
    o.fotometria = cinza ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB;
    o.bits = 16;
    o.resolucao = 10;
    o.amostras = amostras;
    teste::GravarTiff(arquivo, p, o);
  } else {
    teste::OpcoesPng o;
    o.tipo = cinza ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB;
    o.bits = 16;
    o.porMetro = kPorMetro;
    o.amostras = amostras;
    teste::GravarPng(arquivo, p, o);
  }
  // The grey twin of 'f' is one step short of white in every channel.
  Pixels q = cinza ? teste::EmCinza(p) : p;
  // The loop condition includes cinza, so for colour files q stays equal to p.
  for (size_t y = 0; cinza && y < arte.size(); ++y) {
    for (size_t x = 0; x < arte[y].size(); ++x) {
      // 0xFEFEFE is one step short of white in each 8-bit channel, matching the 65534 grey sample.
      q[y][x] = arte[y][x] == 'f' ? 0xFEFEFE : q[y][x];
    }
  }
  teste::Gravar(pasta / "gemeo", teste::Bmp24(q, kPorMetro));
  EsperarMesmasMedidas(arquivo, pasta / "gemeo");
}

INSTANTIATE_TEST_SUITE_P(Arquivos, DezesseisBitsTest,
                         testing::Values(Caso16{"png_rgb", false, false},
                                         Caso16{"png_cinza", false, true},
                                         Caso16{"tiff_rgb", true, false},
                                         Caso16{"tiff_cinza", true, true}),
                         [](const auto& info) { return std::string(info.param.nome); });

// The resolution each format's fields give, as pixels per metre.
struct CasoResolucao {
  // nome names the test; gravar writes the file; porMetro is the pixels per metre the header must
  // report, where 0 means no usable resolution.
  const char* nome;
  std::function<void(const fs::path&)> gravar;
  int32_t porMetro;
};

class ResolucaoTest : public testing::TestWithParam<CasoResolucao> {};

// PercorrerLinhasImagem is used only for its header callback, which copies the InfoImagem; the row
// callback does nothing.
TEST_P(ResolucaoTest, ViraPixelsPorMetro) {
  teste::PastaTemporaria pasta;
  const fs::path arquivo = pasta / "resolucao";
  GetParam().gravar(arquivo);
  InfoImagem info;
  PercorrerLinhasImagem(
      arquivo.string(), [&](const InfoImagem& i) { info = i; }, [](const LinhaBmp&) {});
  EXPECT_EQ(info.PixelsPorMetroX, GetParam().porMetro);
  const TAreaFoliar folha(arquivo.string(), nullptr);
  // GetResolucao is expected in dots per inch, rounded to nearest. For example, 11811 / 39.370079
  // = 300.0 gives 300, 11800 gives 299.7 and so 300, and 12000 gives 304.8 and so 305.
  EXPECT_EQ(folha.GetResolucao(), int32_t(std::nearbyint(GetParam().porMetro / 39.370079)));
  // With no resolution the measured total area must come out as 0.
  if (GetParam().porMetro == 0) {
    EXPECT_EQ(folha.GetAreaTotal(), 0);
  }
}

// PNG unit 1 is the metre, so its value passes straight through: 11811 stays 11811. Unit 0 gives
// only an aspect ratio and is expected as 0.
std::function<void(const fs::path&)> ResPng(int unidade, uint32_t porMetro) {
  return [=](const fs::path& c) {
    teste::OpcoesPng o;
    o.unidade = unidade;
    o.porMetro = porMetro;
    teste::GravarPng(c, Desenhar(false), o);
  };
}

// tem chooses whether resolution fields are written. Unit 0 is expected to be read as inches: 600
// gives 600 × 39.37 = 23622. RESUNIT_NONE gives 0.
std::function<void(const fs::path&)> ResTiff(bool tem, float resolucao, uint16_t unidade) {
  return [=](const fs::path& c) {
    teste::OpcoesTiff o;
    o.temResolucao = tem;
    o.resolucao = resolucao;
    o.unidade = unidade;
    teste::GravarTiff(c, Desenhar(false), o);
  };
}

// JFIF unit 1 is dots per inch and unit 2 dots per centimetre (118 gives 11800). Exif values come
// with their own unit, which defaults to 2; in the cases, 600 with unit 2 gives 23622 and 120 with
// unit 3 gives 12000.
std::function<void(const fs::path&)> ResJpeg(int unidade, uint16_t densidade, uint32_t exif = 0,
                                             uint16_t unidadeExif = 2) {
  return [=](const fs::path& c) {
    teste::GravarJpeg(
        c, Desenhar(false),
        {.unidade = unidade, .densidade = densidade, .exif = exif, .unidadeExif = unidadeExif});
  };
}

// An aspect-ratio-only JFIF header falls back to Exif (600 gives 23622). When JFIF has a real unit
// it wins over Exif: jpeg_jfif_antes_do_exif expects 300 dpi, not 600.
INSTANTIATE_TEST_SUITE_P(
    Formatos, ResolucaoTest,
    testing::Values(CasoResolucao{"png_metro", ResPng(1, 11811), 11811},
                    CasoResolucao{"png_metro_72dpi", ResPng(1, 2835), 2835},
                    CasoResolucao{"png_so_proporcao", ResPng(0, 11811), 0},
                    CasoResolucao{"png_sem_phys", ResPng(-1, 0), 0},
                    CasoResolucao{"tiff_polegada", ResTiff(true, 300, RESUNIT_INCH), 11811},
                    CasoResolucao{"tiff_polegada_72", ResTiff(true, 72, RESUNIT_INCH), 2835},
                    CasoResolucao{"tiff_centimetro", ResTiff(true, 118.11f, RESUNIT_CENTIMETER),
                                  11811},
                    CasoResolucao{"tiff_unidade_nenhuma", ResTiff(true, 300, RESUNIT_NONE), 0},
                    CasoResolucao{"tiff_sem_unidade_e_polegada", ResTiff(true, 600, 0), 23622},
                    CasoResolucao{"tiff_sem_resolucao", ResTiff(false, 0, RESUNIT_INCH), 0},
                    CasoResolucao{"jpeg_jfif_dpi", ResJpeg(1, 300), 11811},
                    CasoResolucao{"jpeg_jfif_dpcm", ResJpeg(2, 118), 11800},
                    CasoResolucao{"jpeg_jfif_proporcao", ResJpeg(0, 1), 0},
                    CasoResolucao{"jpeg_jfif_proporcao_e_exif", ResJpeg(0, 1, 600), 23622},
                    CasoResolucao{"jpeg_sem_jfif_exif_cm", ResJpeg(-1, 0, 120, 3), 12000},
                    CasoResolucao{"jpeg_jfif_antes_do_exif", ResJpeg(1, 300, 600), 11811}),
    [](const auto& info) { return std::string(info.param.nome); });

// Reads the whole file as raw bytes, so the damaged cases can edit any offset.
std::vector<uint8_t> Ler(const fs::path& c) {
  std::ifstream f(c, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Returns the offset of the first occurrence. On a miss the expectation fails and b.size() is
// returned, which the callers would then use as an offset.
size_t Achar(const std::vector<uint8_t>& b, const std::string& s) {
  const std::vector<uint8_t> procurado(s.begin(), s.end());
  const auto it = std::search(b.begin(), b.end(), procurado.begin(), procurado.end());
  EXPECT_NE(it, b.end()) << s;
  return size_t(it - b.begin());
}

// Files damaged on purpose: each is refused with the library's reason, never measured.
struct CasoQuebrado {
  const char* nome;
  std::function<std::vector<uint8_t>(const fs::path&)> gravar;
  bool naoSuportado;
  const char* trecho;  // part of the message
};

class QuebradoTest : public testing::TestWithParam<CasoQuebrado> {};

// Each damaged file is opened by both measurement classes. Construction alone must throw; reaching
// ADD_FAILURE means the file was measured. A not-supported error must be expected by the case. An
// invalid-file error must not be, and must also name the file's path. Both must contain the case's
// trecho.
TEST_P(QuebradoTest, ERecusadoComOMotivo) {
  teste::PastaTemporaria pasta;
  const fs::path arquivo = pasta / "quebrado";
  // The writer saves the intact file under "inteiro" and returns the damaged bytes, which are what
  // gets opened.
  teste::Gravar(arquivo, GetParam().gravar(pasta / "inteiro"));
  for (int lombo = 0; lombo < 2; ++lombo) {
    try {
      if (lombo) {
        // A temporary that is destroyed at once, so only the constructor can refuse the file;
        // Processar is never reached.
        TProcessaOlhoDeLombro(arquivo.string(), nullptr);
      } else {
        TAreaFoliar(arquivo.string(), nullptr);
      }
      ADD_FAILURE() << "medido";
    } catch (const ErroBitmapNaoSuportado& e) {
      EXPECT_TRUE(GetParam().naoSuportado) << e.what();
      EXPECT_NE(std::string(e.what()).find(GetParam().trecho), std::string::npos) << e.what();
    } catch (const ErroBitmapInvalido& e) {
      EXPECT_FALSE(GetParam().naoSuportado) << e.what();
      EXPECT_NE(std::string(e.what()).find(GetParam().trecho), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(arquivo.string()), std::string::npos) << e.what();
    }
  }
}

// Keeps the leading fraction of the bytes, rounded down: 0.6 of a 10,000-byte file keeps 6,000.
std::vector<uint8_t> Cortado(const fs::path& c, double parte) {
  std::vector<uint8_t> b = Ler(c);
  b.resize(size_t(double(b.size()) * parte));
  return b;
}

// A bigger picture than kArte, so that cuts fall inside the pixel data.
Pixels Grande() {
  Pixels p(200, std::vector<uint32_t>(300, 0xFFFFFF));
  for (size_t y = 0; y < p.size(); ++y) {
    for (size_t x = 0; x < p[y].size(); ++x) {
      if ((x * 7 + y * 13) % 11 < 4) {
        p[y][x] = uint32_t(x * 2654435761u + y * 40503u) & 0xFFFFFF;
      }
    }
  }
  return p;
}

INSTANTIATE_TEST_SUITE_P(
    Formatos, QuebradoTest,
    testing::Values(CasoQuebrado{"png_cortado",
                                 [](const fs::path& c) {
                                   teste::GravarPng(c, Grande());
                                   return Cortado(c, 0.6);
                                 },
                                 false, "libpng"},
                    CasoQuebrado{"png_sem_fim",
                                 [](const fs::path& c) {
                                   teste::GravarPng(c, Grande());
                                   std::vector<uint8_t> b = Ler(c);
                                   // A PNG chunk's 4-byte length comes before its type. Cutting at
                                   // four bytes before "IEND" removes IEND's length, type and CRC,
                                   // so the file ends just after the last chunk before IEND.
                                   b.resize(Achar(b, "IEND") - 4);
                                   return b;
                                 },
                                 false, "libpng"},
                    CasoQuebrado{"png_crc_dos_pixels",
                                 [](const fs::path& c) {
                                   teste::GravarPng(c, Grande());
                                   std::vector<uint8_t> b = Ler(c);
                                   // The CRC after the first IDAT's data: the pixels stay intact.
                                   const size_t idat = Achar(b, "IDAT");
                                   // The chunk length is stored big-endian in the four bytes
                                   // before "IDAT".
                                   const size_t tamanho = size_t(b[idat - 4]) << 24 |
                                                          size_t(b[idat - 3]) << 16 |
                                                          size_t(b[idat - 2]) << 8 | b[idat - 1];
                                   // IDAT data starts 4 bytes after the type, so its CRC begins at
                                   // idat + 4 + tamanho; flipping bits in the CRC's first byte
                                   // leaves the compressed pixels untouched.
                                   b[idat + 4 + tamanho] ^= 0x55;
                                   return b;
                                 },
                                 false, "CRC"},
                    CasoQuebrado{"tiff_cortado",
                                 [](const fs::path& c) {
                                   teste::OpcoesTiff o;
                                   o.compressao = COMPRESSION_LZW;
                                   o.linhasPorFaixa = 200;
                                   teste::GravarTiff(c, Grande(), o);
                                   // The directory comes last: cut, the file loses it.
                                   return Cortado(c, 0.6);
                                 },
                                 false, "libtiff"},
                    CasoQuebrado{"tiff_faixa_fora_do_arquivo",
                                 [](const fs::path& c) {
                                   teste::OpcoesTiff o;
                                   o.linhasPorFaixa = 200;
                                   teste::GravarTiff(c, Grande(), o);
                                   std::vector<uint8_t> b = Ler(c);
                                   // StripOffsets (273 = 0x0111, LONG, 1): point it past the end.
                                   const std::string entrada("\x11\x01\x04\x00\x01\x00\x00\x00", 8);
                                   // The entry bytes show a little-endian file. The entry's 4-byte
                                   // value follows the tag, type and count, 8 bytes in, and gets
                                   // an offset 1000 bytes past the end.
                                   const size_t at = Achar(b, entrada) + 8;
                                   teste::Poe32(b, at, uint32_t(b.size() + 1000));
                                   return b;
                                 },
                                 false, "libtiff"},
                    CasoQuebrado{"jpeg_cortado",
                                 [](const fs::path& c) {
                                   teste::GravarJpeg(c, Grande());
                                   return Cortado(c, 0.6);
                                 },
                                 false, "libjpeg"},
                    CasoQuebrado{"jpeg_huffman_invalida",
                                 [](const fs::path& c) {
                                   teste::GravarJpeg(c, Grande());
                                   std::vector<uint8_t> b = Ler(c);
                                   // The 16 code counts of the first table: more codes than 16 bits
                                   // hold.
                                   const size_t dht = Achar(b, "\xFF\xC4");
                                   for (size_t i = 0; i < 16; ++i) {
                                     // Each count becomes 255, so the table claims far more codes
                                     // than the 16 code lengths can hold.
                                     b[dht + 5 + i] = 0xFF;
                                   }
                                   return b;
                                 },
                                 false, "libjpeg"},
                    CasoQuebrado{"jpeg_cmyk",
                                 [](const fs::path& c) {
                                   // A CMYK JPEG is the one case expected as unsupported rather
                                   // than invalid, with "CMYK" in the message.
                                   teste::GravarJpeg(c, Desenhar(false), {.cmyk = true});
                                   return Ler(c);
                                 },
                                 true, "CMYK"}),
    [](const auto& info) { return std::string(info.param.nome); });

// A three-page TIFF must measure exactly like a BMP of its first page. Both classes must report
// the same single warning, which names the three pages.
TEST(Tiff, VariasPaginasMedemAPrimeiraComAviso) {
  teste::PastaTemporaria pasta;
  teste::OpcoesTiff o;
  o.paginas = 3;
  o.resolucao = 10;
  teste::GravarTiff(pasta / "paginas.tif", Desenhar(false), o);
  teste::Gravar(pasta / "gemeo.bmp", teste::Bmp24(Desenhar(false), kPorMetro));
  EsperarMesmasMedidas(pasta / "paginas.tif", pasta / "gemeo.bmp");
  const TAreaFoliar folha((pasta / "paginas.tif").string(), nullptr);
  ASSERT_EQ(folha.GetAvisos().size(), 1u);
  EXPECT_NE(folha.GetAvisos()[0].find("3 páginas"), std::string::npos) << folha.GetAvisos()[0];
  TProcessaOlhoDeLombro lombo((pasta / "paginas.tif").string(), nullptr);
  EXPECT_EQ(lombo.GetAvisos(), folha.GetAvisos());

  teste::Gravar(pasta / "uma.tif", {});
  teste::GravarTiff(pasta / "uma.tif", Desenhar(false));
  // A single-page TIFF raises no warning.
  EXPECT_TRUE(TAreaFoliar((pasta / "uma.tif").string(), nullptr).GetAvisos().empty());
}

}  // namespace
}  // namespace velmo
