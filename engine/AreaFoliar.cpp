#include "AreaFoliar.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <vector>

#include "bmp.h"
#include "cmdContagem.h"
#include "componentes.h"
#include "erros.h"
#include "fundo.h"
#include "imagem.h"

namespace velmo {

namespace {

// The longest white run between two leaf pixels of a row that still counts as leaf.
constexpr int32_t kMaiorFalha = 20;

struct ContagemLinha {
  int64_t preenchidos = 0;
  int64_t brancos = 0;  // after filling
};

// One row of the gap filling, walked run by run. `proximoNaoBranco(x)` and `proximoBranco(x)` give
// the first non-white or white column at or after x, or `largura` when there is none. A white run
// with a non-white pixel on each side is filled when it is at most kMaiorFalha long; runs that
// touch an edge never are. Painted pixels are not white, so the whites left are the row's whites
// minus those filled.
template <class ProximoNaoBranco, class ProximoBranco>
ContagemLinha ContarLinha(int32_t largura, ProximoNaoBranco proximoNaoBranco,
                          ProximoBranco proximoBranco) {
  ContagemLinha c;
  int32_t x = proximoNaoBranco(0);
  c.brancos = x;  // the run before the first leaf pixel
  while (x < largura) {
    const int32_t inicio = proximoBranco(x + 1);
    if (inicio >= largura) {
      break;
    }
    x = proximoNaoBranco(inicio + 1);
    const int32_t falha = x - inicio;
    if (x < largura && falha <= kMaiorFalha) {
      c.preenchidos += falha;
    } else {
      c.brancos += falha;
    }
  }
  return c;
}

// The runs of a row given as a bit mask of its white (background) pixels, found with one bit
// scan per word.
ContagemLinha ContarMascara(const uint64_t* mascara, int32_t largura) {
  // The first column at or after x whose bit is `branco`, or `largura`.
  auto proximo = [&](int32_t x, bool branco) {
    while (x < largura) {
      const size_t i = size_t(x) / 64;
      const uint64_t bits = (branco ? mascara[i] : ~mascara[i]) & (~uint64_t{0} << (x % 64));
      if (bits != 0) {
        return std::min(largura, int32_t(i * 64) + std::countr_zero(bits));
      }
      x = int32_t(i + 1) * 64;
    }
    return largura;
  };
  return ContarLinha(
      largura, [&](int32_t x) { return proximo(x, false); },
      [&](int32_t x) { return proximo(x, true); });
}

// Raw B, G, R bytes of a 24-bit row: white is three 0xFF bytes. The row becomes a bit mask
// first, then each run is found with one bit scan per word.
ContagemLinha ContarLinhaBgr24(const uint8_t* linha, int32_t largura) {
  thread_local std::vector<uint64_t> mascara;
  mascara.resize(PalavrasDaLinha(largura));
  MascaraDeBrancosBgr24(linha, largura, mascara.data());
  return ContarMascara(mascara.data(), largura);
}

// A row of 0x00BBGGRR colours: four pixels (two words) at a time inside white stretches.
ContagemLinha ContarLinhaCores(const uint32_t* linha, int32_t largura) {
  auto quatroBrancos = [linha](int32_t x) {
    constexpr uint64_t kDoisBrancos = uint64_t{clWhite} << 32 | clWhite;
    uint64_t a, b;
    std::memcpy(&a, linha + x, 8);
    std::memcpy(&b, linha + x + 2, 8);
    return a == kDoisBrancos && b == kDoisBrancos;
  };
  return ContarLinha(
      largura,
      [&](int32_t x) {
        for (; x < largura; ++x) {
          if (linha[x] != clWhite) {
            return x;
          }
          while (x + 5 <= largura && quatroBrancos(x + 1)) {
            x += 4;
          }
        }
        return largura;
      },
      [&](int32_t x) {
        while (x < largura && linha[x] != clWhite) {
          ++x;
        }
        return x;
      });
}

}  // namespace

TAreaFoliar::TAreaFoliar(const std::string& Arquivo, Progresso* Progresso,
                         const OpcoesMedicao& Opcoes)
    : FProgresso(Progresso), FArquivo(Arquivo) {
  Validar(Opcoes);
  int32_t largura = 0;
  int32_t altura = 0;
  int32_t resolucaoDoArquivo = 0;
  int32_t linhasFeitas = 0;
  int64_t preenchidos = 0;
  int64_t brancos = 0;
  int64_t brancosPuros = 0;
  auto inicio = [&](const InfoImagem& imagem) {
    largura = imagem.Largura;
    altura = imagem.Altura;
    resolucaoDoArquivo = LerResolucao(imagem);
    FAvisos = imagem.Avisos;
    FResolucaoInformada = Opcoes.Dpi > 0;
    FResolucao = FResolucaoInformada ? Opcoes.Dpi : resolucaoDoArquivo;
    if (FProgresso) {
      FProgresso->SetPosition(FProgresso->Min());
      FProgresso->SetMax(altura / 10 * 2);
    }
    FAreaTotal = PixelsParaCm(altura, FResolucao) * PixelsParaCm(largura, FResolucao);
  };
  // Rows may come bottom first; the bar counts rows done, so it climbs one step every ten rows
  // all the same.
  auto aCadaLinha = [&] {
    if (FProgresso) {
      FProgresso->ProcessarMensagens();
      FProgresso->SetPosition(linhasFeitas / 10);
    }
    ++linhasFeitas;
  };
  if (Opcoes.Fundo == RegraFundo::Exato && Opcoes.Margem == 0 && Opcoes.AreaMinima == 0) {
    // Each row is measured as it is read; the picture is never kept whole.
    PercorrerLinhasImagem(Arquivo, inicio, [&](const LinhaBmp& linha) {
      aCadaLinha();
      preenchidos += PreencherFalhas(linha, largura, brancos);
    });
    brancosPuros = brancos + preenchidos;
  } else {
    preenchidos = MedirComOpcoes(Arquivo, Opcoes, inicio, aCadaLinha, brancos, brancosPuros);
  }
  CalcularPercentuais(largura, altura, preenchidos, brancos);
  for (std::string& aviso : AvisosDaImagem(Opcoes, resolucaoDoArquivo, brancosPuros == 0)) {
    FAvisos.push_back(std::move(aviso));
  }
}

int64_t TAreaFoliar::MedirComOpcoes(const std::string& Arquivo, const OpcoesMedicao& Opcoes,
                                    const std::function<void(const InfoImagem&)>& inicio,
                                    const std::function<void()>& aCadaLinha, int64_t& brancos,
                                    int64_t& brancosPuros) {
  const bool automatico = Opcoes.Fundo == RegraFundo::Automatico;
  // The minimum-area filter needs the whole picture's mask before any gap is filled; the
  // automatic rule needs the whole histogram before any pixel is classified, so it keeps the
  // grey bytes (a third of a 24-bit file) rather than reading the file twice.
  const bool guardarMascara = Opcoes.AreaMinima > 0;
  int32_t largura = 0;
  int32_t altura = 0;
  MascaraFundo mascara;
  // Left unset: every byte is written by its row before it is read.
  std::unique_ptr<uint8_t[]> cinza;
  ContadorCinza histograma;
  int64_t preenchidos = 0;
  // The row's background mask is complete: the margin is added and the row counted, unless the
  // filter still has to see the whole picture.
  auto concluirLinha = [&](uint64_t* linha, int32_t y) {
    MarcarMargem(linha, y, largura, altura, Opcoes.Margem);
    if (!guardarMascara) {
      const ContagemLinha c = ContarMascara(linha, largura);
      preenchidos += c.preenchidos;
      brancos += c.brancos;
    }
  };
  std::vector<uint64_t> linhaSolta;
  auto mascaraDaLinha = [&](int32_t y) {
    return guardarMascara ? mascara.Linha(y) : linhaSolta.data();
  };

  PercorrerLinhasImagem(
      Arquivo,
      [&](const InfoImagem& imagem) {
        ConferirRegraAutomatica(FArquivo, Opcoes, imagem.Largura, imagem.Altura);
        inicio(imagem);
        largura = imagem.Largura;
        altura = imagem.Altura;
        linhaSolta.resize(PalavrasDaLinha(largura));
        if (guardarMascara) {
          mascara = MascaraFundo(largura, altura);
        }
        if (automatico) {
          cinza.reset(new uint8_t[size_t(largura) * size_t(altura)]);
        }
      },
      [&](const LinhaBmp& linha) {
        aCadaLinha();
        uint64_t* m = mascaraDaLinha(linha.y);
        FundoDaLinha(linha, largura, Opcoes, histograma, cinza.get(), m);
        if (automatico) {
          return;
        }
        if (Opcoes.Fundo == RegraFundo::Exato) {
          for (size_t i = 0; i < PalavrasDaLinha(largura); ++i) {
            brancosPuros += std::popcount(m[i]);
          }
        }
        concluirLinha(m, linha.y);
      });

  if (automatico) {
    FLimiarFundo = LimiarOtsu(histograma.Histograma());
    for (int32_t y = 0; y < altura; ++y) {
      uint64_t* m = mascaraDaLinha(y);
      MascaraAcimaDoLimiarCinza(cinza.get() + size_t(y) * size_t(largura), largura, FLimiarFundo,
                                m);
      concluirLinha(m, y);
    }
  }
  if (guardarMascara) {
    RemoverObjetosPequenos(mascara, PixelsDaAreaMinima(Opcoes.AreaMinima, FResolucao));
    for (int32_t y = 0; y < altura; ++y) {
      const ContagemLinha c = ContarMascara(mascara.Linha(y), largura);
      preenchidos += c.preenchidos;
      brancos += c.brancos;
    }
  }
  return preenchidos;
}

int64_t TAreaFoliar::PreencherFalhas(const LinhaBmp& linha, int32_t largura, int64_t& brancos) {
  const ContagemLinha c =
      linha.bgr ? ContarLinhaBgr24(linha.bgr, largura) : ContarLinhaCores(linha.cores, largura);
  brancos += c.brancos;
  return c.preenchidos;
}

void TAreaFoliar::CalcularPercentuais(int32_t largura, int32_t altura, int64_t preenchidos,
                                      int64_t brancos) {
  // The whites were counted in the first sweep; the second pass keeps its progress steps and
  // its message processing once per row.
  if (FProgresso) {
    for (int32_t y = 0; y < altura; ++y) {
      FProgresso->ProcessarMensagens();
      FProgresso->SetPosition(altura / 10 + y / 10);
    }
  }
  const double total = double(altura) * double(largura);
  if (total == 0) {
    const std::string motivo = "ela não tem pixels (largura " + std::to_string(largura) +
                               " × altura " + std::to_string(altura) + ")";
    throw ErroMedicao("Não é possível medir a imagem \"" + FArquivo + "\": " + motivo + ".",
                      "não é possível medir a imagem: " + motivo);
  }
  FPercIgnorada = double(brancos) * 100 / total;
  FPercCorrigida = double(preenchidos) * 100 / total;
  FPercCoberta = 100 - FPercIgnorada;
}

double TAreaFoliar::GetAreaTotal() const {
  return TruncarCasas(4, FAreaTotal);
}

double TAreaFoliar::GetAreaCoberta() const {
  return TruncarCasas(4, FPercCoberta / 100 * FAreaTotal);
}

double TAreaFoliar::GetAreaIgnorada() const {
  return TruncarCasas(4, FPercIgnorada / 100 * FAreaTotal);
}

double TAreaFoliar::GetAreaCorrigida() const {
  return TruncarCasas(4, FPercCorrigida / 100 * FAreaTotal);
}

}  // namespace velmo
