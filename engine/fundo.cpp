#include "fundo.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "bmp.h"
#include "erros.h"
#include "opcoes.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "cmdContagem.h"

namespace velmo {

namespace {

// Bit k of the result is set when byte k of the eight at p is 0xFF.
uint32_t Bytes0xFF(const uint8_t* p) {
  constexpr uint64_t kBaixos = 0x7F7F7F7F7F7F7F7F;
  constexpr uint64_t kUns = 0x0101010101010101;
  constexpr uint64_t kAltos = 0x8080808080808080;
  uint64_t w;
  std::memcpy(&w, p, 8);
  if constexpr (std::endian::native == std::endian::big) {
    w = __builtin_bswap64(w);  // byte k of memory is byte k from the low end
  }
  // A byte's low seven bits plus one carry into its top bit only when they are all ones, and
  // never into the next byte; with its own top bit that is 0xFF.
  const uint64_t altos = ((w & kBaixos) + kUns) & w & kAltos;
  // The eight flags, one per byte, gathered into the top byte by one multiplication.
  return uint32_t(((altos >> 7) * 0x0102040810204080) >> 56);
}

// Bits 0, 3, 6 and 9 of a 12-bit value, packed into bits 0 to 3: pixel k of four starts at
// byte 3k.
constexpr std::array<uint8_t, 4096> kCadaTerceiroBit = [] {
  std::array<uint8_t, 4096> t{};
  for (uint32_t v = 0; v < 4096; ++v) {
    for (uint32_t k = 0; k < 4; ++k) {
      t[v] |= uint8_t(((v >> (3 * k)) & 1) << k);
    }
  }
  return t;
}();

// Fills `mascara` with the bits `teste(x)` of the row's pixels, one word at a time.
template <class Teste>
void MascaraPorPixel(int32_t largura, uint64_t* mascara, Teste teste) {
  const size_t palavras = PalavrasDaLinha(largura);
  for (size_t i = 0; i < palavras; ++i) {
    const int32_t inicio = int32_t(i * 64);
    const int32_t n = std::min(64, largura - inicio);
    uint64_t bits = 0;
    for (int32_t k = 0; k < n; ++k) {
      bits |= uint64_t(teste(inicio + k)) << k;
    }
    mascara[i] = bits;
  }
}

// The grey bytes of a B, G, R row. The three interleaved channels need byte shuffles that the
// baseline x86-64 instruction set lacks; with an AVX2 clone, chosen once when the program loads,
// the compiler turns the loop into vector code (the build asks GCC to weigh it so at -O2).
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
__attribute__((target_clones("avx2", "default")))
#endif
void CinzaBgr24(const uint8_t* __restrict bgr, int32_t largura, uint8_t* __restrict cinza) {
  for (int32_t x = 0; x < largura; ++x) {
    cinza[x] = uint8_t((uint32_t(bgr[3 * x]) + bgr[3 * x + 1] + bgr[3 * x + 2]) / 3);
  }
}

}  // namespace

int LimiarOtsu(const HistogramaCinza& histograma) {
  double n = 0;
  double soma = 0;
  for (int g = 0; g < 256; ++g) {
    n += double(histograma[size_t(g)]);
    soma += double(g) * double(histograma[size_t(g)]);
  }
  int melhor = 0;
  double maior = 0;
  double n0 = 0;
  double s0 = 0;
  for (int t = 0; t < 256; ++t) {
    n0 += double(histograma[size_t(t)]);
    s0 += double(t) * double(histograma[size_t(t)]);
    if (n0 == 0 || n0 == n) {
      continue;
    }
    // The products round at the 16th digit; the tolerance of the comparison absorbs that.
    const double d = n * s0 - soma * n0;
    const double s = d * d / (n * n * n0 * (n - n0));
    if (s > maior * (1 + 1e-12) && s > 0) {
      maior = s;
      melhor = t;
    }
  }
  return melhor;
}

void ContadorCinza::LinhaBgr24(const uint8_t* bgr, int32_t largura, uint8_t* cinza) {
  CinzaBgr24(bgr, largura, cinza);
  Contar(cinza, largura);
}

void ContadorCinza::LinhaCores(const uint32_t* cores, int32_t largura, uint8_t* cinza) {
  for (int32_t x = 0; x < largura; ++x) {
    cinza[x] = CinzaDaCor(cores[x]);
  }
  Contar(cinza, largura);
}

void ContadorCinza::Contar(const uint8_t* cinza, int32_t n) {
  int32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    [&]<size_t... K>(std::index_sequence<K...>) {
      (++tabelas_[K][cinza[i + int32_t(K)]], ...);
    }
    (std::make_index_sequence<8>{});
  }
  for (; i < n; ++i) {
    ++tabelas_[0][cinza[i]];
  }
}

