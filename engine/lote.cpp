/*
 * Runs a batch from argument list to printed text. MontarListaLote turns files and folders into a
 * path list without byte-identical repeats, and MedirLote measures it on several threads into one
 * TImagemLote per path. AvisosDoLote, ResumoDoLote, CsvDoLote and CsvDeObjetos then read those
 * entries back in list order. MedirItem turns each image's exception into a Motivo, so one bad
 * file does not stop the batch; paths shown on a terminal go through NomeParaTerminal, while the
 * CSV writers keep their bytes and quote them.
 */
#include "lote.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <thread>
#include <utility>

#include "erros.h"
#include "listaimagens.h"
#include "metodo.h"
#include "substituicao.h"

namespace velmo {

namespace {

// Figures and warnings are moved in only after MedirObjetosImagem returns, so if the per-object
// pass throws, the item keeps only its Motivo and Medida() is false. Handlers go from the most
// specific: ErroVelmo gives its own reason, std::bad_alloc a fixed text, and any other
// std::exception its what().
TImagemLote MedirItem(const std::string& Caminho, uint8_t Metodo, const OpcoesMedicao& Opcoes,
                      bool ComObjetos) {
  TImagemLote item;
  item.Caminho = Caminho;
  try {
    TMedicao medicao = MedirImagem(Caminho, Metodo, Opcoes, nullptr);
    if (ComObjetos) {
      item.Objetos = MedirObjetosImagem(Caminho, Metodo, Opcoes);
    }
    item.Figuras = std::move(medicao.Figuras);
    item.Avisos = std::move(medicao.Avisos);
  } catch (const ErroVelmo& e) {
    item.Motivo = e.Motivo();
  } catch (const std::bad_alloc&) {
    item.Motivo = "não há memória para medir a imagem";
  } catch (const std::exception& e) {
    item.Motivo = e.what();
  }
  return item;
}

// Takes unsigned char, so a UTF-8 byte above 0x7F, which is negative as a plain char, is never
// taken for a control.
bool Controle(unsigned char c) {
  return c < 0x20 || c == 0x7F;
}

// Quotes only when needed and doubles each quote inside: with ',' as separator, a"b becomes "a""b"
// and ab stays ab. A CR or LF in a path also forces quotes, so the row is not split.
std::string CampoCsv(const std::string& valor, char separador) {
  if (std::none_of(valor.begin(), valor.end(),
                   [&](char c) { return c == separador || c == '"' || Controle(c); })) {
    return valor;
  }
  std::string campo = "\"";
  for (char c : valor) {
    campo += c;
    if (c == '"') {
      campo += '"';
    }
  }
  return campo + '"';
}

// A CSV being written: fields separated and numbers written as the decimal mark asks.
class PlanilhaCsv {
 public:
  // A comma decimal mark switches the separator to ';', so 1,5 stays one field; any other mark,
  // '.' included, keeps ','.
  explicit PlanilhaCsv(const std::string& Decimal)
      : separador_(Decimal == "," ? ';' : ','), formato_{Decimal, ""} {}

  void Linha(const std::vector<std::string>& campos) {
    for (size_t i = 0; i < campos.size(); ++i) {
      if (i > 0) {
        csv_ += separador_;
      }
      csv_ += CampoCsv(campos[i], separador_);
    }
    csv_ += "\r\n";
  }
  std::string Numero(double valor) const { return FormatarNumero(valor, formato_); }
  std::string Texto() && { return std::move(csv_); }

