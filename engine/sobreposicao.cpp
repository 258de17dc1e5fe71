// The overlay's drawing and its PNG. libpng reports errors by longjmp: the calls that may fail run
// inside a function whose frame holds no object with a destructor, and the message becomes an
// exception once back in ordinary code.

#include "sobreposicao.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <filesystem>

#include "erros.h"
#include "lote.h"
#include "metodo.h"

namespace velmo {

namespace {

// The top byte marks a pixel opaque; CodificarPng writes only the low three bytes, so the PNG
// never carries it.
constexpr uint32_t kOpaco = 0xFF000000;
constexpr uint32_t kCorHachura = 0x505050;
constexpr uint32_t kCorLegenda = 0xFFFFFF;
constexpr uint32_t kCorTexto = 0x000000;

// Maps each of the three channels c to c*5/8+48, so 0..255 becomes 48..207: 0 gives 48 (0x303030
// for black), 255 gives 207. Each result fits in its byte, no channel carries into the next, and
// the top byte is dropped.
uint32_t Escurecer(uint32_t cor) {
  uint32_t r = 0;
  for (int deslocamento = 0; deslocamento < 24; deslocamento += 8) {
    const uint32_t c = (cor >> deslocamento) & 0xFF;
    r |= (c * 5 / 8 + 48) << deslocamento;
  }
  return r;
}

// Averages two colours channel by channel. Clearing each channel's low bit before the shift keeps
// it from sliding into the channel below, and each half is at most 127, so the sum cannot carry.
// Example: 0x00C000 with 0x303030 gives 0x006000 + 0x181818 = 0x187818.
uint32_t Misturar(uint32_t a, uint32_t b) {
  return ((a & 0xFEFEFE) >> 1) + ((b & 0xFEFEFE) >> 1);
}

// The bits of the background pixels of row y that touch an object pixel (8 neighbours): the
// outline drawn around each object.
void ContornoDaLinha(const MascaraFundo& m, int32_t y, std::vector<uint64_t>& saida) {
  // Works a row at a time on 64-pixel words. `vertical` collects the object pixels (inverted mask
  // bits) of rows y-1..y+1, which is then widened by one pixel left and right and kept only where
  // row y is background.
  const size_t n = m.PalavrasPorLinha();
  saida.assign(n, 0);
  // Padding bits past the width in the last word must not count as object pixels once inverted;
  // for a width of 100, 100 % 64 = 36 keeps the low 36 bits.
  const uint64_t ultima =
      m.Largura() % 64 == 0 ? ~uint64_t{0} : (uint64_t{1} << (m.Largura() % 64)) - 1;
  std::vector<uint64_t> vertical(n, 0);
  for (int32_t dy = -1; dy <= 1; ++dy) {
    if (y + dy < 0 || y + dy >= m.Altura()) {
      continue;
    }
    const uint64_t* linha = m.Linha(y + dy);
    for (size_t i = 0; i < n; ++i) {
      vertical[i] |= ~linha[i] & (i + 1 == n ? ultima : ~uint64_t{0});
    }
  }
  const uint64_t* propria = m.Linha(y);
  for (size_t i = 0; i < n; ++i) {
    // Pixel x is bit x % 64 of word x / 64, so a shift by one across words takes bit 63 of the
    // word before or bit 0 of the word after.
    const uint64_t esquerda = i > 0 ? vertical[i - 1] >> 63 : 0;
    const uint64_t direita = i + 1 < n ? vertical[i + 1] << 63 : 0;
    const uint64_t dilatada =
        vertical[i] | (vertical[i] << 1 | esquerda) | (vertical[i] >> 1 | direita);
    saida[i] = dilatada & propria[i];
  }
}

// x must lie in 0..width-1 of the row the bits were built for.
bool Bit(const std::vector<uint64_t>& bits, int32_t x) {
  return (bits[size_t(x) / 64] >> (x % 64)) & 1;
}

std::string NomeDoMetodo(uint8_t Metodo) {
  switch (Metodo) {
    case mtAreaFoliar:
      return "Área foliar";
    case mtIndiceAreaFoliar:
      return "Índice de área foliar";
    default:
      return "Área de olho de lombo";
  }
}

// A number at (cx, cy) on a white box.
void Numerar(ImagemRgb& imagem, double cx, double cy, size_t numero, int32_t escala) {
  // The white box reaches one `escala` beyond the text on each side; the text is placed 2*escala
  // higher than the box's inner top.
  const std::string texto = std::to_string(numero);
  const int32_t largura = LarguraDoTexto(texto, escala) - escala;
  const int32_t altura = 7 * escala;
  const int32_t x = int32_t(cx) - largura / 2;
  const int32_t y = int32_t(cy) - altura / 2;
  PreencherRetangulo(imagem, x - escala, y - escala, x + largura + escala, y + altura + escala,
                     kOpaco | kCorLegenda);
  EscreverTexto(imagem, x, y - 2 * escala, texto, escala, kOpaco | kCorTexto);
}

// Draws a one-pixel frame just outside the inclusive box, so the region's own pixels stay visible;
// pixels outside the image are skipped.
void Retangulo(ImagemRgb& imagem, const TLimites& l, uint32_t cor) {
  for (int32_t x = l.Esquerda - 1; x <= l.Direita + 1; ++x) {
    for (int32_t y : {l.Topo - 1, l.Base + 1}) {
      if (imagem.Dentro(x, y)) {
        imagem(x, y) = cor;
      }
    }
  }
  for (int32_t y = l.Topo - 1; y <= l.Base + 1; ++y) {
    for (int32_t x : {l.Esquerda - 1, l.Direita + 1}) {
      if (imagem.Dentro(x, y)) {
        imagem(x, y) = cor;
      }
    }
  }
}

struct MemoriaPng {
  std::string* dados;
};

void EscreverNaMemoria(png_structp png, png_bytep bytes, png_size_t n) {
  auto* memoria = static_cast<MemoriaPng*>(png_get_io_ptr(png));
  memoria->dados->append(reinterpret_cast<const char*>(bytes), n);
}

// The error pointer is GravarPng's 256-byte `mensagem`; snprintf truncates a longer message.
// png_longjmp then returns to the setjmp in CodificarPng.
void ErroPng(png_structp png, png_const_charp mensagem) {
  std::snprintf(static_cast<char*>(png_get_error_ptr(png)), 256, "%s", mensagem);
  png_longjmp(png, 1);
}

// Warnings are ignored; only errors stop the encoding.
void AvisoPng(png_structp, png_const_charp) {}

// The encoding itself; false on libpng's error. Its frame holds nothing with a destructor.
bool CodificarPng(png_structp png, png_infop info, const ImagemRgb& imagem, MemoriaPng* memoria,
                  png_bytep linha) {
  // A non-zero return means ErroPng jumped back here.
  if (setjmp(png_jmpbuf(png))) {
    return false;
  }
  png_set_write_fn(png, memoria, EscreverNaMemoria, nullptr);
  png_set_IHDR(png, info, png_uint_32(imagem.Largura), png_uint_32(imagem.Altura), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // Level 1 with the SUB filter favours speed over file size.
  png_set_compression_level(png, 1);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_write_info(png, info);
  for (int32_t y = 0; y < imagem.Altura; ++y) {
    const uint32_t* origem = imagem.Pixels.data() + size_t(y) * size_t(imagem.Largura);
    for (int32_t x = 0; x < imagem.Largura; ++x) {
      linha[3 * x] = png_byte(origem[x] >> 16);
      linha[3 * x + 1] = png_byte(origem[x] >> 8);
      linha[3 * x + 2] = png_byte(origem[x]);
    }
    png_write_row(png, linha);
  }
  png_write_end(png, info);
  return true;
}

}  // namespace

TSobreposicao DesenharSobreposicao(const std::string& Arquivo, uint8_t Metodo,
                                   const OpcoesMedicao& Opcoes, const FormatoNumero& Formato) {
  TMedicao medicao = MedirImagem(Arquivo, Metodo, Opcoes, nullptr);
  // The masks are read again here because the drawing needs the mask, the colours and the
  // pre-filter mask, which the measurement's figures do not keep.
  const TMascarasFolha m = LerMascarasFolha(Arquivo, Opcoes, true);
  const int32_t largura = m.Mascara.Largura();
  const int32_t altura = m.Mascara.Altura();
  const bool folha = Metodo != mtOlhoDeLombo;
  TSobreposicao r;
  r.Objetos.Arquivo = Arquivo;
  r.AlturaDaImagem = altura;
  std::vector<uint8_t> dentroDeRegiao;  // method 3: pixels inside a counted region's box
  if (folha) {
    r.Objetos.Folha = MedirObjetos(m.Mascara, m.Resolucao);
  } else {
    // Under method 3 only object pixels inside some counted region's box are tinted; the boxes are
    // clipped to the picture.
    r.Objetos.Regioes = RegioesContadas(*medicao.OlhoDeLombo);
    dentroDeRegiao.assign(size_t(largura) * size_t(altura), 0);
    for (const TRegiaoLombo& regiao : r.Objetos.Regioes) {
      const TLimites& l = regiao.Limites;
      for (int32_t y = std::max(l.Topo, 0); y <= std::min(l.Base, altura - 1); ++y) {
        for (int32_t x = std::max(l.Esquerda, 0); x <= std::min(l.Direita, largura - 1); ++x) {
          dentroDeRegiao[size_t(y) * size_t(largura) + size_t(x)] = 1;
        }
      }
    }
  }

  // The legend: the picture's scale of text, and lines as wide as they need.
  const int32_t escala = std::max(1, std::max(largura, altura) / 600);
  std::vector<std::string> linhas = {Arquivo};
  const std::string opcoes = DescreverOpcoes(Opcoes, Formato);
  linhas.push_back("Método: " + NomeDoMetodo(Metodo) +
                   " | Opções: " + (opcoes.empty() ? "padrão" : opcoes));
  auto numero = [&](double v) { return FormatarNumero(v, Formato); };
  if (const auto& a = medicao.Figuras.AreaFoliar) {
    linhas.push_back("Área coberta: " + numero(a->AreaCoberta) +
                     " cm² | Falhas preenchidas: " + numero(a->AreaCorrigida) +
                     " cm² | Objetos: " + std::to_string(r.Objetos.Folha.size()));
  } else if (const auto& o = medicao.Figuras.OlhoDeLombo) {
    linhas.push_back("Regiões contadas: " + std::to_string(o->Regioes.size()) +
                     " | Área total: " + numero(o->AreaTotal) + " cm²");
  }
  struct Chave {
    uint32_t cor;
    std::string texto;
  };
  // Swatches show each tint over dimmed black, or over dimmed white for the filled gaps, so their
  // colours match the picture: "contado" is 0x187818.
  std::vector<Chave> chaves = {{Misturar(kCorContado, Escurecer(0)), "contado"}};
  if (folha) {
    chaves.push_back({Misturar(kCorPreenchido, Escurecer(0xFFFFFF)), "falha preenchida"});
  }
  chaves.push_back({Misturar(kCorRemovido, Escurecer(0)), "removido (área mínima)"});
  chaves.push_back({kCorHachura, "margem"});
  const int32_t passoLinha = (kAlturaLetra + 2) * escala;
  // One line more than `linhas` leaves room for the row of keys, plus a small bottom margin.
  const int32_t alturaLegenda = passoLinha * int32_t(linhas.size() + 1) + 2 * escala;
  int32_t larguraLegenda = 0;
  for (const std::string& linha : linhas) {
    larguraLegenda = std::max(larguraLegenda, LarguraDoTexto(linha, escala));
  }
  int32_t larguraChaves = 0;
  for (const Chave& chave : chaves) {
    larguraChaves +=
        (kAlturaLetra + kLarguraLetra) * escala + LarguraDoTexto(chave.texto + "  ", escala);
  }
  // When the legend is wider than the scan, the picture is widened; the extra columns keep the
  // legend's white.
  const int32_t larguraTotal =
      std::max(largura, std::max(larguraLegenda, larguraChaves) + 4 * escala);
  r.Imagem = ImagemRgb(larguraTotal, altura + alturaLegenda, kOpaco | kCorLegenda);

  std::vector<uint64_t> contorno;
  std::vector<uint8_t> preenchido(static_cast<size_t>(largura));
  const int32_t margem = Opcoes.Margem;
  // A non-empty `Antes` means the minimum-area filter ran: a pixel that is background now but
  // object in `Antes` was removed by it.
  const bool filtro = m.Antes.Altura() > 0;
  // Each pixel takes the first case that applies: counted object, removed, filled gap, outline,
  // margin hatch, else just dimmed.
  for (int32_t y = 0; y < altura; ++y) {
    std::fill(preenchido.begin(), preenchido.end(), 0);
    if (folha) {
      FalhasDaLinha(m.Mascara, y, [&](int32_t inicio, int32_t fim) {
        std::fill(preenchido.begin() + inicio, preenchido.begin() + fim, 1);
      });
      ContornoDaLinha(m.Mascara, y, contorno);
    }
    const uint32_t* cores = m.Cores.data() + size_t(y) * size_t(largura);
    for (int32_t x = 0; x < largura; ++x) {
      uint32_t cor = Escurecer(cores[x]);
      const bool naMargem =
          x < margem || y < margem || x >= largura - margem || y >= altura - margem;
      if (!m.Mascara.Fundo(x, y)) {
        if (folha || dentroDeRegiao[size_t(y) * size_t(largura) + size_t(x)]) {
          cor = Misturar(kCorContado, cor);
        }
      } else if (filtro && !m.Antes.Fundo(x, y)) {
        cor = Misturar(kCorRemovido, cor);
      } else if (preenchido[size_t(x)]) {
        cor = Misturar(kCorPreenchido, cor);
      } else if (folha && Bit(contorno, x)) {
        cor = kCorContorno;
      } else if (naMargem && (x + y) % 8 < 2) {
        cor = kCorHachura;
      }
      r.Imagem(x, y) = kOpaco | cor;
    }
  }
  // Numbers grow one step per 400 pixels of the longer side, faster than the legend's text.
  const int32_t escalaNumeros = std::max(1, std::max(largura, altura) / 400);
  for (size_t i = 0; i < r.Objetos.Folha.size(); ++i) {
    Numerar(r.Imagem, r.Objetos.Folha[i].CentroX, r.Objetos.Folha[i].CentroY, i + 1, escalaNumeros);
  }
  for (size_t i = 0; i < r.Objetos.Regioes.size(); ++i) {
    const TLimites& l = r.Objetos.Regioes[i].Limites;
    Retangulo(r.Imagem, l, kOpaco | kCorContorno);
    // The box is inclusive, so its centre is (Esquerda + Direita + 1) / 2: 10..19 gives 15.0.
    Numerar(r.Imagem, (l.Esquerda + l.Direita + 1) / 2.0, (l.Topo + l.Base + 1) / 2.0, i + 1,
            escalaNumeros);
  }

  int32_t y = altura + 2 * escala;
  // A black bar `escala` rows high separates the picture from the legend.
  PreencherRetangulo(r.Imagem, 0, altura, larguraTotal, altura + escala, kOpaco | kCorTexto);
  for (const std::string& linha : linhas) {
    EscreverTexto(r.Imagem, 2 * escala, y, linha, escala, kOpaco | kCorTexto);
    y += passoLinha;
  }
  // The keys go on one row below the text lines: a square swatch, a letter's width of space, then
  // the text with two trailing spaces.
  int32_t x = 2 * escala;
  for (const Chave& chave : chaves) {
    const int32_t lado = 7 * escala;
    PreencherRetangulo(r.Imagem, x, y + 2 * escala, x + lado, y + 2 * escala + lado,
                       kOpaco | chave.cor);
    x += lado + kLarguraLetra * escala;
    EscreverTexto(r.Imagem, x, y, chave.texto + "  ", escala, kOpaco | kCorTexto);
    x += LarguraDoTexto(chave.texto + "  ", escala);
  }
  return r;
}

std::string CaminhoDaSobreposicao(const std::string& Pasta, const std::string& Entrada) {
  const std::filesystem::path entrada(Entrada);
  // stem() drops only the last extension: "pasta/b.scan.tif" gives "b.scan.medida.png" in `Pasta`.
  return (std::filesystem::path(Pasta) / entrada.stem()).string() + ".medida.png";
}

void GravarPng(const std::string& Caminho, const ImagemRgb& Imagem) {
  // The PNG is built in memory first, so the file on disk is written only after the encoding
  // succeeded.
  std::string dados;
  MemoriaPng memoria{&dados};
  char mensagem[256] = {};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, mensagem, ErroPng, AvisoPng);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // The row buffer lives here, outside CodificarPng, so no destructor is skipped when libpng
  // jumps.
  std::vector<png_byte> linha(size_t(Imagem.Largura) * 3);
  const bool certo = info && CodificarPng(png, info, Imagem, &memoria, linha.data());
  // Runs on both success and failure, before the throw.
  png_destroy_write_struct(&png, &info);
  if (!certo) {
    throw ErroArquivo("Não foi possível gravar a imagem \"" + Caminho + "\": " + mensagem + ".",
                      std::string("não foi possível gravar a imagem: ") + mensagem);
  }
  GravarArquivoAtomico(Caminho, dados);
}

}  // namespace velmo
