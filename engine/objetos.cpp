/*
 * Measures each object of a background mask separately. MedirObjetos labels the connected objects
 * and makes one pass over their runs in row order, gathering each object's box, traced perimeter,
 * centre sums and hull corners. It then takes length and width from the convex hull, and counts
 * enclosed background components as holes of the object around them. LerMascarasFolha builds the
 * mask from the file row by row, optionally with colours, and MedirObjetosImagem picks that mask
 * or the counted loin-eye regions by method.
 */
#include "objetos.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "cmdContagem.h"
#include "componentes.h"
#include "erros.h"
#include "fundo.h"
#include "imagem.h"
#include "medicao.h"
#include "metodo.h"

namespace velmo {

namespace {

struct Ponto {
  int64_t x, y;
};

int64_t Vetorial(const Ponto& o, const Ponto& a, const Ponto& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Andrew's monotone chain over points already sorted by (y, x); collinear points are dropped.
std::vector<Ponto> Envoltoria(const std::vector<Ponto>& pontos) {
  if (pontos.size() < 3) {
    return pontos;
  }
  std::vector<Ponto> h(2 * pontos.size());
  size_t k = 0;
  for (const Ponto& p : pontos) {
    while (k >= 2 && Vetorial(h[k - 2], h[k - 1], p) <= 0) {
      --k;
    }
    h[k++] = p;
  }
  // The upper chain starts at the second-to-last point, since the last is already on h, and t
  // keeps it from popping the lower chain. It ends back at pontos[0], which resize(k - 1) drops as
  // a repeat.
  for (size_t i = pontos.size() - 1, t = k + 1; i-- > 0;) {
    while (k >= t && Vetorial(h[k - 2], h[k - 1], pontos[i]) <= 0) {
      --k;
    }
    h[k++] = pontos[i];
  }
  h.resize(k - 1);
  return h;
}

// The leftmost and rightmost pixel corner of an object on each horizontal grid line from its
// top, the only corners its convex hull can use.
struct Faixas {
  int32_t topo = 0;
  std::vector<std::pair<int64_t, int64_t>> extremos;

  void Adicionar(const CorridaObjeto& c) {
    if (extremos.empty()) {
      topo = c.Y;
    }
    const size_t k = size_t(c.Y - topo);
    if (extremos.size() < k + 2) {
      extremos.resize(k + 2, {INT64_MAX, INT64_MIN});
    }
    for (size_t i : {k, k + 1}) {
      extremos[i].first = std::min<int64_t>(extremos[i].first, c.Inicio);
      extremos[i].second = std::max<int64_t>(extremos[i].second, c.Fim + 1);
    }
  }
  // The corners in (y, x) order.
  std::vector<Ponto> Pontos() const {
    std::vector<Ponto> p;
    p.reserve(2 * extremos.size());
    for (size_t i = 0; i < extremos.size(); ++i) {
      p.push_back({extremos[i].first, topo + int64_t(i)});
      p.push_back({extremos[i].second, topo + int64_t(i)});
    }
    return p;
  }
};

// Longest distance between two hull points, and the extent across that direction.
void Feret(const std::vector<Ponto>& h, double& comprimento, double& largura) {
  int64_t melhor = -1;
  size_t a = 0, b = 0;
  for (size_t i = 0; i < h.size(); ++i) {
    for (size_t j = i + 1; j < h.size(); ++j) {
      const int64_t dx = h[j].x - h[i].x, dy = h[j].y - h[i].y;
      if (dx * dx + dy * dy > melhor) {
        melhor = dx * dx + dy * dy;
        a = i;
        b = j;
      }
    }
  }
  comprimento = std::sqrt(double(melhor));
  // (nx, ny) is the unit normal to the longest chord, and the width is the spread of the points
  // along it. A single pixel's four corners give length √2 and width √2 in pixels.
  const double nx = -double(h[b].y - h[a].y) / comprimento;
  const double ny = double(h[b].x - h[a].x) / comprimento;
  double menor = 0, maior = 0;
  for (size_t i = 0; i < h.size(); ++i) {
    const double v = nx * double(h[i].x) + ny * double(h[i].y);
    menor = i == 0 ? v : std::min(menor, v);
    maior = i == 0 ? v : std::max(maior, v);
  }
  largura = maior - menor;
}

// The eight neighbours clockwise on screen (y grows down), from the west.
constexpr int kDx[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
// Index (k + 4) mod 8 is the opposite of k; index 0 is west, 2 north, 4 east and 6 south.
constexpr int kDy[8] = {0, -1, -1, -1, 0, 1, 1, 1};

int Direcao(int dx, int dy) {
  for (int k = 0; k < 8; ++k) {
    if (kDx[k] == dx && kDy[k] == dy) {
      return k;
    }
  }
  return 0;
}

// Moore-neighbour tracing of the outer boundary from the object's first pixel in raster order,
// whose west neighbour is background. Any object pixel next to a pixel of the object belongs to
// it, so the mask alone tells the object apart. Tracing stops when it would repeat its first step.
double PerimetroPixels(const MascaraFundo& m, int32_t x0, int32_t y0) {
  auto objeto = [&](int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < m.Largura() && y < m.Altura() && !m.Fundo(x, y);
  };
  // From pixel (x, y) with its background neighbour in direction `atras`, the next boundary
  // pixel clockwise; false for a lone pixel.
  auto proximo = [&](int32_t& x, int32_t& y, int& atras) {
    for (int i = 1; i <= 8; ++i) {
      const int k = (atras + i) % 8;
      if (objeto(x + kDx[k], y + kDy[k])) {
        // The direction checked just before k was background or outside the image, and it becomes
        // the new atras, re-measured from the pixel moved to.
        const int anterior = (k + 7) % 8;
        const int32_t nx = x + kDx[k], ny = y + kDy[k];
        atras = Direcao(x + kDx[anterior] - nx, y + kDy[anterior] - ny);
        x = nx;
        y = ny;
        return true;
      }
    }
    return false;
  };
  int32_t x = x0, y = y0;
  // Starting at west is right because the first pixel of the object's first run has background, or
  // the image edge, on that side.
  int atras = 0;
  if (!proximo(x, y, atras)) {
    // A lone pixel has no neighbour and a perimeter of 0, though Feret still gives it √2.
    return 0;
  }
  const int32_t x1 = x, y1 = y;
  int32_t retas = 0, diagonais = 0;
  int32_t px = x0, py = y0;
  while (true) {
    ((px == x || py == y) ? retas : diagonais) += 1;
    px = x;
    py = y;
    proximo(x, y, atras);
    // The repeat of the first step is not counted. For two pixels side by side, the east step and
    // the west step are counted, the second east step stops the loop, and the perimeter is 2.
    if (px == x0 && py == y0 && x == x1 && y == y1) {
      break;
    }
  }
  return double(retas) + std::sqrt(2.0) * double(diagonais);
}

}  // namespace

std::vector<TObjetoFolha> MedirObjetos(const MascaraFundo& Mascara, int32_t Resolucao) {
  const ObjetosConexos objetos(Mascara);
  if (size_t(objetos.Numero()) > kMaiorNumeroDeObjetos) {
    RecusarPorTamanho("mais de " + std::to_string(kMaiorNumeroDeObjetos) +
                      " objetos não cabem na memória");
  }
  const double lado = PixelsParaCm(1, Resolucao);
  std::vector<TObjetoFolha> r(size_t(objetos.Numero()));
  std::vector<Faixas> cantos(r.size());
  std::vector<bool> visto(r.size(), false);
  std::vector<double> somaX(r.size(), 0), somaY(r.size(), 0);
  const auto& corridas = objetos.Corridas();
  // inicioDaLinha[y] is the first run on row y or below, and the extra entry is corridas.size().
  // Runs on rows 0, 0 and 2 with height 4 give [0, 3, 2, 3, 3], then [0, 2, 2, 3, 3]: an empty row
  // borrows the next row's start.
  std::vector<size_t> inicioDaLinha(size_t(Mascara.Altura()) + 1, corridas.size());
  for (size_t i = corridas.size(); i-- > 0;) {
    inicioDaLinha[size_t(corridas[i].Y)] = i;
  }
  for (int32_t y = Mascara.Altura(); y-- > 0;) {
    inicioDaLinha[size_t(y)] = std::min(inicioDaLinha[size_t(y)], inicioDaLinha[size_t(y) + 1]);
  }
  for (const CorridaObjeto& c : corridas) {
    TObjetoFolha& o = r[size_t(c.Objeto)];
    const int64_t n = c.Fim - c.Inicio + 1;
    // An object's first run in row order starts at its top-left pixel, which is where the trace
    // must begin.
    if (!visto[size_t(c.Objeto)]) {
      visto[size_t(c.Objeto)] = true;
      o.Limites = {c.Inicio, c.Y, c.Fim, c.Y};
      o.Perimetro = PerimetroPixels(Mascara, c.Inicio, c.Y) * lado;
    }
    o.Limites.Esquerda = std::min(o.Limites.Esquerda, c.Inicio);
    o.Limites.Direita = std::max(o.Limites.Direita, c.Fim);
    o.Limites.Base = c.Y;
    // Sum of the pixel centres' x over the run: the run 2..4 adds 3 × 7 / 2 = 10.5, that is 2.5 +
    // 3.5 + 4.5. Centres are in pixels, not centimetres.
    somaX[size_t(c.Objeto)] += double(n) * (double(c.Inicio) + double(c.Fim) + 1) / 2;
    somaY[size_t(c.Objeto)] += double(n) * (double(c.Y) + 0.5);
    cantos[size_t(c.Objeto)].Adicionar(c);
  }
  for (size_t i = 0; i < r.size(); ++i) {
    TObjetoFolha& o = r[i];
    o.Pixels = objetos.Pixels()[i];
    o.Area = double(o.Pixels) * lado * lado;
    o.CentroX = somaX[i] / double(o.Pixels);
    o.CentroY = somaY[i] / double(o.Pixels);
    double comprimento = 0, largura = 0;
    Feret(Envoltoria(cantos[i].Pontos()), comprimento, largura);
    cantos[i] = {};
    o.Comprimento = comprimento * lado;
    o.Largura = largura * lado;
  }

  // Holes: a background component that touches no edge is enclosed; the pixel above its first
  // pixel belongs to the object around it, since nothing inside the component reaches that row.
  const ObjetosConexos fundo(Mascara, false, true);
  std::vector<int32_t> dono(size_t(fundo.Numero()), -2);  // -2 unseen, -1 touches an edge
  for (const CorridaObjeto& c : fundo.Corridas()) {
    int32_t& d = dono[size_t(c.Objeto)];
    // A later run that touches an edge sets -1 even after an owner was chosen, so one edge pixel
    // anywhere keeps the whole component from being a hole.
    const bool borda =
        c.Y == 0 || c.Y == Mascara.Altura() - 1 || c.Inicio == 0 || c.Fim == Mascara.Largura() - 1;
    if (d == -2 && !borda) {
      // The component is not on row 0, so row Y − 1 exists and its object runs lie in
      // [inicioDaLinha[Y − 1], inicioDaLinha[Y]). The last run starting at or before c.Inicio is
      // the one above the component's first pixel.
      const size_t fimAcima = inicioDaLinha[size_t(c.Y)];
      auto it = std::upper_bound(corridas.begin() + std::ptrdiff_t(inicioDaLinha[size_t(c.Y) - 1]),
                                 corridas.begin() + std::ptrdiff_t(fimAcima), c.Inicio,
                                 [](int32_t x, const CorridaObjeto& k) { return x < k.Inicio; });
      d = std::prev(it)->Objeto;
    } else if (borda) {
      d = -1;
    }
  }
  for (size_t k = 0; k < dono.size(); ++k) {
    if (dono[k] >= 0) {
      r[size_t(dono[k])].PixelsFuros += fundo.Pixels()[k];
    }
  }
  for (TObjetoFolha& o : r) {
    o.Furos = double(o.PixelsFuros) * lado * lado;
  }
  return r;
}

std::vector<TRegiaoLombo> RegioesContadas(const TProcessaOlhoDeLombro& Olho) {
  std::vector<TRegiaoLombo> r;
  for (const auto& regiao : Olho.GetRegioes()) {
    // Only regions with an area of at least 1.0 are kept. Width and height count pixels
    // inclusively, so Esquerda 10 and Direita 19 give 10 pixels.
    if (regiao->GetArea() >= 1.0) {
      const TLimites& l = regiao->GetLimites();
      r.push_back({regiao->GetArea(), PixelsParaCm(l.Direita - l.Esquerda + 1, Olho.GetResolucao()),
                   PixelsParaCm(l.Base - l.Topo + 1, Olho.GetResolucao()), l});
    }
  }
  return r;
}

TMascarasFolha LerMascarasFolha(const std::string& Arquivo, const OpcoesMedicao& Opcoes,
                                bool ComCores) {
  Validar(Opcoes);
  TMascarasFolha r;
  // With the automatic rule the threshold is known only after every row, so the grey values are
  // kept and the mask rows are filled from them below.
  const bool automatico = Opcoes.Fundo == RegraFundo::Automatico;
  int32_t largura = 0;
  std::unique_ptr<uint8_t[]> cinza;
  ContadorCinza histograma;
  // The first callback sets largura, the mask and the buffers that the row callback writes into.
  PercorrerLinhasImagem(
      Arquivo,
      [&](const InfoImagem& imagem) {
        ConferirRegraAutomatica(Arquivo, Opcoes, imagem.Largura, imagem.Altura);
        if (ComCores) {
          ConferirTamanho(Arquivo, imagem.Largura, imagem.Altura, kMaiorImagemComCores,
                          "desenhar o que foi medido");
        }
        largura = imagem.Largura;
        r.Resolucao = Opcoes.Dpi > 0 ? Opcoes.Dpi : LerResolucao(imagem);
        r.Mascara = MascaraFundo(imagem.Largura, imagem.Altura);
        if (automatico) {
          cinza.reset(new uint8_t[size_t(imagem.Largura) * size_t(imagem.Altura)]);
        }
        if (ComCores) {
          r.Cores.resize(size_t(imagem.Largura) * size_t(imagem.Altura));
        }
      },
      [&](const LinhaBmp& linha) {
        if (ComCores) {
          uint32_t* destino = r.Cores.data() + size_t(linha.y) * size_t(largura);
          for (int32_t x = 0; x < largura; ++x) {
            // Packs the colour as 0xRRGGBB: BGR bytes 10, 20, 30 give 0x1E140A, and from cores the
            // lowest and third bytes trade places.
            destino[x] = linha.bgr ? uint32_t(linha.bgr[3 * x + 2]) << 16 |
                                         uint32_t(linha.bgr[3 * x + 1]) << 8 | linha.bgr[3 * x]
                                   : (linha.cores[x] & 0xFF) << 16 | (linha.cores[x] & 0xFF00) |
                                         (linha.cores[x] >> 16 & 0xFF);
          }
        }
        FundoDaLinha(linha, largura, Opcoes, histograma, cinza.get(), r.Mascara.Linha(linha.y));
      });
  const int32_t altura = r.Mascara.Altura();
  if (automatico) {
    r.LimiarFundo = LimiarOtsu(histograma.Histograma());
    for (int32_t y = 0; y < altura; ++y) {
      MascaraAcimaDoLimiarCinza(cinza.get() + size_t(y) * size_t(largura), largura, r.LimiarFundo,
                                r.Mascara.Linha(y));
    }
  }
  for (int32_t y = 0; y < altura; ++y) {
    MarcarMargem(r.Mascara.Linha(y), y, largura, altura, Opcoes.Margem);
  }
  if (Opcoes.AreaMinima > 0) {
    // Antes keeps the mask from before small objects are removed, and only when a minimum area is
    // set.
    r.Antes = r.Mascara;
  }
  RemoverObjetosPequenos(r.Mascara, PixelsDaAreaMinima(Opcoes.AreaMinima, r.Resolucao));
  return r;
}

TObjetosImagem MedirObjetosImagem(const std::string& Arquivo, uint8_t Metodo,
                                  const OpcoesMedicao& Opcoes) {
  ValidarMetodo(Metodo, "objetos");
  TObjetosImagem r;
  r.Arquivo = Arquivo;
  if (Metodo == mtOlhoDeLombo) {
    TProcessaOlhoDeLombro olho(Arquivo, nullptr, Opcoes);
    olho.Processar();
    r.Regioes = RegioesContadas(olho);
  } else {
    const TMascarasFolha m = LerMascarasFolha(Arquivo, Opcoes);
    r.Folha = MedirObjetos(m.Mascara, m.Resolucao);
  }
  return r;
}

}  // namespace velmo
