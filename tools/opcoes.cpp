/*
 * Turns velmo-medir's arguments into an Opcoes value and reads numbers with the environment's
 * decimal separator. LerOpcoes walks the arguments once: measuring options go to DefinirOpcao, the
 * others fill Opcoes fields directly, and the method and sampled area are kept as raw text until
 * the loop ends, then parsed and checked together. FormatoDoAmbiente supplies the separator that
 * LerNumero expects. Every rejected input becomes an ErroUso, which main prints followed by kUso.
 */
#include "opcoes.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <clocale>

#include "erros.h"
#include "limites.h"
#include "metodo.h"

namespace velmo {

// main prints this text alone on --ajuda and after the message of any ErroUso; its exit statuses
// 0, 1 and 2 match kTudoMedido, kAlgumaIgnorada and kErroDeUso in tools/main.cpp.
const char* const kUso =
    "Uso: velmo-medir --metodo N [--area-amostrada AREA] [--csv ARQUIVO] [--tarefas T]\n"
    "                 [--fundo REGRA] [--margem PX] [--area-minima CM2] [--dpi N]\n"
    "                 [--formatos bmp|todos] [--objetos ARQUIVO] [--sobreposicao PASTA]\n"
    "                 [--] CAMINHO...\n"
    "\n"
    "Mede imagens BMP, PNG, TIFF e JPEG e escreve na saída padrão o resumo do resultado, como a "
    "página de\n"
    "resultado do VELMO - Arvelim o mostra.\n"
    "\n"
    "  --metodo N             1 ou af: área foliar; 2 ou iaf: índice de área foliar;\n"
    "                         3 ou aol: área de olho de lombo\n"
    "  --area-amostrada AREA  área amostrada em cm², com o separador decimal do locale;\n"
    "                         obrigatória e maior que 0 no método 2\n"
    "  --csv ARQUIVO          grava também os números em CSV (UTF-8); com \"-\", escreve o CSV\n"
    "                         na saída padrão no lugar do resumo\n"
    "  --tarefas T            mede até T imagens ao mesmo tempo (padrão: o número de\n"
    "                         processadores); a saída é a mesma para qualquer T\n"
    "  --objetos ARQUIVO      grava em CSV as figuras de cada objeto (folha) ou região:\n"
    "                         área, perímetro, comprimento, largura e furos; no método 3,\n"
    "                         área, largura e altura; com \"-\", na saída padrão no lugar do\n"
    "                         resumo\n"
    "  --sobreposicao PASTA   grava em PASTA, para cada imagem, NOME.medida.png: a imagem\n"
    "                         com o que foi contado em verde, as falhas preenchidas em\n"
    "                         amarelo, o que a área mínima removeu em vermelho, a margem\n"
    "                         hachurada e os objetos numerados\n"
    "\n"
    "Opções de medição (sem elas, as figuras são as do programa):\n"
    "  --fundo REGRA          o que é fundo (papel) e, no método 3, o que não é tinta:\n"
    "                         exato (padrão): só o branco puro; N (0 a 255): o pixel cujo\n"
    "                         cinza piso((R+G+B)/3) passa de N; automatico: N escolhido em\n"
    "                         cada imagem pelo método de Otsu (para papel que não é branco puro)\n"
    "  --margem PX            uma moldura de PX pixels em cada borda conta como fundo (a borda\n"
    "                         escura do scanner); padrão 0\n"
    "  --area-minima CM2      objetos (8-conexos) menores que CM2 cm² contam como fundo: poeira,\n"
    "                         pontos, pelos; com \",\" ou \".\" decimal; padrão 0\n"
    "  --dpi N                usa N dpi em todos os arquivos no lugar da resolução gravada\n"
    "\n"
    "  --formatos bmp|todos   o que entra de uma pasta: bmp (padrão) só os .bmp; todos também\n"
    "                         .png, .tif, .tiff, .jpg e .jpeg\n"
    "\n"
    "  --ajuda                mostra esta ajuda\n"
    "  --versao               mostra a versão\n"
    "\n"
    "Cada CAMINHO é um arquivo ou uma pasta. Um arquivo é medido em qualquer dos formatos,\n"
    "reconhecido pelo conteúdo. De uma pasta entram, em ordem de nome, as entradas terminadas\n"
    "em .bmp (ou, com --formatos todos, nas outras extensões), em qualquer caixa, sem entrar nas\n"
    "subpastas. Um caminho já listado não entra de novo. Os números seguem o locale do\n"
    "ambiente (LC_ALL, LC_NUMERIC, LANG).\n"
    "\n"
    "Avisos sobre uma imagem medida (nenhum pixel branco puro, resolução 0, 72 ou 96 dpi) vão\n"
    "para a saída de erros, precedidos do caminho; as figuras ficam como a regra as dá.\n"
    "\n"
    "Saída: 0 quando todas as imagens foram medidas, 1 quando alguma foi ignorada (o aviso vai\n"
    "para a saída de erros), 2 para erro de uso ou quando um arquivo de saída (CSV, imagem\n"
    "medida) não pode ser gravado.\n";

namespace {

// The sampled area's warning of the method page.
const char* const kAvisoArea =
    "Para calcular o Índice de Área Folhada, deve-se informar um valor válido para a área "
    "amostrada em cm²!";

// Compares a lowercased copy, so "AF", "Iaf" and "aol" are accepted, while the error message
// quotes the text as typed; empty text or "4" throws.
uint8_t LerMetodo(const std::string& texto) {
  std::string t = texto;
  std::transform(t.begin(), t.end(), t.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  if (t == "1" || t == "af") {
    return mtAreaFoliar;
  }
  if (t == "2" || t == "iaf") {
    return mtIndiceAreaFoliar;
  }
  if (t == "3" || t == "aol") {
    return mtOlhoDeLombo;
  }
  throw ErroUso("velmo-medir: método inválido: \"" + texto + "\" (use 1, 2, 3, af, iaf ou aol).");
}

// The value must be a plain decimal integer filling the whole text: "4x" fails the end check, "-1"
// and " 4" fail from_chars, "0" fails the lower bound, and a value too large for unsigned reports
// an error instead of wrapping.
unsigned LerTarefas(const std::string& texto) {
  unsigned valor = 0;
  const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
  if (texto.empty() || erro != std::errc() || fim != texto.data() + texto.size() || valor < 1 ||
      valor > kMaiorNumeroDeTarefas) {
    throw ErroUso("velmo-medir: número de tarefas inválido: \"" + texto +
                  "\" (use um inteiro de 1 a " + std::to_string(kMaiorNumeroDeTarefas) + ").");
  }
  return valor;
}

}  // namespace

// Only LC_NUMERIC is taken from the environment, then set back to "C", so the rest of the process
// keeps the C numeric category. If the environment's locale cannot be set, "." and an empty
// thousands separator stay.
FormatoNumero FormatoDoAmbiente() {
  // Only the numeric category: a wrong name in another category (LANG=xx) must not cost the
  // user the separators that LC_NUMERIC names.
  FormatoNumero formato{".", ""};
  if (std::setlocale(LC_NUMERIC, "")) {
    const std::lconv* lc = std::localeconv();
    // An empty decimal point from the locale keeps ".", because LerNumero cannot match an empty
    // separator.
    if (lc->decimal_point && *lc->decimal_point) {
      formato.decimal = lc->decimal_point;
    }
    formato.milhar = lc->thousands_sep ? lc->thousands_sep : "";
  }
  std::setlocale(LC_NUMERIC, "C");
  return formato;
}

// Accepts only digits and at most one `decimal`, rewritten as '.' for from_chars. Any other
// character returns 0: a sign, a thousands separator, a second separator or the other decimal
// mark. With decimal ",": "12,5" gives "12.5" = 12.5, ",5" gives 0.5, "12,5,0" gives 0 and ","
// gives 0.
double LerNumero(const std::string& texto, const std::string& decimal) {
  std::string numeral;
  bool temDigito = false;
  bool temSeparador = false;
  for (size_t i = 0; i < texto.size();) {
    if (texto[i] >= '0' && texto[i] <= '9') {
      numeral += texto[i++];
      temDigito = true;
    } else if (!temSeparador && !decimal.empty() &&
               texto.compare(i, decimal.size(), decimal) == 0) {
      numeral += '.';
      i += decimal.size();
      temSeparador = true;
    } else {
      return 0;
    }
  }
  if (!temDigito) {
    return 0;
  }
  // A leading separator gets a zero before it, so ",5" is parsed as "0.5".
  if (numeral.front() == '.') {
    numeral.insert(numeral.begin(), '0');
  }
  double valor = 0;
  const auto [fim, erro] = std::from_chars(numeral.data(), numeral.data() + numeral.size(), valor);
  // Every failure yields 0, the same as the text "0"; callers treat 0 as no valid value.
  return erro == std::errc() && fim == numeral.data() + numeral.size() ? valor : 0;
}

Opcoes LerOpcoes(const std::vector<std::string>& argumentos, const std::string& decimal,
                 unsigned processadores) {
  Opcoes op;
  // hardware_concurrency may report 0; clamping makes that 1 and caps large machines at
  // kMaiorNumeroDeTarefas. An explicit --tarefas replaces this default.
  op.Tarefas = std::clamp(processadores, 1u, kMaiorNumeroDeTarefas);
  std::optional<std::string> metodo;
  std::optional<std::string> area;
  bool soCaminhos = false;
  for (size_t i = 0; i < argumentos.size(); ++i) {
    const std::string& arg = argumentos[i];
    // After "--" every argument is a path; a lone "-" or any text not starting with '-' is a path
    // as well.
    if (soCaminhos || arg.size() < 2 || arg[0] != '-') {
      op.Caminhos.push_back(arg);
      continue;
    }
    if (arg == "--") {
      soCaminhos = true;
      continue;
    }
    // --ajuda and --versao do not stop the loop, so an unknown option or a missing value later on
    // still throws.
    if (arg == "--ajuda") {
      op.Ajuda = true;
      continue;
    }
    if (arg == "--versao") {
      op.Versao = true;
      continue;
    }
    // Options with a value take it as the next argument or after "=".
    const size_t igual = arg.find('=');
    const std::string nome = arg.substr(0, igual);
    const bool deMedicao =
        nome == "--fundo" || nome == "--margem" || nome == "--area-minima" || nome == "--dpi";
    if (nome != "--metodo" && nome != "--area-amostrada" && nome != "--csv" &&
        nome != "--tarefas" && nome != "--formatos" && nome != "--objetos" &&
        nome != "--sobreposicao" && !deMedicao) {
      throw ErroUso("velmo-medir: opção desconhecida: \"" + arg + "\".");
    }
    std::string valor;
    if (igual != std::string::npos) {
      valor = arg.substr(igual + 1);
    } else if (i + 1 < argumentos.size()) {
      valor = argumentos[++i];
    } else {
      throw ErroUso("velmo-medir: falta o valor da opção " + nome + ".");
    }
    if (deMedicao) {
      try {
        // Stripping "--" passes "margem", "fundo", "area-minima" or "dpi"; the measuring layer's
        // message is kept and gets the program's prefix.
        DefinirOpcao(op.Medicao, nome.substr(2), valor);
      } catch (const ErroOpcao& e) {
        throw ErroUso("velmo-medir: " + std::string(e.what()));
      }
    } else if (nome == "--formatos") {
      if (valor != "bmp" && valor != "todos") {
        throw ErroUso("velmo-medir: formatos inválidos: \"" + valor + "\" (use bmp ou todos).");
      }
      // A repeated option simply overwrites the earlier value: the last one wins.
      op.Formatos = valor == "todos" ? FormatosDaPasta::Todos : FormatosDaPasta::SoBmp;
    } else if (nome == "--metodo") {
      // Kept as text so the method can be checked after all arguments, whatever their order.
      metodo = valor;
    } else if (nome == "--area-amostrada") {
      area = valor;
    } else if (nome == "--csv") {
      if (valor.empty()) {
        throw ErroUso("velmo-medir: a opção --csv precisa de um nome de arquivo ou \"-\".");
      }
      op.Csv = valor;
    } else if (nome == "--objetos") {
      if (valor.empty()) {
        throw ErroUso("velmo-medir: a opção --objetos precisa de um nome de arquivo ou \"-\".");
      }
      op.Objetos = valor;
    } else if (nome == "--sobreposicao") {
      if (valor.empty()) {
        throw ErroUso("velmo-medir: a opção --sobreposicao precisa de uma pasta.");
      }
      op.Sobreposicao = valor;
    } else {
      // Only --tarefas reaches this branch, since the name was checked against the known list
      // above.
      op.Tarefas = LerTarefas(valor);
    }
  }
  // Help and version need neither a method nor paths.
  if (op.Ajuda || op.Versao) {
    return op;
  }
  if (!metodo) {
    throw ErroUso("velmo-medir: falta a opção --metodo.");
  }
  op.Metodo = LerMetodo(*metodo);
  // A missing area and an unreadable one both become 0, so under method 2 both end in the method
  // page's warning.
  op.AreaAmostrada = area ? LerNumero(*area, decimal) : 0;
  if (op.Metodo == mtIndiceAreaFoliar && !(op.AreaAmostrada > 0)) {
    throw ErroUso(kAvisoArea);
  }
  // Both files written to standard output would each replace the summary there.
  if (op.Csv == "-" && op.Objetos == "-") {
    throw ErroUso("velmo-medir: só um dos CSV pode ir para a saída padrão (\"-\").");
  }
  if (op.Caminhos.empty()) {
    throw ErroUso("velmo-medir: nenhum CAMINHO informado.");
  }
  return op;
}

}  // namespace velmo
