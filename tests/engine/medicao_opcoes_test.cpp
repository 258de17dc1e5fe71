#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "AreaFoliar.h"
#include "OlhoDeLombo.h"
#include "bmp_teste.h"
#include "bmp_variantes.h"
#include "digitalizacao_real.h"
#include "erros.h"
#include "formatos_teste.h"
#include "fundo.h"
#include "objetos.h"

namespace velmo {
namespace {

using teste::Pixels;

constexpr int32_t kPpm254 = 10000;  // 254 dpi: a pixel is 0.01 cm, its area 0.0001 cm²
constexpr double kPixel254 = 0.0001;

// '.' white, 'f' 0xFEFFFF (grey 254), 'c' grey 240, 'm' grey 128, 'R' exactly red, '#' black.
Pixels Arte(const std::vector<std::string>& arte) {
  Pixels p;
  for (const std::string& linha : arte) {
    std::vector<uint32_t> cores;
    for (char c : linha) {
      cores.push_back(c == '.'   ? 0xFFFFFFu
                      : c == 'f' ? 0xFEFFFFu
                      : c == 'c' ? 0xF0F0F0u
                      : c == 'm' ? 0x808080u
                      : c == 'R' ? 0x0000FFu
                                 : 0u);
    }
    p.push_back(cores);
  }
  return p;
}

OpcoesMedicao Limiar(int n) {
  OpcoesMedicao o;
  o.Fundo = RegraFundo::Limiar;
  o.Limiar = n;
  return o;
}
OpcoesMedicao Automatico(int32_t margem = 0, double areaMinima = 0) {
  OpcoesMedicao o;
  o.Fundo = RegraFundo::Automatico;
  o.Margem = margem;
  o.AreaMinima = areaMinima;
  return o;
}
OpcoesMedicao Margem(int32_t margem) {
  OpcoesMedicao o;
  o.Margem = margem;
  return o;
}
OpcoesMedicao AreaMinima(double area) {
  OpcoesMedicao o;
  o.AreaMinima = area;
  return o;
}

class Medicoes : public testing::Test {
 protected:
  std::string Gravar(const std::vector<uint8_t>& bytes) {
    const auto caminho = pasta_ / ("f" + std::to_string(n_++) + ".bmp");
    teste::Gravar(caminho, bytes);
    return caminho.string();
  }
  TAreaFoliar Folha(const Pixels& p, const OpcoesMedicao& o, int32_t ppm = kPpm254) {
    return TAreaFoliar(Gravar(teste::Bmp24(p, ppm)), nullptr, o);
  }