HistogramaCinza ContadorCinza::Histograma() const {
  HistogramaCinza h{};
  for (const auto& tabela : tabelas_) {
    for (size_t g = 0; g < 256; ++g) {
      h[g] += tabela[g];
    }
  }
  return h;
}

// Eight pixels at a time without a branch: leaf stretches full of small holes cost no more than
// white paper.
void MascaraDeBrancosBgr24(const uint8_t* bgr, int32_t largura, uint64_t* mascara) {
  std::fill(mascara, mascara + PalavrasDaLinha(largura), 0);
  int32_t x = 0;
  for (; x + 8 <= largura; x += 8) {
    const uint8_t* p = bgr + 3 * size_t(x);
    uint64_t w[3];
    std::memcpy(w, p, 24);
    uint64_t oito;
    if ((w[0] & w[1] & w[2]) == ~uint64_t{0}) {
      oito = 0xFF;  // paper
    } else if (!Tem0xFF(w[0]) && !Tem0xFF(w[1]) && !Tem0xFF(w[2])) {
      oito = 0;  // leaf
    } else {
      const uint32_t bytes = Bytes0xFF(p) | Bytes0xFF(p + 8) << 8 | Bytes0xFF(p + 16) << 16;
      const uint32_t inicios = bytes & bytes >> 1 & bytes >> 2;  // bit 3k: pixel k is white
      oito = kCadaTerceiroBit[inicios & 0xFFF] | kCadaTerceiroBit[inicios >> 12] << 4;
    }
    mascara[size_t(x) / 64] |= oito << (x % 64);
  }
  for (; x < largura; ++x) {
    const uint8_t* p = bgr + 3 * size_t(x);
    if ((p[0] & p[1] & p[2]) == 0xFF) {
      mascara[size_t(x) / 64] |= uint64_t{1} << (x % 64);
    }
  }
}

void MascaraDeBrancosCores(const uint32_t* cores, int32_t largura, uint64_t* mascara) {
  MascaraPorPixel(largura, mascara, [cores](int32_t x) { return cores[x] == clWhite; });
}

// The row's grey bytes first: both steps run as vector code, where a test per pixel of the sum
// of its three bytes does not.
void MascaraAcimaDoLimiarBgr24(const uint8_t* bgr, int32_t largura, int limiar, uint64_t* mascara) {
  thread_local std::vector<uint8_t> cinza;
  cinza.resize(size_t(largura));
  CinzaBgr24(bgr, largura, cinza.data());
  MascaraAcimaDoLimiarCinza(cinza.data(), largura, limiar, mascara);
}

void MascaraAcimaDoLimiarCores(const uint32_t* cores, int32_t largura, int limiar,
                               uint64_t* mascara) {
  MascaraPorPixel(largura, mascara,
                  [cores, limiar](int32_t x) { return CinzaDaCor(cores[x]) > limiar; });
}

