/*
 * Sends a picture file to the decoder that its first bytes name, and holds helpers that every
 * decoder shares: resolution conversion, error messages, the size check and a converter from
 * packed samples to colours. A thread-local observer, installed for a scope by ObservarLinhas,
 * receives each picture's size and rows just before the caller's own callbacks do.
 * ConversorDeAmostras builds its grey table once in the constructor, and Converter uses that table
 * for every depth below 16 bits.
 */
#include "imagem.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>

#include "decodificadores.h"
#include "erros.h"
#include "limites.h"

namespace velmo {

// Each test first checks that enough bytes were read, so a file of 2 bytes matches nothing and
// goes to Bmp.
FormatoImagem FormatoPelaAssinatura(const uint8_t* b, size_t n) {
  static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (n >= 8 && std::memcmp(b, kPng, 8) == 0) {
    return FormatoImagem::Png;
  }
  // Classic TIFF (42) and BigTIFF (43), in either byte order.
  if (n >= 4 && ((b[0] == 'I' && b[1] == 'I' && (b[2] == 42 || b[2] == 43) && b[3] == 0) ||
                 (b[0] == 'M' && b[1] == 'M' && b[2] == 0 && (b[3] == 42 || b[3] == 43)))) {
    return FormatoImagem::Tiff;
  }
  if (n >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) {
    return FormatoImagem::Jpeg;
  }
  return FormatoImagem::Bmp;
}

namespace {

// The innermost observer installed on this thread, or null when there is none. Because it is
// thread_local, pictures read on one thread never reach an observer installed on another.
thread_local ObservadorDeLinhas* tObservador = nullptr;

void PercorrerLinhasSemObservador(const std::string& caminho, const InicioImagem& inicio,
                                  const LinhaImagem& linha);

}  // namespace

// Installs the new observer and remembers the one before it. Nested scopes therefore restore in
// last-in, first-out order, which only holds if each instance is destroyed before the one created
// ahead of it.
ObservarLinhas::ObservarLinhas(ObservadorDeLinhas& observador) : anterior_(tObservador) {
  tObservador = &observador;
}

ObservarLinhas::~ObservarLinhas() {
  tObservador = anterior_;
}

// The observer is read once on entry. For each event it runs before the caller's callback: Inicio
// before `inicio`, and each row before `linha`.
void PercorrerLinhasImagem(const std::string& caminho, const InicioImagem& inicio,
                           const LinhaImagem& linha) {
  ObservadorDeLinhas* observador = tObservador;
  if (!observador) {
    PercorrerLinhasSemObservador(caminho, inicio, linha);
    return;
  }
  PercorrerLinhasSemObservador(
      caminho,
      [&](const InfoImagem& imagem) {
        observador->Inicio(imagem.Largura, imagem.Altura);
        inicio(imagem);
      },
      [&](const LinhaBmp& l) {
        observador->Linha(l);
        linha(l);
      });
}

namespace {

void PercorrerLinhasSemObservador(const std::string& caminho, const InicioImagem& inicio,
                                  const LinhaImagem& linha) {
  // Zeroed, and `lidos` stays 0 when the file will not open, so that case falls through to Bmp.
  uint8_t assinatura[8] = {};
  size_t lidos = 0;
  {
    // A file that cannot be opened or read goes to the BMP decoder, whose checks name the cause.
    std::ifstream arquivo(caminho, std::ios::binary);
    if (arquivo) {
      arquivo.read(reinterpret_cast<char*>(assinatura), sizeof assinatura);
      // gcount is the number of bytes actually read, which is fewer than 8 for a short file.
      lidos = size_t(arquivo.gcount());
    }
  }
  switch (FormatoPelaAssinatura(assinatura, lidos)) {
    case FormatoImagem::Png:
      return PercorrerLinhasPng(caminho, inicio, linha);
    case FormatoImagem::Tiff:
      return PercorrerLinhasTiff(caminho, inicio, linha);
    case FormatoImagem::Jpeg:
      return PercorrerLinhasJpeg(caminho, inicio, linha);
    case FormatoImagem::Bmp:
      break;
  }
  // Only width, height and X resolution are copied. Formato, Paginas and Avisos keep their
  // defaults, which are BMP, 1 and empty.
  ImagemBmp::PercorrerLinhas(
      caminho,
      [&](const ImagemBmp& imagem) {
        InfoImagem info;
        info.Largura = imagem.Largura();
        info.Altura = imagem.Altura();
        info.PixelsPorMetroX = imagem.PixelsPorMetroX();
        inicio(info);
      },
      linha);
}

}  // namespace

// 300 dpi gives 300 / 0.0254 = 11811.02, which rounds to 11811. NaN fails `> 0`, and infinity
// fails isfinite. The clamp comes before lround so the conversion to int32_t cannot overflow.
int32_t ConverterParaPixelsPorMetro(double pontos, bool porCentimetro) {
  const double porMetro = porCentimetro ? pontos * 100 : pontos / 0.0254;
  if (!(porMetro > 0) || !std::isfinite(porMetro)) {
    return 0;
  }
  if (porMetro >= double(std::numeric_limits<int32_t>::max())) {
    return std::numeric_limits<int32_t>::max();
  }
  return int32_t(std::lround(porMetro));
}

// Bmp and any other value fall through to "BMP".
const char* NomeDoFormato(FormatoImagem formato) {
  switch (formato) {
    case FormatoImagem::Png:
      return "PNG";
    case FormatoImagem::Tiff:
      return "TIFF";
    case FormatoImagem::Jpeg:
      return "JPEG";
    case FormatoImagem::Bmp:
      break;
  }
  return "BMP";
}

void ImagemInvalida(FormatoImagem formato, const std::string& caminho, const std::string& motivo) {
  throw ErroBitmapInvalido("O arquivo \"" + caminho + "\" não é um " + NomeDoFormato(formato) +
                           " válido: " + motivo + ".");
}

void ImagemNaoSuportada(FormatoImagem formato, const std::string& caminho,
                        const std::string& motivo) {
  throw ErroBitmapNaoSuportado("O arquivo \"" + caminho + "\" é um " + NomeDoFormato(formato) +
                               " de um tipo não suportado: " + motivo + ".");
}

// errno is read straight after the failed fopen, before any other call can change it.
void AbrirParaLer(const std::string& caminho, ArquivoC& arquivo) {
  arquivo.f = std::fopen(caminho.c_str(), "rb");
  if (!arquivo.f) {
    throw ErroArquivo("Não foi possível ler o arquivo \"" + caminho +
                      "\": " + std::strerror(errno) + ".");
  }
}

// For ("libjpeg", "x") the result is: a libjpeg informa "x".
std::string MensagemDaBiblioteca(const char* biblioteca, const std::string& mensagem) {
  return std::string("a ") + biblioteca + " informa \"" + mensagem + "\"";
}

// The per-side test runs first, so the product below is at most 2^40 and cannot wrap in 64 bits. A
// picture of 40000 × 30000 passes that test, but its 1.2 billion pixels exceed 2^30 and it is
// refused.
void ConferirTamanho(FormatoImagem formato, const std::string& caminho, uint64_t largura,
                     uint64_t altura) {
  const std::string tamanho =
      "a largura " + std::to_string(largura) + " × altura " + std::to_string(altura);
  if (largura > uint64_t(kMaiorLado) || altura > uint64_t(kMaiorLado)) {
    ImagemNaoSuportada(
        formato, caminho,
        tamanho + " passa do limite de " + std::to_string(kMaiorLado) + " pixels por lado");
  }
  if (largura * altura > kMaiorNumeroDePixels) {
    ImagemNaoSuportada(
        formato, caminho,
        tamanho + " passa do limite de " + std::to_string(kMaiorNumeroDePixels) + " pixels");
  }
}

// The table exists only for depths below 16; at 16 bits `cinza_` stays empty and De16 scales
// instead. Example at 4 bits: maximo is 15 and v = 5 gives 5·255/15 = 85, stored as 0x555555. With
// minimoEhBranco set, the same sample gives 10·255/15 = 170.
ConversorDeAmostras::ConversorDeAmostras(LeiauteAmostras leiaute) : l_(std::move(leiaute)) {
  if (l_.bits < 16) {
    // Bit depths up to 8 scale to 0–255 exactly (255 is a multiple of 1, 3, 15 and 255).
    const uint32_t maximo = (1u << l_.bits) - 1;
    cinza_.resize(size_t(maximo) + 1);
    for (uint32_t v = 0; v <= maximo; ++v) {
      const uint32_t g = (l_.minimoEhBranco ? maximo - v : v) * 255 / maximo;
      cinza_[v] = g | g << 8 | g << 16;
    }
  }
}

// `i` counts samples, not pixels. Depths below 8 are packed from the top bit down. At 2 bits, i =
// 5 is bit 10, so it sits in byte 1 with shift 8−2−2 = 4. A 16-bit sample that is not big-endian
// is read in the machine's own byte order.
uint32_t ConversorDeAmostras::Amostra(const uint8_t* linha, int64_t i) const {
  switch (l_.bits) {
    case 8:
      return linha[i];
    case 16: {
      const uint8_t* p = linha + 2 * i;
      if (l_.grandeExtremidade16) {
        return uint32_t(p[0]) << 8 | p[1];
      }
      uint16_t v;
      std::memcpy(&v, p, 2);
      return v;
    }
    default: {
      const int64_t bit = i * l_.bits;
      const int desloca = 8 - l_.bits - int(bit % 8);
      return uint32_t(linha[bit / 8] >> desloca) & ((1u << l_.bits) - 1);
    }
  }
}

// Tests run in this order: zero alpha gives white, then the palette, then the transparent key,
// then grey or colour. The output is 0x00BBGGRR. In the 16-bit colour path all three channels
// share one `aproximada` flag, so any channel that rounds marks the whole pixel.
void ConversorDeAmostras::Converter(const uint8_t* a, int32_t largura, uint32_t* cores) const {
  const int n = l_.amostras;
  if (n == 1 && l_.bits == 8 && !l_.usaPaleta && !l_.temChave) {
    for (int32_t x = 0; x < largura; ++x) {
      cores[x] = cinza_[a[x]];
    }
    return;
  }
  for (int32_t x = 0; x < largura; ++x) {
    // 64-bit arithmetic keeps x·n from overflowing for wide rows.
    const int64_t base = int64_t(x) * n;
    if (l_.alfa >= 0 && Amostra(a, base + l_.alfa) == 0) {
      cores[x] = 0xFFFFFF;
      continue;
    }
    if (l_.usaPaleta) {
      const uint32_t i = Amostra(a, base);
      // An index past the palette's end gives black.
      cores[x] = i < l_.paleta.size() ? l_.paleta[i] : 0;
      continue;
    }
    uint32_t v[3] = {0, 0, 0};
    for (int c = 0; c < l_.canais; ++c) {
      v[c] = Amostra(a, base + c);
    }
    // For grey, only the first key channel is compared.
    if (l_.temChave && v[0] == l_.chave[0] &&
        (l_.canais == 1 || (v[1] == l_.chave[1] && v[2] == l_.chave[2]))) {
      cores[x] = 0xFFFFFF;
      continue;
    }
    if (l_.canais == 1) {
      if (l_.bits < 16) {
        cores[x] = cinza_[v[0]];
      } else {
        bool aproximada = false;
        const uint32_t g = De16(l_.minimoEhBranco ? 65535 - v[0] : v[0], aproximada);
        cores[x] = g * 0x010101 | (aproximada ? kCorAproximada : 0);
      }
    } else if (l_.bits < 16) {
      cores[x] = (cinza_[v[0]] & 0xFF) | (cinza_[v[1]] & 0xFF) << 8 | (cinza_[v[2]] & 0xFF) << 16;
    } else {
      bool aproximada = false;
      const uint32_t r = De16(v[0], aproximada);
      const uint32_t g = De16(v[1], aproximada);
      const uint32_t b = De16(v[2], aproximada);
      cores[x] = r | g << 8 | b << 16 | (aproximada ? kCorAproximada : 0);
    }
  }
}

}  // namespace velmo