  teste::PastaTemporaria pasta_;
  int n_ = 0;
};

// ---- Leaf area: tiny pictures per rule, figures counted by hand (pixels of 0.0001 cm²) ----

struct CasoFolha {
  const char* nome;
  std::vector<std::string> arte;
  OpcoesMedicao opcoes;
  int cobertos;     // pixels not background after filling
  int preenchidos;  // white gaps filled
};

class FolhaComOpcoesTest : public Medicoes, public testing::WithParamInterface<CasoFolha> {};

TEST_P(FolhaComOpcoesTest, ContaOsPixelsDaRegra) {
  const CasoFolha& c = GetParam();
  const Pixels p = Arte(c.arte);
  for (bool cores : {false, true}) {
    SCOPED_TRACE(cores ? "32 bits (cores)" : "24 bits");
    teste::Variante v;
    v.bits = cores ? 32 : 24;
    v.pixelsPorMetro = kPpm254;
    const TAreaFoliar a(Gravar(teste::EscreverBmp(p, v)), nullptr, c.opcoes);
    const double total = double(p.size() * p[0].size());
    EXPECT_NEAR(a.GetAreaCoberta(), c.cobertos * kPixel254, 1e-9);
    EXPECT_NEAR(a.GetAreaCorrigida(), c.preenchidos * kPixel254, 1e-9);
    EXPECT_NEAR(a.GetAreaIgnorada(), (total - c.cobertos) * kPixel254, 1e-9);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Regras, FolhaComOpcoesTest,
    testing::Values(
        // Grey 254 is leaf under the exact rule and the threshold 254, background under 253.
        CasoFolha{"ExatoQuaseBrancoEhFolha", {"......", ".f..f.", "......"}, {}, 4, 2},
        CasoFolha{"Limiar254QuaseBrancoEhFolha", {"......", ".f..f.", "......"}, Limiar(254), 4, 2},
        CasoFolha{"Limiar253QuaseBrancoEhFundo", {"......", ".f..f.", "......"}, Limiar(253), 0, 0},
        CasoFolha{"Limiar255NadaEhFundo", {"....", "...."}, Limiar(255), 8, 0},
        CasoFolha{"Limiar0SoPretoEhFolha", {"c#m.", "...."}, Limiar(0), 1, 0},
        // Greys 240 and 0: Otsu splits at 0 (the lowest of the tied thresholds), so only black is
        // leaf; the 240s fill no gap, being at the edges.
        CasoFolha{"AutomaticoSeparaCinzaDoPreto", {"cc##cc"}, Automatico(), 2, 0},
        CasoFolha{
            "Margem1", {"#######", "#######", "#######", "#######", "#######"}, Margem(1), 15, 0},
        CasoFolha{"MargemDaMetadeCobreTudo",
                  {"#######", "#######", "#######", "#######"},
                  Margem(2),
                  0,
                  0},
        CasoFolha{"MargemMaiorQueAImagem", {"###", "###"}, Margem(50), 0, 0},
        // The margin makes the leaf pixels at the edges background, so the gaps beside them
        // reach the edge and are not filled.
        CasoFolha{"SemMargemAsFalhasEnchem", {".........", "#..#....#", "........."}, {}, 9, 6},
        CasoFolha{
            "FalhaAteAMargemNaoEnche", {".........", "#..#....#", "........."}, Margem(1), 1, 0},
        // 2 × 2 black is 0.0004 cm²: kept at exactly that minimum, removed just above it.
        CasoFolha{"ManchaDaAreaMinimaFica",
                  {".....", ".##..", ".##..", "....."},
                  AreaMinima(0.0004),
                  4,
                  0},
        CasoFolha{"ManchaMenorQueAMinimaSai",
                  {".....", ".##..", ".##..", "....."},
                  AreaMinima(0.0005),
                  0,
                  0},
        // Two pieces of two pixels meeting at a corner are one object of four.
        CasoFolha{"DiagonalUneOsPedacos", {"##....", "..##..", "......"}, AreaMinima(0.0004), 4, 0},
        CasoFolha{"PedacosSeparadosSaem", {"##....", "...##.", "......"}, AreaMinima(0.0004), 0, 0},
        // The speck is removed before the gaps are filled: its gap to the leaf stays white.
        CasoFolha{"SemFiltroAFalhaAteOPontoEnche", {"###.....#."}, {}, 9, 5},
        CasoFolha{"FiltroAntesDePreencher", {"###.....#."}, AreaMinima(0.0002), 3, 0}),
    [](const auto& info) { return std::string(info.param.nome); });

// The automatic rule measures as the threshold rule does with the threshold it chose, over
// random pictures in both row forms (the grey bytes kept against the direct classification).
TEST_F(Medicoes, AutomaticoIgualAoLimiarQueEscolheu) {
  std::mt19937 rng(5);
  for (int i = 0; i < 4; ++i) {
    Pixels p(37, std::vector<uint32_t>(70 + i * 9));
    for (auto& linha : p) {
      for (uint32_t& c : linha) {
        const uint32_t g = rng() % 3 == 0 ? 40 + rng() % 60 : 190 + rng() % 60;
        c = g | (g + rng() % 5) << 8 | (g - rng() % 5) << 16;
      }
    }
    for (int bits : {24, 32}) {
      teste::Variante v;
      v.bits = bits;
      v.pixelsPorMetro = kPpm254;
      const std::string arquivo = Gravar(teste::EscreverBmp(p, v));
      for (const OpcoesMedicao& base : {OpcoesMedicao{}, Margem(3), AreaMinima(0.0003)}) {
        OpcoesMedicao automatico = base;
        automatico.Fundo = RegraFundo::Automatico;
        const TAreaFoliar a(arquivo, nullptr, automatico);
        ASSERT_GT(a.GetLimiarFundo(), 0);
        OpcoesMedicao limiar = base;
        limiar.Fundo = RegraFundo::Limiar;
        limiar.Limiar = a.GetLimiarFundo();
        const TAreaFoliar l(arquivo, nullptr, limiar);
        EXPECT_EQ(l.GetLimiarFundo(), -1);
        EXPECT_EQ(a.GetAreaCoberta(), l.GetAreaCoberta());
        EXPECT_EQ(a.GetAreaCorrigida(), l.GetAreaCorrigida());
      }
    }
  }
}

TEST_F(Medicoes, DpiInformadoSubstituiODoArquivo) {
  const Pixels p = Arte({"##########"});
  OpcoesMedicao o;
  o.Dpi = 254;
  const TAreaFoliar semResolucao = Folha(p, {}, 0);
  EXPECT_EQ(semResolucao.GetAreaTotal(), 0);
  EXPECT_FALSE(semResolucao.GetResolucaoInformada());
  const TAreaFoliar informada = Folha(p, o, 0);
  EXPECT_EQ(informada.GetResolucao(), 254);
  EXPECT_TRUE(informada.GetResolucaoInformada());
  EXPECT_NEAR(informada.GetAreaTotal(), 10 * kPixel254, 1e-12);
  EXPECT_NEAR(informada.GetAreaCoberta(), 10 * kPixel254, 1e-12);
  // The minimum area is judged at the resolution in use: 10 px at 254 dpi reach 0.001 cm².
  o.AreaMinima = 0.001;
  EXPECT_NEAR(Folha(p, o, 39).GetAreaCoberta(), 10 * kPixel254, 1e-12);
  o.AreaMinima = 0.0011;
  EXPECT_EQ(Folha(p, o, 39).GetAreaCoberta(), 0);
}

TEST_F(Medicoes, OpcoesForaDoIntervaloFalhamAntesDeLerOArquivo) {
  OpcoesMedicao margem;
  margem.Margem = -1;
  OpcoesMedicao limiar = Limiar(256);
  OpcoesMedicao area;
  area.AreaMinima = std::nan("");
  for (const OpcoesMedicao& o : {margem, limiar, area}) {
    EXPECT_THROW(TAreaFoliar("/nao/existe.bmp", nullptr, o), ErroOpcao);
    EXPECT_THROW(TProcessaOlhoDeLombro("/nao/existe.bmp", nullptr, o), ErroOpcao);
  }
}

// The automatic rule keeps a grey byte of every pixel until it has the threshold: a PNG of a few
// kilobytes can declare a gigapixel, and a picture above kMaiorImagemAutomatica pixels is refused
// with the reason when its size is read, before anything of its size is allocated. The limit is
// inclusive, and the fixed rules have none.
TEST(RegraAutomatica, ImagemGrandeDemaisRecusadaPeloTamanho) {
  struct Caso {
    int32_t largura, altura;
    OpcoesMedicao opcoes;
    bool recusada;
  };
  for (const Caso& c :
       {Caso{16384, 8192, Automatico(), false}, Caso{16384, 8193, Automatico(), true},
        Caso{1 << 20, 1 << 20, Limiar(200), false},
        Caso{1 << 20, 1 << 20, OpcoesMedicao{}, false}}) {
    SCOPED_TRACE(std::to_string(c.largura) + " × " + std::to_string(c.altura));
    if (!c.recusada) {
      EXPECT_NO_THROW(ConferirRegraAutomatica("f.png", c.opcoes, c.largura, c.altura));
      continue;
    }
    try {
      ConferirRegraAutomatica("f.png", c.opcoes, c.largura, c.altura);
      FAIL();
    } catch (const ErroMedicao& e) {
      EXPECT_STREQ(e.what(),
                   "O arquivo \"f.png\" é grande demais para a regra automática de fundo: "
                   "134234112 pixels, no máximo 134217728; use um limiar de cinza fixo.");
    }
  }
}

// The same through the three readers of a file under the automatic rule, on a white PNG one row
// above the limit.
TEST_F(Medicoes, RegraAutomaticaRecusaPngGrandeDemais) {
  const std::string caminho = (pasta_ / "grande.png").string();
  teste::GravarPngBranco(caminho, 16384, 8193);
  const std::string motivo = "é grande demais para a regra automática de fundo";
  auto recusada = [&](auto medir) {
    try {
      medir();
      ADD_FAILURE() << "mediu";
    } catch (const ErroMedicao& e) {
      EXPECT_NE(std::string(e.Motivo()).find(motivo), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(caminho), std::string::npos) << e.what();
    }
  };
  recusada([&] { TAreaFoliar(caminho, nullptr, Automatico()); });
  recusada([&] { TProcessaOlhoDeLombro(caminho, nullptr, Automatico()); });
  recusada([&] { LerMascarasFolha(caminho, Automatico(), false); });
}

// ---- Warnings ----

struct CasoAviso {
  const char* nome;
  std::vector<std::string> arte;
  int32_t ppm;
  OpcoesMedicao opcoes;
  std::vector<std::string> avisos;
};

const char* const kSemBranco =
    "nenhum pixel é branco puro: o fundo foi contado como folha; veja --fundo automatico";
const char* const kSemResolucao = "sem resolução gravada: a área é 0; informe --dpi";

OpcoesMedicao Dpi(int32_t dpi) {
  OpcoesMedicao o;
  o.Dpi = dpi;
  return o;
}

class AvisosTest : public Medicoes, public testing::WithParamInterface<CasoAviso> {};

TEST_P(AvisosTest, DosDoisMetodos) {
  const CasoAviso& c = GetParam();
  const std::string arquivo = Gravar(teste::Bmp24(Arte(c.arte), c.ppm));
  EXPECT_EQ(TAreaFoliar(arquivo, nullptr, c.opcoes).GetAvisos(), c.avisos);
  TProcessaOlhoDeLombro olho(arquivo, nullptr, c.opcoes);
  EXPECT_EQ(olho.GetAvisos(), c.avisos);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, AvisosTest,
    testing::Values(
        CasoAviso{"Nenhum", {"#.", ".#"}, 11811, {}, {}},
        CasoAviso{"SemBrancoPuro", {"ff", "c#"}, 11811, {}, {kSemBranco}},
        CasoAviso{"SemBrancoMasComMargem", {"ff", "c#"}, 11811, Margem(1), {kSemBranco}},
        CasoAviso{"SemBrancoNoAutomaticoNaoAvisa", {"ff", "c#"}, 11811, Automatico(), {}},
        CasoAviso{"SemResolucao", {"#."}, 0, {}, {kSemResolucao}},
        CasoAviso{"SemResolucaoComDpi", {"#."}, 0, Dpi(300), {}},
        CasoAviso{"Resolucao72",
                  {"#."},
                  2835,
                  {},
                  {"resolução de 72 dpi, típica de editores de imagem, não de scanners"}},
        CasoAviso{"Resolucao96",
                  {"#."},
                  3780,
                  {},
                  {"resolução de 96 dpi, típica de editores de imagem, não de scanners"}},
        CasoAviso{"Resolucao96ComDpi", {"#."}, 3780, Dpi(96), {}},
        CasoAviso{"Resolucao150", {"#."}, 5906, {}, {}},
        CasoAviso{"DoisAvisos", {"##"}, 0, {}, {kSemBranco, kSemResolucao}}),
    [](const auto& info) { return std::string(info.param.nome); });

// ---- Loin-eye: the rule decides what is ink ----

struct CasoLombo {
  const char* nome;
  OpcoesMedicao opcoes;
  std::vector<double> regioes;  // areas of the regions found, cm²
};

// 254 dpi, 40 × 30: paper of grey 240 framed by a dark border one pixel wide, a black square
// outline (10 × 10 box: 0.01 cm²) and a black 2 × 2 speck (0.0004 cm²).
class LomboComOpcoesTest : public Medicoes, public testing::WithParamInterface<CasoLombo> {};

TEST_P(LomboComOpcoesTest, Regioes) {
  Pixels p(30, std::vector<uint32_t>(40, 0xF0F0F0));
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 40; ++x) {
      if (std::min({x, y, 39 - x, 29 - y}) == 0 || std::min({x - 5, y - 5, 14 - x, 14 - y}) == 0) {
        p[size_t(y)][size_t(x)] = 0;
      }
    }
  }
  p[20][30] = p[20][31] = p[21][30] = p[21][31] = 0;
  TProcessaOlhoDeLombro olho(Gravar(teste::Bmp24(p, kPpm254)), nullptr, GetParam().opcoes);
  olho.Processar();
  std::vector<double> areas;
  for (const auto& r : olho.GetRegioes()) {
    areas.push_back(r->GetArea());
  }
  ASSERT_EQ(areas.size(), GetParam().regioes.size());
  for (size_t i = 0; i < areas.size(); ++i) {
    EXPECT_NEAR(areas[i], GetParam().regioes[i], 1e-9) << i;
  }
}

OpcoesMedicao LimiarEMargem(int limiar, int32_t margem) {
  OpcoesMedicao o = Limiar(limiar);
  o.Margem = margem;
  return o;
}

INSTANTIATE_TEST_SUITE_P(
    Regras, LomboComOpcoesTest,
    testing::Values(
        // The border's outline frames everything: one region, the whole picture.
        CasoLombo{"AutomaticoComABorda", Automatico(), {0.12}},
        CasoLombo{"AutomaticoSemABorda", Automatico(1), {0.01, 0.0004}},
        CasoLombo{"LimiarSemABorda", LimiarEMargem(200, 1), {0.01, 0.0004}},
        // The grey paper is ink above 240 too: the outline of the margin's inner edge is traced.
        CasoLombo{"LimiarAcimaDoPapel", LimiarEMargem(240, 1), {0.1064}},
        CasoLombo{"PoeiraRemovida", Automatico(1, 0.0005), {0.01}},
        CasoLombo{"PoeiraDaAreaMinimaFica", Automatico(1, 0.0004), {0.01, 0.0004}}),
    [](const auto& info) { return std::string(info.param.nome); });

// Grey paper under a threshold below it gives the regions white paper gives under the exact rule,
// red pixels of the file included (they stay red, not ink).
TEST_F(Medicoes, PapelCinzaNoLimiarIgualAoBrancoNoExato) {
  const std::vector<std::vector<std::string>> artes = {
      {"..........", ".####RR##.", ".#......#.", ".#..##..#.", ".########.", ".........."},
      {"....", ".R..", "...."},
      {"#..R#", ".....", "..#.#", "....."},
  };
  for (const auto& arte : artes) {
    std::vector<std::string> cinza = arte;
    for (std::string& linha : cinza) {
      std::replace(linha.begin(), linha.end(), '.', 'c');
    }
    for (const OpcoesMedicao& o : {Limiar(239), Limiar(200), Automatico()}) {
      TProcessaOlhoDeLombro exato(Gravar(teste::Bmp24(Arte(arte), kPpm254)), nullptr);
      exato.Processar();
      TProcessaOlhoDeLombro olho(Gravar(teste::Bmp24(Arte(cinza), kPpm254)), nullptr, o);
      olho.Processar();
      ASSERT_EQ(olho.GetRegioes().size(), exato.GetRegioes().size()) << arte[1];
      for (size_t i = 0; i < exato.GetRegioes().size(); ++i) {
        EXPECT_EQ(olho.GetRegioes()[i]->GetArea(), exato.GetRegioes()[i]->GetArea());
        EXPECT_EQ(olho.GetRegioes()[i]->GetLimites().Esquerda,
                  exato.GetRegioes()[i]->GetLimites().Esquerda);
        EXPECT_EQ(olho.GetRegioes()[i]->GetLimites().Topo,
                  exato.GetRegioes()[i]->GetLimites().Topo);
      }
    }
  }
}

// ---- Realistic scans: leaves of known area on grey paper ----

struct CasoDigitalizacao {
  const char* nome;
  teste::ParametrosDigitalizacao parametros;
};

teste::ParametrosDigitalizacao Cena(unsigned semente, int borda, int poeira) {
  teste::ParametrosDigitalizacao p;
  p.Semente = semente;
  p.Borda = borda;
  p.Poeira = poeira;
  p.Folhas = {{230, 260, 150, 80, 0.3}, {600, 330, 120, 95, -0.6}, {420, 760, 260, 110, 1.2}};
  return p;
}

class DigitalizacaoRealTest : public Medicoes,
                              public testing::WithParamInterface<CasoDigitalizacao> {};

// 100 dpi. The automatic rule with a margin as wide as the border lands within 1 % of the drawn
// leaves; the exact rule counts nearly the whole page.
TEST_P(DigitalizacaoRealTest, AutomaticoComMargemAcertaAFolha) {
  const teste::DigitalizacaoReal d = teste::Digitalizar(GetParam().parametros);
  const std::string arquivo = Gravar(teste::Bmp24(d.Cores, 3937));
  const double pixel = (2.54 / 100) * (2.54 / 100);
  const double desenhada = d.PixelsDeFolha * pixel;

  const TAreaFoliar exato(arquivo, nullptr);
  EXPECT_GT(exato.GetAreaCoberta(), 0.95 * exato.GetAreaTotal());

  // Without the margin the border is leaf.
  if (GetParam().parametros.Borda > 0) {
    EXPECT_GT(TAreaFoliar(arquivo, nullptr, Automatico()).GetAreaCoberta(), 1.1 * desenhada);
  }

  const OpcoesMedicao o = Automatico(GetParam().parametros.Borda);
  const TAreaFoliar a(arquivo, nullptr, o);
  const double poeira = double(d.PixelsDePoeira) * pixel;
  EXPECT_NEAR(a.GetAreaCoberta() - poeira, desenhada, 0.01 * desenhada);
  EXPECT_GT(a.GetLimiarFundo(), 100);
  EXPECT_LT(a.GetLimiarFundo(), 200);

  // The dust filter takes every speck away and nothing of the leaves (to the cut of the fourth
  // decimal of each figure).
  const TAreaFoliar filtrada(arquivo, nullptr, Automatico(GetParam().parametros.Borda, 0.05));
  EXPECT_NEAR(filtrada.GetAreaCoberta(), a.GetAreaCoberta() - poeira, 2e-4);
  EXPECT_NEAR(filtrada.GetAreaCoberta(), desenhada, 0.01 * desenhada);
}

INSTANTIATE_TEST_SUITE_P(Cenas, DigitalizacaoRealTest,
                         testing::Values(CasoDigitalizacao{"BordaEscura", Cena(1, 12, 0)},
                                         CasoDigitalizacao{"SemBorda", Cena(2, 0, 0)},
                                         CasoDigitalizacao{"BordaLargaEPoeira", Cena(3, 30, 40)}),
                         [](const auto& info) { return std::string(info.param.nome); });

}  // namespace
}  // namespace velmo