 private:
  std::string csv_;
  char separador_;
  FormatoNumero formato_;
};

}  // namespace

std::string LinhaDeAviso(const std::string& Caminho, const std::string& Texto) {
  return "velmo-medir: " + NomeParaTerminal(Caminho) + ": " + Texto;
}

// Walks the bytes once. ASCII passes unless it is a control, and a well-formed multibyte sequence
// is copied whole unless it encodes a C1 control; anything else is escaped byte by byte.
std::string NomeParaTerminal(const std::string& Nome) {
  std::string saida;
  saida.reserve(Nome.size());
  auto escapar = [&](unsigned char c) {
    static constexpr char kHex[] = "0123456789abcdef";
    if (c == '\n') {
      saida += "\\n";
    } else if (c == '\r') {
      saida += "\\r";
    } else if (c == '\t') {
      saida += "\\t";
    } else {
      saida += {'\\', 'x', kHex[c >> 4], kHex[c & 0xF]};
    }
  };
  const auto* b = reinterpret_cast<const unsigned char*>(Nome.data());
  const size_t n = Nome.size();
  for (size_t i = 0; i < n;) {
    const unsigned char c = b[i];
    if (c < 0x80) {
      if (Controle(c)) {
        escapar(c);
      } else {
        saida += char(c);
      }
      ++i;
      continue;
    }
    // The length of a well-formed UTF-8 sequence starting at i, or 0 (RFC 3629: no overlong
    // forms, no surrogates, nothing above U+10FFFF).
    size_t len = 0;
    uint32_t ponto = 0;
    // Lead bytes 0xC0 and 0xC1 can only start overlong two-byte forms, and 0xF5 to 0xFF only
    // values above U+10FFFF. So they, like the continuation bytes 0x80 to 0xBF, leave len at 0.
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
      ponto = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      ponto = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      ponto = c & 0x07;
    }
    for (size_t k = 1; k < len; ++k) {
      if (i + k >= n || (b[i + k] & 0xC0) != 0x80) {
        len = 0;
        break;
      }
      ponto = ponto << 6 | (b[i + k] & 0x3F);
    }
    // Two-byte forms need no value test, since lead bytes from 0xC2 up already exclude overlong
    // ones. E0 80 80 decodes to 0, below 0x800, and ED A0 80 to 0xD800, a surrogate: both are
    // invalid.
    const bool valido = len > 0 &&
                        !(len == 3 && (ponto < 0x800 || (ponto >= 0xD800 && ponto <= 0xDFFF))) &&
                        !(len == 4 && (ponto < 0x10000 || ponto > 0x10FFFF));
    if (!valido || (ponto >= 0x80 && ponto <= 0x9F)) {
      // A stray byte, or a C1 control such as U+009B, which terminals read as an escape.
      const size_t ate = valido ? len : 1;
      for (size_t k = 0; k < ate; ++k) {
        escapar(b[i + k]);
      }
      i += ate;
      continue;
    }
    saida.append(Nome, i, len);
    i += len;
  }
  return saida;
}

// One stat buffer is reused for every candidate. A listed path that cannot be stat'ed matches
// nothing, and the search stops at the first match.
bool EhUmaDasImagens(const std::string& Caminho, const std::vector<std::string>& Imagens) {
  struct stat alvo;
  if (::stat(Caminho.c_str(), &alvo) != 0) {
    return false;
  }
  struct stat imagem;
  return std::any_of(Imagens.begin(), Imagens.end(), [&](const std::string& caminho) {
    return ::stat(caminho.c_str(), &imagem) == 0 && imagem.st_dev == alvo.st_dev &&
           imagem.st_ino == alvo.st_ino;
  });
}

std::vector<std::string> MontarListaLote(const std::vector<std::string>& Caminhos,
                                         std::vector<std::string>& Avisos,
                                         FormatosDaPasta Formatos) {
  ListaDeImagens lista;
  for (const std::string& caminho : Caminhos) {
    std::error_code erro;
    // is_directory with an error code reports false instead of throwing, so a missing or
    // unreadable path is listed as given rather than dropped here. It follows symbolic links, so a
    // link to a folder is searched.
    if (!std::filesystem::is_directory(caminho, erro)) {
      lista.Adicionar(caminho);
      continue;
    }
    std::string pasta = caminho;
    // fotos// becomes fotos, and the size test keeps / for the root, so /// stops at /. Repeats
    // are judged by bytes, so a.bmp and ./a.bmp both go in.
    while (pasta.size() > 1 && pasta.back() == '/') {
      pasta.pop_back();
    }
    try {
      lista.Adicionar(BuscarImagensNaPasta(pasta, Formatos));
    } catch (const ErroArquivo& e) {
      Avisos.push_back(LinhaDeAviso(pasta, e.Motivo()));
    }
  }
  return lista.Soltar();
}

std::vector<TImagemLote> MedirLote(const std::vector<std::string>& Imagens, uint8_t Metodo,
                                   unsigned Tarefas, const OpcoesMedicao& Opcoes, bool ComObjetos) {
  ValidarMetodo(Metodo, "lote");
  Validar(Opcoes);  // once here, rather than as the same error on every image
  std::vector<TImagemLote> itens(Imagens.size());
  // Each thread takes the next unmeasured index and writes only its own slot, so the result is
  // in list order and does not depend on how many threads there are.
  std::atomic<size_t> proximo{0};
  auto trabalhar = [&] {
    for (size_t i = proximo++; i < Imagens.size(); i = proximo++) {
      itens[i] = MedirItem(Imagens[i], Metodo, Opcoes, ComObjetos);
    }
  };
  // Tarefas 0 counts as 1, and there are never more threads than images. Tarefas 8 with 3 images
  // gives 3: the calling thread plus two started here. An empty list gives 0, so no thread starts
  // and the call below finds index 0 already past the end.
  const size_t tarefas = std::min<size_t>(std::max(Tarefas, 1u), Imagens.size());
  std::vector<std::jthread> threads;
  for (size_t t = 1; t < tarefas; ++t) {
    threads.emplace_back(trabalhar);
  }
  trabalhar();
  return itens;
}

