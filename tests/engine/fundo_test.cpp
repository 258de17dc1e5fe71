#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "fundo.h"

namespace velmo {
namespace {

// ---- Otsu's threshold against a brute force over all 256 thresholds ----

// The between-class variance of threshold t computed from the pixels themselves, as the total
// variance less the within-class variance (a route independent of the engine's closed form).
double VarianciaEntreClasses(const std::vector<int>& pixels, int t) {
  double n0 = 0, n1 = 0, s0 = 0, s1 = 0;
  for (int g : pixels) {
    (g <= t ? n0 : n1) += 1;
    (g <= t ? s0 : s1) += g;
  }
  if (n0 == 0 || n1 == 0) {
    return 0;
  }
  const double n = n0 + n1;
  const double media = (s0 + s1) / n;
  const double m0 = s0 / n0;
  const double m1 = s1 / n1;
  double total = 0, dentro = 0;
  for (int g : pixels) {
    total += (g - media) * (g - media);
    const double m = g <= t ? m0 : m1;
    dentro += (g - m) * (g - m);
  }
  return (total - dentro) / n;
}

// The lowest t whose variance reaches the largest (to rounding).
int LimiarPorForcaBruta(const std::vector<int>& pixels) {
  std::vector<double> v(256);
  for (int t = 0; t < 256; ++t) {
    v[size_t(t)] = VarianciaEntreClasses(pixels, t);
  }
  const double maior = *std::max_element(v.begin(), v.end());
  for (int t = 0; t < 256; ++t) {
    if (maior > 0 && v[size_t(t)] >= maior * (1 - 1e-9)) {
      return t;
    }
  }
  return 0;
}

struct CasoOtsu {
  std::string nome;
  std::vector<int> pixels;
};

std::vector<int> Aleatorios(unsigned semente, int n, int modas) {
  std::mt19937 rng(semente);
  std::vector<int> p;
  for (int i = 0; i < n; ++i) {
    const int centro =
        modas == 0 ? 128 : int(rng() % unsigned(modas)) * 180 / std::max(1, modas - 1) + 40;
    std::normal_distribution<double> d(centro, 12 + semente % 20);
    p.push_back(std::clamp(int(d(rng)), 0, 255));
  }
  return p;
}

std::vector<CasoOtsu> CasosOtsu() {
  std::vector<CasoOtsu> c = {
      {"Vazio", {}},
      {"UmSoCinza", std::vector<int>(50, 240)},
      {"SoPretoEBranco", {0, 0, 0, 255, 255}},
      // Every t from 10 to 19 splits the same way: the lowest wins.
      {"PlatoEntreDoisValores", {10, 10, 20, 20}},
      // t = 0 and t = 100 split differently with the same variance: the lowest wins.
      {"EmpateEntreParticoes", {0, 100, 200}},
      {"Extremos", {0, 255}},
      {"PapelClaroEFolhaEscura", {60, 62, 65, 70, 238, 240, 241, 243, 245, 246, 250}},
  };
  for (unsigned s = 1; s <= 6; ++s) {
    c.push_back({"Aleatorio" + std::to_string(s) + "Modas" + std::to_string(s % 3 + 1),
                 Aleatorios(s, 400, int(s % 3 + 1))});
  }
  return c;
}

class LimiarOtsuTest : public testing::TestWithParam<CasoOtsu> {};

TEST_P(LimiarOtsuTest, IgualAForcaBruta) {
  HistogramaCinza h{};
  for (int g : GetParam().pixels) {
    ++h[size_t(g)];
  }
  EXPECT_EQ(LimiarOtsu(h), LimiarPorForcaBruta(GetParam().pixels));
}

INSTANTIATE_TEST_SUITE_P(Histogramas, LimiarOtsuTest, testing::ValuesIn(CasosOtsu()),
                         [](const auto& info) { return info.param.nome; });

TEST(LimiarOtsu, ValoresConhecidos) {
  HistogramaCinza h{};
  h[10] = h[20] = 2;
  EXPECT_EQ(LimiarOtsu(h), 10);
  HistogramaCinza e{};
  e[0] = e[100] = e[200] = 1;
  EXPECT_EQ(LimiarOtsu(e), 0);
}

// The grey bytes come out as floor((R+G+B)/3) and the histogram counts every one of them, rows of
// any length (tails past a multiple of four included), both row forms and bytes alike.
TEST(ContadorCinza, CinzaECadaPixelContado) {
  ContadorCinza contador;
  HistogramaCinza esperado{};
  std::mt19937 rng(3);
  for (int32_t largura : {1, 3, 4, 7, 64, 101}) {
    std::vector<uint8_t> bgr;
    std::vector<uint32_t> cores;
    for (int32_t x = 0; x < largura; ++x) {
      const uint32_t b = rng() % 256, g = rng() % 256, r = x % 5 == 0 ? 255 : rng() % 256;
      bgr.insert(bgr.end(), {uint8_t(b), uint8_t(g), uint8_t(r)});
      cores.push_back(b << 16 | g << 8 | r);
      esperado[(r + g + b) / 3] += 3;  // counted once from each form of the row and once as bytes
    }
    std::vector<uint8_t> deBgr(static_cast<size_t>(largura)), deCores = deBgr;
    contador.LinhaBgr24(bgr.data(), largura, deBgr.data());
    contador.LinhaCores(cores.data(), largura, deCores.data());
    contador.Contar(deBgr.data(), largura);
    for (int32_t x = 0; x < largura; ++x) {
      const int soma = bgr[3 * size_t(x)] + bgr[3 * size_t(x) + 1] + bgr[3 * size_t(x) + 2];
      ASSERT_EQ(deBgr[size_t(x)], soma / 3) << x;
      ASSERT_EQ(deCores[size_t(x)], soma / 3) << x;
    }
  }
  EXPECT_EQ(contador.Histograma(), esperado);
}

// ---- Row masks against the pixel-by-pixel rule ----

struct Linha {
  std::vector<uint8_t> bgr;
  std::vector<uint32_t> cores;
  std::vector<uint8_t> cinza;
};

// A row of `largura` pixels, each near one of a few greys around the 254/255 edge, so every
// threshold near the top sees both sides.
Linha LinhaAleatoria(int32_t largura, unsigned semente) {
  std::mt19937 rng(semente);
  const uint8_t valores[] = {0, 1, 127, 128, 200, 253, 254, 255};
  Linha l;
  for (int32_t x = 0; x < largura; ++x) {
    const uint32_t b = valores[rng() % 8], g = valores[rng() % 8], r = valores[rng() % 8];
    l.bgr.insert(l.bgr.end(), {uint8_t(b), uint8_t(g), uint8_t(r)});
    l.cores.push_back(b << 16 | g << 8 | r);
    l.cinza.push_back(uint8_t((r + g + b) / 3));
  }
  return l;
}

bool Bit(const std::vector<uint64_t>& m, int32_t x) {
  return (m[size_t(x) / 64] >> (x % 64)) & 1;
}

class MascaraTest : public testing::TestWithParam<int32_t> {};

// Widths around the 64-pixel words and the 16-pixel steps; thresholds at both ends and at the
// 254/255 edge: a pixel is background exactly when floor((R+G+B)/3) > N, whatever row form.
TEST_P(MascaraTest, AcimaDoLimiarConfereComOCinza) {
  const int32_t largura = GetParam();
  const Linha l = LinhaAleatoria(largura, unsigned(largura));
  // Garbage in the words first: every word must be written.
  std::vector<uint64_t> bgr(PalavrasDaLinha(largura), ~uint64_t{0});
  std::vector<uint64_t> cores = bgr, cinza = bgr;
  for (int limiar : {0, 1, 127, 200, 253, 254, 255}) {
    SCOPED_TRACE(limiar);
    MascaraAcimaDoLimiarBgr24(l.bgr.data(), largura, limiar, bgr.data());
    MascaraAcimaDoLimiarCores(l.cores.data(), largura, limiar, cores.data());
    MascaraAcimaDoLimiarCinza(l.cinza.data(), largura, limiar, cinza.data());
    for (int32_t x = 0; x < largura; ++x) {
      const uint32_t r = l.bgr[3 * size_t(x) + 2], g = l.bgr[3 * size_t(x) + 1],
                     b = l.bgr[3 * size_t(x)];
      const bool fundo = int((r + g + b) / 3) > limiar;
      ASSERT_EQ(Bit(bgr, x), fundo) << x;
      ASSERT_EQ(Bit(cores, x), fundo) << x;
      ASSERT_EQ(Bit(cinza, x), fundo) << x;
    }
    for (int32_t x = largura; x < int32_t(bgr.size() * 64); ++x) {
      ASSERT_FALSE(Bit(bgr, x) || Bit(cores, x) || Bit(cinza, x)) << "além da largura: " << x;
    }
  }
}

TEST_P(MascaraTest, BrancosSaoSoOsExatos) {
  const int32_t largura = GetParam();
  const Linha l = LinhaAleatoria(largura, unsigned(largura) + 99);
  std::vector<uint64_t> bgr(PalavrasDaLinha(largura), ~uint64_t{0});
  std::vector<uint64_t> cores = bgr;
  MascaraDeBrancosBgr24(l.bgr.data(), largura, bgr.data());
  MascaraDeBrancosCores(l.cores.data(), largura, cores.data());
  for (int32_t x = 0; x < largura; ++x) {
    ASSERT_EQ(Bit(bgr, x), l.cores[size_t(x)] == 0xFFFFFFu) << x;
    ASSERT_EQ(Bit(cores, x), l.cores[size_t(x)] == 0xFFFFFFu) << x;
  }
}

INSTANTIATE_TEST_SUITE_P(Larguras, MascaraTest, testing::Values(1, 15, 16, 63, 64, 65, 130, 200));

// ---- The margin ----

struct CasoMargem {
  const char* nome;
  int32_t largura, altura, margem;
};

class MargemTest : public testing::TestWithParam<CasoMargem> {};

TEST_P(MargemTest, MolduraDeMargemPixels) {
  const auto [nome, largura, altura, margem] = GetParam();
  for (int32_t y = 0; y < altura; ++y) {
    std::vector<uint64_t> m(PalavrasDaLinha(largura), 0);
    MarcarMargem(m.data(), y, largura, altura, margem);
    for (int32_t x = 0; x < int32_t(m.size() * 64); ++x) {
      const bool dentroDaImagem = x < largura;
      const bool naMoldura = std::min({x, y, largura - 1 - x, altura - 1 - y}) < margem;
      ASSERT_EQ(Bit(m, x), dentroDaImagem && naMoldura) << x << ", " << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, MargemTest,
    testing::Values(CasoMargem{"Nenhuma", 70, 5, 0}, CasoMargem{"UmPixel", 70, 5, 1},
                    CasoMargem{"CruzaPalavras", 150, 140, 66}, CasoMargem{"MetadeExata", 10, 8, 4},
                    CasoMargem{"MaisLargaQueAImagem", 7, 3, 20}, CasoMargem{"UmaColuna", 1, 9, 2}),
    [](const auto& info) { return std::string(info.param.nome); });

}  // namespace
}  // namespace velmo