void MascaraAcimaDoLimiarCinza(const uint8_t* cinza, int32_t largura, int limiar,
                               uint64_t* mascara) {
  int32_t x = 0;
#if defined(__SSE2__)
  // Sixteen pixels per comparison: bytes are compared as signed after flipping their top bit.
  const __m128i topo = _mm_set1_epi8(char(0x80));
  const __m128i lim = _mm_set1_epi8(char(uint8_t(limiar) ^ 0x80));
  for (; x + 64 <= largura; x += 64) {
    uint64_t bits = 0;
    for (int k = 0; k < 4; ++k) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cinza + x + 16 * k));
      const __m128i acima = _mm_cmpgt_epi8(_mm_xor_si128(v, topo), lim);
      bits |= uint64_t(uint32_t(_mm_movemask_epi8(acima))) << (16 * k);
    }
    mascara[size_t(x) / 64] = bits;
  }
#endif
  if (x < largura) {
    MascaraPorPixel(largura - x, mascara + size_t(x) / 64,
                    [cinza = cinza + x, limiar](int32_t i) { return cinza[i] > limiar; });
  }
}

void MarcarColunas(uint64_t* mascara, int32_t inicio, int32_t fim) {
  for (int32_t x = inicio; x < fim;) {
    const size_t i = size_t(x) / 64;
    const int32_t bit = x % 64;
    const int32_t n = std::min(64 - bit, fim - x);
    const uint64_t bits = n == 64 ? ~uint64_t{0} : ((uint64_t{1} << n) - 1) << bit;
    mascara[i] |= bits;
    x += n;
  }
}

void MarcarMargem(uint64_t* mascara, int32_t y, int32_t largura, int32_t altura, int32_t margem) {
  if (margem <= 0) {
    return;
  }
  if (y < margem || y >= altura - margem) {
    MarcarColunas(mascara, 0, largura);
    return;
  }
  MarcarColunas(mascara, 0, std::min(margem, largura));
  MarcarColunas(mascara, std::max(0, largura - margem), largura);
}

void FundoDaLinha(const LinhaBmp& linha, int32_t largura, const OpcoesMedicao& Opcoes,
                  ContadorCinza& histograma, uint8_t* cinza, uint64_t* mascara) {
  if (Opcoes.Fundo == RegraFundo::Automatico) {
    uint8_t* g = cinza + size_t(linha.y) * size_t(largura);
    if (linha.bgr) {
      histograma.LinhaBgr24(linha.bgr, largura, g);
    } else {
      histograma.LinhaCores(linha.cores, largura, g);
    }
  } else if (Opcoes.Fundo == RegraFundo::Exato) {
    if (linha.bgr) {
      MascaraDeBrancosBgr24(linha.bgr, largura, mascara);
    } else {
      MascaraDeBrancosCores(linha.cores, largura, mascara);
    }
  } else if (linha.bgr) {
    MascaraAcimaDoLimiarBgr24(linha.bgr, largura, Opcoes.Limiar, mascara);
  } else {
    MascaraAcimaDoLimiarCores(linha.cores, largura, Opcoes.Limiar, mascara);
  }
}

void ConferirTamanho(const std::string& Arquivo, int32_t largura, int32_t altura, uint64_t maximo,
                     const std::string& Para, const std::string& Conselho) {
  const uint64_t pixels = uint64_t(std::max(largura, 0)) * uint64_t(std::max(altura, 0));
  if (pixels <= maximo) {
    return;
  }
  const std::string motivo = "é grande demais para " + Para + ": " + std::to_string(pixels) +
                             " pixels, no máximo " + std::to_string(maximo) +
                             (Conselho.empty() ? "" : "; " + Conselho);
  throw ErroMedicao("O arquivo \"" + Arquivo + "\" " + motivo + ".", motivo);
}

void ConferirRegraAutomatica(const std::string& Arquivo, const OpcoesMedicao& Opcoes,
                             int32_t largura, int32_t altura) {
  if (Opcoes.Fundo == RegraFundo::Automatico) {
    ConferirTamanho(Arquivo, largura, altura, kMaiorImagemAutomatica, "a regra automática de fundo",
                    "use um limiar de cinza fixo");
  }
}

}  // namespace velmo
