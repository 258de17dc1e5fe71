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

#include "erros.h"
#include "listaimagens.h"
#include "metodo.h"

namespace velmo {

namespace {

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

std::string CampoCsv(const std::string& valor, char separador) {
  if (valor.find_first_of(std::string{separador, '"', '\r', '\n'}) == std::string::npos) {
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

// A function that appends one CSV line of fields to `csv`, separated as the decimal asks.
auto EscritorCsv(std::string& csv, const std::string& Decimal) {
  const char separador = Decimal == "," ? ';' : ',';
  return [&csv, separador](const std::vector<std::string>& campos) {
    for (size_t i = 0; i < campos.size(); ++i) {
      if (i > 0) {
        csv += separador;
      }
      csv += CampoCsv(campos[i], separador);
    }
    csv += "\r\n";
  };
}

}  // namespace

std::string LinhaDeAviso(const std::string& Caminho, const std::string& Texto) {
  return "velmo-medir: " + Caminho + ": " + Texto;
}

std::vector<std::string> MontarListaLote(const std::vector<std::string>& Caminhos,
                                         std::vector<std::string>& Avisos) {
  std::vector<std::string> lista;
  for (const std::string& caminho : Caminhos) {
    std::error_code erro;
    if (!std::filesystem::is_directory(caminho, erro)) {
      AdicionarImagens(lista, {caminho});
      continue;
    }
    std::string pasta = caminho;
    while (pasta.size() > 1 && pasta.back() == '/') {
      pasta.pop_back();
    }
    try {
      AdicionarImagens(lista, BuscarImagensNaPasta(pasta));
    } catch (const ErroArquivo& e) {
      Avisos.push_back(LinhaDeAviso(pasta, e.Motivo()));
    }
  }
  return lista;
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
    AdicionarAoResumo(resumo, item.Figuras);
  }
  return resumo.Concluir();
}

std::string CsvDoLote(const std::vector<TImagemLote>& Itens, uint8_t Metodo,
                      const std::string& Decimal) {
  ValidarMetodo(Metodo, "lote");
  std::string csv;
  const auto linha = EscritorCsv(csv, Decimal);
  const FormatoNumero formato{Decimal, ""};
  auto numero = [&](double valor) { return FormatarNumero(valor, formato); };

  if (Metodo == mtOlhoDeLombo) {
    linha({"arquivo", "resolucao_dpi", "regiao", "area_cm2"});
  } else {
    linha({"arquivo", "resolucao_dpi", "area_total_cm2", "area_ignorada_cm2", "area_corrigida_cm2",
           "area_coberta_cm2"});
  }
  for (const TImagemLote& item : Itens) {
    if (const auto& a = item.Figuras.AreaFoliar) {
      linha({a->Arquivo, std::to_string(a->Resolucao), numero(a->AreaTotal),
             numero(a->AreaIgnorada), numero(a->AreaCorrigida), numero(a->AreaCoberta)});
    } else if (const auto& o = item.Figuras.OlhoDeLombo) {
      for (size_t n = 0; n < o->Regioes.size(); ++n) {
        linha({o->Arquivo, std::to_string(o->Resolucao), std::to_string(n + 1),
               numero(o->Regioes[n])});
      }
    }
  }
  return csv;
}

std::string CsvDeObjetos(const std::vector<TObjetosImagem>& Imagens, uint8_t Metodo,
                         const std::string& Decimal) {
  ValidarMetodo(Metodo, "lote");
  std::string csv;
  const auto linha = EscritorCsv(csv, Decimal);
  const FormatoNumero formato{Decimal, ""};
  auto numero = [&](double valor) { return FormatarNumero(valor, formato); };
  if (Metodo == mtOlhoDeLombo) {
    linha({"arquivo", "regiao", "area_cm2", "largura_cm", "altura_cm"});
  } else {
    linha({"arquivo", "objeto", "area_cm2", "perimetro_cm", "comprimento_cm", "largura_cm",
           "furos_cm2"});
  }
  for (const TObjetosImagem& imagem : Imagens) {
    for (size_t n = 0; n < imagem.Folha.size(); ++n) {
      const TObjetoFolha& o = imagem.Folha[n];
      linha({imagem.Arquivo, std::to_string(n + 1), numero(o.Area), numero(o.Perimetro),
             numero(o.Comprimento), numero(o.Largura), numero(o.Furos)});
    }
    for (size_t n = 0; n < imagem.Regioes.size(); ++n) {
      const TRegiaoLombo& r = imagem.Regioes[n];
      linha({imagem.Arquivo, std::to_string(n + 1), numero(r.Area), numero(r.Largura),
             numero(r.Altura)});
    }
  }
  return csv;
}

void GravarArquivoAtomico(const std::string& Caminho, const std::string& Conteudo) {
  const std::filesystem::path destino(Caminho);
  std::filesystem::path modelo = destino;
  modelo += ".XXXXXX";
  std::string temporario = modelo.string();
  const int fd = mkstemp(temporario.data());
  auto falhar = [&](const std::string& motivo) {
    throw ErroArquivo("Não foi possível gravar o arquivo \"" + Caminho + "\": " + motivo + ".",
                      "não foi possível gravar o arquivo: " + motivo);
  };
  if (fd < 0) {
    falhar(std::strerror(errno));
  }
  const char* dados = Conteudo.data();
  size_t resta = Conteudo.size();
  while (resta > 0) {
    const ssize_t n = write(fd, dados, resta);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      const int erro = errno;
      close(fd);
      unlink(temporario.c_str());
      falhar(std::strerror(erro));
    }
    dados += n;
    resta -= size_t(n);
  }
  // mkstemp creates the file readable by its owner only; a written file gets the usual mode.
  const mode_t mascara = umask(0);
  umask(mascara);
  fchmod(fd, 0666 & ~mascara);
  if (close(fd) != 0 || std::rename(temporario.c_str(), Caminho.c_str()) != 0) {
    const int erro = errno;
    unlink(temporario.c_str());
    falhar(std::strerror(erro));
  }
}

}  // namespace velmo
