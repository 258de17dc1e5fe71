#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "AreaFoliar.h"
#include "bmp_teste.h"
#include "erros.h"
#include "formatos_teste.h"
#include "objetos.h"

namespace velmo {
namespace {

// At 254 dpi a pixel is 0.01 cm wide, so figures in pixels are the figures in cm × 100.
constexpr int32_t kDpi = 254;
constexpr double kPx = 0.01;

using Desenho = std::function<bool(int32_t x, int32_t y)>;  // true for an object pixel

MascaraFundo Desenhar(int32_t largura, int32_t altura, const Desenho& objeto) {
  MascaraFundo m(largura, altura);
  for (int32_t y = 0; y < altura; ++y) {
    for (int32_t x = 0; x < largura; ++x) {
      if (!objeto(x, y)) {
        m.Linha(y)[size_t(x) / 64] |= uint64_t{1} << (x % 64);
      }
    }
  }
  return m;
}

MascaraFundo DeArte(const std::vector<std::string>& arte) {
  return Desenhar(int32_t(arte[0].size()), int32_t(arte.size()),
                  [&](int32_t x, int32_t y) { return arte[size_t(y)][size_t(x)] == '#'; });
}

// Brute force over every pair of pixel corners of the (single) object: the longest distance,
// and the extent of all corners across that pair's direction.
void FeretBruto(const MascaraFundo& m, double& comprimento, double& largura) {
  std::vector<std::pair<double, double>> p;
  for (int32_t y = 0; y < m.Altura(); ++y) {
    for (int32_t x = 0; x < m.Largura(); ++x) {
      if (!m.Fundo(x, y)) {
        for (int c = 0; c < 4; ++c) {
          p.push_back({x + c % 2, y + c / 2});
        }
      }
    }
  }
  double melhor = -1;
  std::pair<double, double> u;
  for (size_t i = 0; i < p.size(); ++i) {
    for (size_t j = i + 1; j < p.size(); ++j) {
      const double dx = p[j].first - p[i].first, dy = p[j].second - p[i].second;
      if (dx * dx + dy * dy > melhor + 1e-9) {
        melhor = dx * dx + dy * dy;
        u = {dx, dy};
      }
    }
  }
  comprimento = std::sqrt(melhor);
  double menor = 1e300, maior = -1e300;
  for (const auto& [x, y] : p) {
    const double v = (-u.second * x + u.first * y) / comprimento;
    menor = std::min(menor, v);
    maior = std::max(maior, v);
  }
  largura = maior - menor;
}

// Background pixels that a 4-connected flood from the picture's edges does not reach.
int64_t FurosBrutos(const MascaraFundo& m) {
  std::vector<std::vector<bool>> fora(size_t(m.Altura()), std::vector<bool>(size_t(m.Largura())));
  std::deque<std::pair<int32_t, int32_t>> fila;
  auto entrar = [&](int32_t x, int32_t y) {
    if (x >= 0 && y >= 0 && x < m.Largura() && y < m.Altura() && m.Fundo(x, y) &&
        !fora[size_t(y)][size_t(x)]) {
      fora[size_t(y)][size_t(x)] = true;
      fila.push_back({x, y});
    }
  };
  for (int32_t x = 0; x < m.Largura(); ++x) {
    entrar(x, 0);
    entrar(x, m.Altura() - 1);
  }
  for (int32_t y = 0; y < m.Altura(); ++y) {
    entrar(0, y);
    entrar(m.Largura() - 1, y);
  }
  while (!fila.empty()) {
    const auto [x, y] = fila.front();
    fila.pop_front();
    entrar(x + 1, y);
    entrar(x - 1, y);
    entrar(x, y + 1);
    entrar(x, y - 1);
  }
  int64_t furos = 0;
  for (int32_t y = 0; y < m.Altura(); ++y) {
    for (int32_t x = 0; x < m.Largura(); ++x) {
      furos += m.Fundo(x, y) && !fora[size_t(y)][size_t(x)];
    }
  }
  return furos;
}

int64_t PixelsBrutos(const MascaraFundo& m) {
  int64_t n = 0;
  for (int32_t y = 0; y < m.Altura(); ++y) {
    for (int32_t x = 0; x < m.Largura(); ++x) {
      n += !m.Fundo(x, y);
    }
  }
  return n;
}

struct Forma {
  std::string nome;
  int32_t largura, altura;
  Desenho objeto;
  double perimetroMin, perimetroMax;  // in pixels; equal for a closed form
};

class FiguraDeUmObjeto : public testing::TestWithParam<Forma> {};

TEST_P(FiguraDeUmObjeto, ConfereComFormaFechadaEForcaBruta) {
  const Forma& f = GetParam();
  const MascaraFundo m = Desenhar(f.largura, f.altura, f.objeto);
  const std::vector<TObjetoFolha> objetos = MedirObjetos(m, kDpi);
  ASSERT_EQ(objetos.size(), 1u);
  const TObjetoFolha& o = objetos[0];
  const int64_t pixels = PixelsBrutos(m);
  EXPECT_EQ(o.Pixels, pixels);
  EXPECT_NEAR(o.Area, double(pixels) * kPx * kPx, 1e-12);
  EXPECT_GE(o.Perimetro / kPx, f.perimetroMin - 1e-9);
  EXPECT_LE(o.Perimetro / kPx, f.perimetroMax + 1e-9);
  double comprimento = 0, largura = 0;
  FeretBruto(m, comprimento, largura);
  EXPECT_NEAR(o.Comprimento / kPx, comprimento, 1e-9);
  EXPECT_NEAR(o.Largura / kPx, largura, 1e-9);
  EXPECT_EQ(o.PixelsFuros, FurosBrutos(m));
  EXPECT_NEAR(o.Furos, double(o.PixelsFuros) * kPx * kPx, 1e-12);
}

const double r2 = std::sqrt(2.0);
const double pi = std::acos(-1.0);

// A disc of radius 12 centred at (15, 15): pixels whose centre lies inside. The traced chain of an
// 8-connected digital circle is between its inscribed polygon's length and 8.3 % above the circle.
bool Disco(int32_t x, int32_t y) {
  const double dx = x + 0.5 - 15, dy = y + 0.5 - 15;
  return dx * dx + dy * dy <= 144;
}
// A 22 × 6 rectangle turned by 30° about (16, 12): pixels whose centre lies inside.
bool RetanguloGirado(int32_t x, int32_t y) {
  const double dx = x + 0.5 - 16, dy = y + 0.5 - 12;
  const double u = dx * std::cos(pi / 6) + dy * std::sin(pi / 6);
  const double v = -dx * std::sin(pi / 6) + dy * std::cos(pi / 6);
  return std::abs(u) <= 11 && std::abs(v) <= 3;
}

INSTANTIATE_TEST_SUITE_P(
    Formas, FiguraDeUmObjeto,
    testing::Values(
        Forma{"Pixel", 3, 3, [](int32_t x, int32_t y) { return x == 1 && y == 1; }, 0, 0},
        Forma{"Linha", 9, 3, [](int32_t x, int32_t y) { return y == 1 && x >= 1 && x <= 6; }, 10,
              10},
        // 7 × 4: the centres' rectangle is 6 × 3.
        Forma{"Retangulo", 12, 8,
              [](int32_t x, int32_t y) { return x >= 2 && x < 9 && y >= 1 && y < 5; }, 18, 18},
        // A 2 × 6 bar with a 5 × 2 foot: the trace cuts the inner corner by one diagonal step.
        Forma{"L", 8, 9,
              [](int32_t x, int32_t y) {
                return x >= 1 && y >= 1 && y < 7 && (x < 3 || (y >= 5 && x < 6));
              },
              16 + r2, 16 + r2},
        // |x − 6| + |y − 6| ≤ 5: every step of the boundary is diagonal.
        Forma{"Losango", 13, 13,
              [](int32_t x, int32_t y) { return std::abs(x - 6) + std::abs(y - 6) <= 5; }, 20 * r2,
              20 * r2},
        // A 9 × 9 square with a 3 × 3 hole.
        Forma{"Anel", 11, 11,
              [](int32_t x, int32_t y) {
                const bool quadrado = x >= 1 && x < 10 && y >= 1 && y < 10;
                const bool furo = x >= 4 && x < 7 && y >= 4 && y < 7;
                return quadrado && !furo;
              },
              32, 32},
        Forma{"Disco", 30, 30, Disco, 2 * 11.5 * 48 * std::sin(pi / 48), 2 * pi * 12 * 1.083},
        Forma{"RetanguloGirado", 33, 25, RetanguloGirado, 2 * (20 + 4), 2 * (22 + 6) * 1.083}),
    [](const testing::TestParamInfo<Forma>& info) { return info.param.nome; });

TEST(Objetos, NumeradosPelaOrdemDoPrimeiroPixelComFurosDeQuemOsCerca) {
  // A ring around an island: the background between them is the ring's hole; the island is an
  // object of its own. The notch at the right edge is open to the outside: no hole. The C opens
  // onto the edge, so what it half encloses is not a hole either.
  const MascaraFundo m = DeArte({
      "...........#####",
      ".#######.......#",
      ".#.....#...###.#",
      ".#.....#...#....",
      ".#..#..#...###..",
      ".#.....#........",
      ".#.....#...##...",
      ".#######...##...",
  });
  const std::vector<TObjetoFolha> o = MedirObjetos(m, kDpi);
  ASSERT_EQ(o.size(), 5u);
  // First pixels: (11,0) C-top, (1,1) ring, (11,2) the inner C, (4,4) island, (11,6) square.
  const std::vector<int64_t> pixels = {7, 24, 7, 1, 4};
  const std::vector<int64_t> furos = {0, 24, 0, 0, 0};
  for (size_t i = 0; i < o.size(); ++i) {
    EXPECT_EQ(o[i].Pixels, pixels[i]) << i;
    EXPECT_EQ(o[i].PixelsFuros, furos[i]) << i;
  }
  EXPECT_EQ(o[3].Limites.Esquerda, 4);
  EXPECT_EQ(o[3].Limites.Topo, 4);
  EXPECT_DOUBLE_EQ(o[3].CentroX, 4.5);
  EXPECT_DOUBLE_EQ(o[4].CentroY, 7);
}

TEST(Objetos, SemResolucaoOsComprimentosSaoZero) {
  const std::vector<TObjetoFolha> o = MedirObjetos(DeArte({"##", "##"}), 0);
  ASSERT_EQ(o.size(), 1u);
  EXPECT_EQ(o[0].Pixels, 4);
  EXPECT_EQ(o[0].Area, 0);
  EXPECT_EQ(o[0].Comprimento, 0);
}

// The objects' areas add up to the covered area less the filled gaps, under each option that
// changes what is background.
class SomaDosObjetos : public testing::TestWithParam<std::pair<std::string, OpcoesMedicao>> {};

TEST_P(SomaDosObjetos, IgualAAreaCobertaMenosACorrigida) {
  teste::PastaTemporaria pasta;
  const auto arquivo = pasta / "folhas.bmp";
  teste::Gravar(arquivo, teste::Bmp24(teste::DeArte({
                                          "##..........................",
                                          "#....######.......#.........",
                                          "....########..........f.....",
                                          "...####..###.......###......",
                                          "....########......#####.....",
                                          ".....######........###......",
                                          "..........................##",
                                          "....#.###############.....##",
                                      }),
                                      10000));
  const OpcoesMedicao& opcoes = GetParam().second;
  const TAreaFoliar folha(arquivo.string(), nullptr, opcoes);
  const TObjetosImagem objetos = MedirObjetosImagem(arquivo.string(), 1, opcoes);
  ASSERT_FALSE(objetos.Folha.empty());
  const double soma = std::accumulate(objetos.Folha.begin(), objetos.Folha.end(), 0.0,
                                      [](double s, const TObjetoFolha& o) { return s + o.Area; });
  // The sheet's areas are each cut to four decimals.
  EXPECT_NEAR(soma, folha.GetAreaCoberta() - folha.GetAreaCorrigida(), 2e-4);
}

// The picture of what was measured holds every pixel's colour twice: a PNG of a few kilobytes can
// declare hundreds of millions of pixels, and above kMaiorImagemComCores the colours are refused
// with the reason when the size is read. The masks alone are still read.
TEST(Objetos, CoresDeUmaImagemGrandeDemaisSaoRecusadas) {
  teste::PastaTemporaria pasta;
  const std::string arquivo = (pasta / "grande.png").string();
  teste::GravarPngBranco(arquivo, 16384, 4097);  // 2^26 + 16384 pixels
  try {
    LerMascarasFolha(arquivo, {}, true);
    FAIL() << "leu as cores";
  } catch (const ErroMedicao& e) {
    EXPECT_STREQ(e.Motivo(),
                 "é grande demais para desenhar o que foi medido: 67125248 pixels, no máximo "
                 "67108864");
    EXPECT_NE(std::string(e.what()).find(arquivo), std::string::npos) << e.what();
  }
}

// A mask of more objects than kMaiorNumeroDeObjetos (dots on every other column of every other
// row, 2048 a row) is refused before any object's figures are taken.
TEST(Objetos, ObjetosDemaisSaoRecusados) {
  const size_t linhas = kMaiorNumeroDeObjetos / 2048 + 1;
  MascaraFundo m(4096, int32_t(2 * linhas));
  for (int32_t y = 0; y < m.Altura(); ++y) {
    std::fill_n(m.Linha(y), m.PalavrasPorLinha(),
                y % 2 == 0 ? uint64_t{0xAAAAAAAAAAAAAAAA} : ~uint64_t{0});
  }
  try {
    const auto objetos = MedirObjetos(m, 600);
    FAIL() << objetos.size() << " objetos medidos";
  } catch (const ErroMedicao& e) {
    EXPECT_STREQ(e.Motivo(),
                 ("tem objetos demais para medir: mais de " +
                  std::to_string(kMaiorNumeroDeObjetos) + " objetos não cabem na memória")
                     .c_str());
  }
}

OpcoesMedicao Com(RegraFundo fundo, int32_t margem, double areaMinima) {
  OpcoesMedicao o;
  o.Fundo = fundo;
  o.Limiar = 200;
  o.Margem = margem;
  o.AreaMinima = areaMinima;
  return o;
}

INSTANTIATE_TEST_SUITE_P(
    Opcoes, SomaDosObjetos,
    testing::Values(std::pair{std::string("Padrao"), OpcoesMedicao{}},
                    std::pair{std::string("Limiar"), Com(RegraFundo::Limiar, 0, 0)},
                    std::pair{std::string("Margem"), Com(RegraFundo::Exato, 1, 0)},
                    std::pair{std::string("AreaMinima"), Com(RegraFundo::Exato, 0, 0.0001)},
                    std::pair{std::string("Automatico"), Com(RegraFundo::Automatico, 1, 0.0001)}),
    [](const auto& info) { return info.param.first; });

}  // namespace
}  // namespace velmo
