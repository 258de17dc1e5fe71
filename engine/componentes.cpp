#include "componentes.h"

#include <bit>
#include <limits>
#include <string>

#include "cmdContagem.h"
#include "erros.h"

namespace velmo {

namespace {

// Union-find over run indices. The root of a set is its smallest index, i.e. its first run in
// raster order, which gives the objects' numbering for free.
class Conjuntos {
 public:
  int32_t Novo() {
    pai_.push_back(int32_t(pai_.size()));
    return pai_.back();
  }
  int32_t Raiz(int32_t i) {
    while (pai_[size_t(i)] != i) {
      pai_[size_t(i)] = pai_[size_t(pai_[size_t(i)])];  // path halving
      i = pai_[size_t(i)];
    }
    return i;
  }
  void Unir(int32_t a, int32_t b) {
    a = Raiz(a);
    b = Raiz(b);
    if (a < b) {
      pai_[size_t(b)] = a;
    } else if (b < a) {
      pai_[size_t(a)] = b;
    }
  }

 private:
  std::vector<int32_t> pai_;
};

// Appends the runs of clear bits of row `y` to `corridas`, or of set bits with `doFundo`.
void CorridasDaLinha(const uint64_t* linha, int32_t largura, int32_t y, bool doFundo,
                     std::vector<CorridaObjeto>& corridas) {
  // The first column at or after x whose bit is `fundo`, or `largura`.
  auto proximo = [&](int32_t x, bool fundo) {
    while (x < largura) {
      const size_t i = size_t(x) / 64;
      const uint64_t bits = (fundo != doFundo ? linha[i] : ~linha[i]) & (~uint64_t{0} << (x % 64));
      if (bits != 0) {
        return std::min(largura, int32_t(i * 64) + std::countr_zero(bits));
      }
      x = int32_t(i + 1) * 64;
    }
    return largura;
  };
  for (int32_t x = proximo(0, false); x < largura; x = proximo(x, false)) {
    const int32_t fim = proximo(x + 1, true);
    corridas.push_back({y, x, fim - 1, 0});
    x = fim;
  }
}

}  // namespace

void RecusarPorTamanho(const std::string& Detalhe) {
  const std::string motivo = "tem objetos demais para medir: " + Detalhe;
  throw ErroMedicao("A imagem " + motivo + ".", motivo);
}

ObjetosConexos::ObjetosConexos(const MascaraFundo& Mascara, bool Diagonais, bool DoFundo) {
  const int32_t canto = Diagonais ? 1 : 0;
  Conjuntos conjuntos;
  size_t inicioAcima = 0;  // the runs of the row above are [inicioAcima, inicioLinha)
  for (int32_t y = 0; y < Mascara.Altura(); ++y) {
    const size_t inicioLinha = FCorridas.size();
    CorridasDaLinha(Mascara.Linha(y), Mascara.Largura(), y, DoFundo, FCorridas);
    if (FCorridas.size() > kMaiorNumeroDeCorridas) {
      RecusarPorTamanho("mais de " + std::to_string(kMaiorNumeroDeCorridas) +
                        " trechos de linha não cabem na memória");
    }
    // Both rows' runs are sorted and disjoint: a run of the row above that ends before the
    // current run's corner column can touch no later run either, so `a` only moves forward.
    size_t a = inicioAcima;
    for (size_t c = inicioLinha; c < FCorridas.size(); ++c) {
      const int32_t indice = conjuntos.Novo();
      const CorridaObjeto& atual = FCorridas[c];
      while (a < inicioLinha && FCorridas[a].Fim < atual.Inicio - canto) {
        ++a;
      }
      for (size_t b = a; b < inicioLinha && FCorridas[b].Inicio <= atual.Fim + canto; ++b) {
        conjuntos.Unir(indice, int32_t(b));
      }
    }
    inicioAcima = inicioLinha;
  }
  // Roots come first in their sets, so numbering the roots in order numbers the objects by
  // their first pixel.
  for (size_t i = 0; i < FCorridas.size(); ++i) {
    CorridaObjeto& corrida = FCorridas[i];
    const int32_t raiz = conjuntos.Raiz(int32_t(i));
    if (raiz == int32_t(i)) {
      corrida.Objeto = int32_t(FPixels.size());
      FPixels.push_back(0);
    } else {
      corrida.Objeto = FCorridas[size_t(raiz)].Objeto;
    }
    FPixels[size_t(corrida.Objeto)] += corrida.Fim - corrida.Inicio + 1;
  }
}

int64_t RemoverObjetosPequenos(MascaraFundo& Mascara, int64_t Minimo) {
  if (Minimo <= 1) {
    return 0;  // every object has at least one pixel
  }
  const ObjetosConexos objetos(Mascara);
  int64_t removidos = 0;
  for (const CorridaObjeto& corrida : objetos.Corridas()) {
    if (objetos.Pixels()[size_t(corrida.Objeto)] < Minimo) {
      MarcarColunas(Mascara.Linha(corrida.Y), corrida.Inicio, corrida.Fim + 1);
      removidos += corrida.Fim - corrida.Inicio + 1;
    }
  }
  return removidos;
}

int64_t PixelsDaAreaMinima(double AreaMinima, int32_t Resolucao) {
  if (!(AreaMinima > 0)) {
    return 0;
  }
  const double lado = PixelsParaCm(1, Resolucao);
  const double areaPixel = lado * lado;
  auto alcanca = [&](int64_t n) { return TruncarCasas(4, double(n) * areaPixel) >= AreaMinima; };
  int64_t baixo = 0;  // never reaches
  int64_t alto = int64_t{1} << 62;
  if (!alcanca(alto)) {
    return std::numeric_limits<int64_t>::max();
  }
  // The cut area grows with the count, so the fewest pixels that reach the minimum are found by
  // bisection.
  while (alto - baixo > 1) {
    const int64_t meio = baixo + (alto - baixo) / 2;
    (alcanca(meio) ? alto : baixo) = meio;
  }
  return alto;
}

}  // namespace velmo