std::vector<std::string> AvisosDoLote(const std::vector<TImagemLote>& Itens) {
  std::vector<std::string> linhas;
  for (const TImagemLote& item : Itens) {
    if (!item.Medida()) {
      linhas.push_back(LinhaDeAviso(item.Caminho, item.Motivo));
    }
    for (const std::string& aviso : item.Avisos) {
      linhas.push_back(LinhaDeAviso(item.Caminho, aviso));
    }
  }
  return linhas;
}

std::string ResumoDoLote(const std::vector<TImagemLote>& Itens, uint8_t Metodo,
                         double AreaAmostrada, const FormatoNumero& Formato,
                         const OpcoesMedicao& Opcoes) {
  TResumo resumo(Metodo, AreaAmostrada, Formato, Opcoes);
  for (const TImagemLote& item : Itens) {
    // A copy, so the names are escaped for the summary without changing Itens. A skipped item has
    // neither figure, and AdicionarAoResumo adds nothing for it.
    TFigurasImagem figuras = item.Figuras;
    if (figuras.AreaFoliar) {
      figuras.AreaFoliar->Arquivo = NomeParaTerminal(figuras.AreaFoliar->Arquivo);
    } else if (figuras.OlhoDeLombo) {
      figuras.OlhoDeLombo->Arquivo = NomeParaTerminal(figuras.OlhoDeLombo->Arquivo);
    }
    AdicionarAoResumo(resumo, figuras);
  }
  return resumo.Concluir();
}

std::string CsvDoLote(const std::vector<TImagemLote>& Itens, uint8_t Metodo,
                      const std::string& Decimal) {
  ValidarMetodo(Metodo, "lote");
  PlanilhaCsv csv(Decimal);

  if (Metodo == mtOlhoDeLombo) {
    csv.Linha({"arquivo", "resolucao_dpi", "regiao", "area_cm2"});
  } else {
    csv.Linha({"arquivo", "resolucao_dpi", "area_total_cm2", "area_ignorada_cm2",
               "area_corrigida_cm2", "area_coberta_cm2"});
  }
  // Skipped items give no row, and a method 3 image with no counted region gives none either;
  // regions are numbered from 1.
  for (const TImagemLote& item : Itens) {
    if (const auto& a = item.Figuras.AreaFoliar) {
      csv.Linha({a->Arquivo, std::to_string(a->Resolucao), csv.Numero(a->AreaTotal),
                 csv.Numero(a->AreaIgnorada), csv.Numero(a->AreaCorrigida),
                 csv.Numero(a->AreaCoberta)});
    } else if (const auto& o = item.Figuras.OlhoDeLombo) {
      for (size_t n = 0; n < o->Regioes.size(); ++n) {
        csv.Linha({o->Arquivo, std::to_string(o->Resolucao), std::to_string(n + 1),
                   csv.Numero(o->Regioes[n])});
      }
    }
  }
  return std::move(csv).Texto();
}

std::string CsvDeObjetos(const std::vector<TObjetosImagem>& Imagens, uint8_t Metodo,
                         const std::string& Decimal) {
  ValidarMetodo(Metodo, "lote");
  PlanilhaCsv csv(Decimal);
  if (Metodo == mtOlhoDeLombo) {
    csv.Linha({"arquivo", "regiao", "area_cm2", "largura_cm", "altura_cm"});
  } else {
    csv.Linha({"arquivo", "objeto", "area_cm2", "perimetro_cm", "comprimento_cm", "largura_cm",
               "furos_cm2"});
  }
  // Both loops run for each image, though MedirObjetosImagem fills only one of Folha and Regioes;
  // numbering restarts at 1 in each image.
  for (const TObjetosImagem& imagem : Imagens) {
    for (size_t n = 0; n < imagem.Folha.size(); ++n) {
      const TObjetoFolha& o = imagem.Folha[n];
      csv.Linha({imagem.Arquivo, std::to_string(n + 1), csv.Numero(o.Area), csv.Numero(o.Perimetro),
                 csv.Numero(o.Comprimento), csv.Numero(o.Largura), csv.Numero(o.Furos)});
    }
    for (size_t n = 0; n < imagem.Regioes.size(); ++n) {
      const TRegiaoLombo& r = imagem.Regioes[n];
      csv.Linha({imagem.Arquivo, std::to_string(n + 1), csv.Numero(r.Area), csv.Numero(r.Largura),
                 csv.Numero(r.Altura)});
    }
  }
  return std::move(csv).Texto();
}

void GravarArquivoAtomico(const std::string& Caminho, std::string_view Conteudo) {
  ArquivoSubstituto arquivo(Caminho);
  arquivo.Escrever(Conteudo);
  arquivo.Concluir();
}

}  // namespace velmo
